// A windowed game ended from outside still saves what happened since its
// room was entered: the terminal closing, the display going away, the window
// destroyed by another program. Each run is the ending game on an X server of
// the test's own.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/store.h"
#include "virtual_display.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTitle = "Ending test";

std::string describe(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("killed by ") + ::strsignal(WTERMSIG(status));
    return "wait status " + std::to_string(status);
}

// The ending game on `display`, saving into `store`, with its standard output
// and error read through pipes.
class GameRun {
public:
    GameRun(const std::string& display, const fs::path& store, bool hangupIgnored = false) {
        int out[2], err[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        if (::pipe2(err, O_CLOEXEC) != 0) {
            ::close(out[0]);
            ::close(out[1]);
            return;
        }
        // Under the leak checker, its tally of the system libraries' known
        // leaks is printed at exit: not a line of the game's.
        std::string leaks = "LSAN_OPTIONS=print_suppressions=0";
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name == "LSAN_OPTIONS") leaks = entry + ":print_suppressions=0";
            else if (name != "DISPLAY" && name.rfind("SDL_", 0) != 0) env.push_back(entry);
        }
        env.insert(env.end(), {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", leaks});
        std::vector<std::string> args = {ENDING_GAME, "--store", store.string(), "--assets", store.string(), "--language", "en"};
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        // An ignored signal stays ignored in the child, as under nohup.
        struct sigaction ignore {}, old {};
        ignore.sa_handler = SIG_IGN;
        if (hangupIgnored) ::sigaction(SIGHUP, &ignore, &old);
        if (posix_spawn(&pid_, ENDING_GAME, &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        if (hangupIgnored) ::sigaction(SIGHUP, &old, nullptr);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
        ::fcntl(err_, F_SETFL, O_NONBLOCK);
    }
    ~GameRun() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
        if (err_ >= 0) ::close(err_);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Waits for the game to say it has taken its item; false if it never does.
    bool ready() {
        std::string seen;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        pollfd p{out_, POLLIN, 0};
        while (pid_ > 0 && std::chrono::steady_clock::now() < until && ::poll(&p, 1, 200) >= 0) {
            char buf[256];
            const ssize_t n = (p.revents & (POLLIN | POLLHUP)) ? ::read(out_, buf, sizeof buf) : 0;
            if (n < 0 || ((p.revents & POLLHUP) && n == 0)) return false;
            seen.append(buf, static_cast<std::size_t>(n));
            if (seen.find("ready\n") != std::string::npos) return true;
            drainErrors();
        }
        return false;
    }
    // Nobody reads its standard output any more, as when a pipe's reader dies.
    void closeOutput() {
        ::close(out_);
        out_ = -1;
    }
    void signal(int sig) { ::kill(pid_, sig); }
    bool running() {
        drainErrors();
        return pid_ > 0 && ::waitpid(pid_, &status_, WNOHANG) == 0;
    }
    // Waits for the game to end; its wait status, or nullopt if it went on.
    std::optional<int> finish() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            if (!running()) {
                pid_ = -1;
                drainErrors();
                return status_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }
    // What it wrote on standard error so far.
    const std::string& errors() const { return errors_; }

private:
    void drainErrors() {
        char buf[512];
        for (ssize_t n; err_ >= 0 && (n = ::read(err_, buf, sizeof buf)) > 0;) errors_.append(buf, static_cast<std::size_t>(n));
    }
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    int status_ = 0;
    std::string errors_;
};

// Destroys the window titled `title` on `display`, as another program would;
// false where no such window was found.
bool destroyWindowTitled(const std::string& display, const std::string& title) {
    void* xlib = dlopen("libX11.so.6", RTLD_NOW);
    if (!xlib) return false;
    auto fn = [xlib](const char* name) { return dlsym(xlib, name); };
    const auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(fn("XOpenDisplay"));
    const auto rootOf = reinterpret_cast<Window (*)(Display*)>(fn("XDefaultRootWindow"));
    const auto queryTree =
        reinterpret_cast<Status (*)(Display*, Window, Window*, Window*, Window**, unsigned*)>(fn("XQueryTree"));
    const auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(fn("XInternAtom"));
    const auto getProperty =
        reinterpret_cast<int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                 unsigned long*, unsigned char**)>(fn("XGetWindowProperty"));
    const auto xfree = reinterpret_cast<int (*)(void*)>(fn("XFree"));
    const auto destroy = reinterpret_cast<int (*)(Display*, Window)>(fn("XDestroyWindow"));
    const auto sync = reinterpret_cast<int (*)(Display*, Bool)>(fn("XSync"));
    const auto closeDisplay = reinterpret_cast<int (*)(Display*)>(fn("XCloseDisplay"));
    bool found = false;
    Display* d = openDisplay ? openDisplay(display.c_str()) : nullptr;
    if (d) {
        const Atom names[] = {internAtom(d, "_NET_WM_NAME", False), internAtom(d, "WM_NAME", False)};
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (queryTree(d, rootOf(d), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i) {
                for (Atom name : names) {
                    Atom type = 0;
                    int format = 0;
                    unsigned long items = 0, left = 0;
                    unsigned char* value = nullptr;
                    if (getProperty(d, children[i], name, 0, 256, False, AnyPropertyType, &type, &format, &items, &left,
                                    &value) == Success &&
                        value) {
                        found = format == 8 && std::string(reinterpret_cast<char*>(value), items) == title;
                        xfree(value);
                    }
                    if (found) {
                        destroy(d, children[i]);
                        break;
                    }
                }
            }
            if (children) xfree(children);
        }
        sync(d, False);
        closeDisplay(d);
    }
    dlclose(xlib);
    return found;
}

class Endings : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display_.up()) GTEST_SKIP() << "no Xvfb to start";
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        store_ = fs::temp_directory_path() / ("engine-endings-" + std::to_string(::getpid()) + "-" + test->name());
        fs::remove_all(store_);
        fs::create_directories(store_);
    }
    void TearDown() override { fs::remove_all(store_); }

    // Whether the item taken after the room's save reached the disk.
    bool itemSaved() const {
        const auto saved = engine::Store::readFile(store_ / "ending.json");
        const auto it = saved.find("taken");
        return it != saved.end() && it->second == engine::StoreValue::of(1.0);
    }
    static std::size_t lines(const std::string& text) {
        std::size_t n = 0;
        for (char ch : text) n += ch == '\n';
        return n;
    }

    VirtualDisplay display_;
    fs::path store_;
};

}  // namespace

// Closing the terminal that started the game is a quit like any other: the
// game saves, and nothing is said.
TEST_F(Endings, AHangupOrATerminationSavesAndQuitsQuietly) {
    for (int sig : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(::strsignal(sig));
        fs::remove(store_ / "ending.json");
        GameRun game(display_.name(), store_);
        ASSERT_TRUE(game.ready()) << game.errors();
        EXPECT_FALSE(itemSaved()) << "saved before it quit";
        game.signal(sig);
        const auto status = game.finish();
        ASSERT_TRUE(status) << "still running";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describe(*status);
        EXPECT_TRUE(itemSaved());
        EXPECT_EQ(game.errors(), "");
    }
}

// Started under nohup, the game was asked to outlive its terminal.
TEST_F(Endings, AnIgnoredHangupStaysIgnored) {
    GameRun game(display_.name(), store_, true);
    ASSERT_TRUE(game.ready()) << game.errors();
    game.signal(SIGHUP);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(game.running());
    game.signal(SIGTERM);
    const auto status = game.finish();
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describe(*status);
    EXPECT_TRUE(itemSaved());
}

// With the terminal gone, a line written to a pipe whose reader died must
// not kill the game before it saves.
TEST_F(Endings, ALineNobodyReadsDoesNotKillTheGame) {
    GameRun game(display_.name(), store_);
    ASSERT_TRUE(game.ready()) << game.errors();
    game.closeOutput();
    // It writes a line every tenth of a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(game.running());
    game.signal(SIGTERM);
    const auto status = game.finish();
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describe(*status);
    EXPECT_TRUE(itemSaved());
}

// The X server ends under the game (an ssh link drops): it saves, says so in
// a line of its own, and fails.
TEST_F(Endings, TheDisplayGoingAwaySavesAndSaysSoInOneLine) {
    GameRun game(display_.name(), store_);
    ASSERT_TRUE(game.ready()) << game.errors();
    display_.stop();
    const auto status = game.finish();
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << describe(*status);
    EXPECT_TRUE(itemSaved());
    EXPECT_EQ(lines(game.errors()), 1u) << game.errors();
    EXPECT_NE(game.errors().find("display"), std::string::npos) << game.errors();
    // Xlib's own words for it, whether the server died or closed the connection.
    EXPECT_EQ(game.errors().find("XIO"), std::string::npos) << game.errors();
    EXPECT_EQ(game.errors().find("X connection"), std::string::npos) << game.errors();
}

// Another program destroys the game's window: it saves, says so in one line,
// however many errors the dead window brings, and fails.
TEST_F(Endings, AWindowDestroyedByAnotherProgramSavesAndSaysSoInOneLine) {
    GameRun game(display_.name(), store_);
    ASSERT_TRUE(game.ready()) << game.errors();
    ASSERT_TRUE(destroyWindowTitled(display_.name(), kTitle));
    const auto status = game.finish();
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << describe(*status);
    EXPECT_TRUE(itemSaved());
    EXPECT_EQ(lines(game.errors()), 1u) << game.errors();
    EXPECT_NE(game.errors().find("window"), std::string::npos) << game.errors();
    EXPECT_EQ(game.errors().find("X Error of failed request"), std::string::npos) << game.errors();
}
