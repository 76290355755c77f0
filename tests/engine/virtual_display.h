#pragma once
// An X server of our own with no graphics processor behind it, as where the
// game runs without a display; gone with this object, or sooner with stop().

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

class VirtualDisplay {
public:
    VirtualDisplay() {
        // The server picks a free display itself and writes its number once it
        // takes connections, so tests side by side never share one.
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "640x480x24",
                                         "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // The same descriptor number, without close-on-exec in the server.
        posix_spawn_file_actions_adddup2(&actions, fds[1], fds[1]);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        // Nothing comes if the server fails to start: it closes the pipe as it exits.
        while (pid_ > 0 && ::poll(&p, 1, 5000) == 1) {
            char ch = 0;
            if (::read(fds[0], &ch, 1) != 1 || ch == '\n') break;
            number += ch;
        }
        ::close(fds[0]);
        if (number.empty()) {
            stop();
            return;
        }
        name_ = ":" + number;
    }
    ~VirtualDisplay() { stop(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool up() const { return pid_ > 0; }
    const std::string& name() const { return name_; }
    // Ends the server, as when a display goes away under its programs.
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::string name_;
};
