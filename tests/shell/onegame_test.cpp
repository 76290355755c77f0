// One saved game, one running game: a second game started on the folder of a
// running one says so and ends, and a killed game keeps no later one out.
// Real processes of the game itself, as a player would start them.

#include <gtest/gtest.h>

#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/store.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How a game is started besides its folder.
struct Start {
    std::vector<std::string> under;  // a command the game runs under (to run as another user, say)
    bool errorsClosed = false;       // standard error closed, as by 2>&-
};

// The headless game on `store`, its script read from standard input, which the
// test holds open for as long as the game should run.
class RunningGame {
public:
    RunningGame(const fs::path& store, const fs::path& errors, const Start& how = {}) {
        int fds[2];
        // Kept from games started later, so that each game sees the end of its own script.
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (how.errorsClosed)
            posix_spawn_file_actions_addclose(&actions, 2);
        else
            posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> args = how.under;
        args.insert(args.end(), {TALVEX_BINARY, "--headless", "--store", store.string()});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[0]);
        script_ = fds[1];
    }
    ~RunningGame() {
        if (script_ >= 0) ::close(script_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    bool send(const std::string& lines) {
        return ::write(script_, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
    }
    // Ends the script, so the game ends by itself; its exit status.
    int finish() {
        ::close(script_);
        script_ = -1;
        return wait();
    }
    // The same, or -2 where the game has not ended by `limit` (and is killed).
    int finishWithin(std::chrono::milliseconds limit) {
        ::close(script_);
        script_ = -1;
        for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill();
        return -2;
    }
    void kill() {
        ::kill(pid_, SIGKILL);
        wait();
    }

private:
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t pid_ = -1;
    int script_ = -1;
};

// Whether a game on `store` has saved `scene` within half a minute; a game
// that has saved holds its folder.
bool waitForSave(const fs::path& store, double scene) {
    for (int i = 0; i < 600; ++i) {
        const auto saved = engine::Store::readFile(store / "settings.json");
        if (const auto it = saved.find("scene"); it != saved.end() && it->second == engine::StoreValue::of(scene))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

struct Ended {
    int status = -1;
    std::string err;
};

// A second game, started while the test waits for its end.
Ended runAlongside(const fs::path& store, const fs::path& errors, const std::string& script) {
    RunningGame game(store, errors);
    Ended r;
    if (!game.started() || !game.send(script)) return r;
    r.status = game.finish();
    r.err = readBytes(errors);
    return r;
}

class OneGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("onegame-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "store");
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path store() const { return dir_ / "store"; }
    fs::path dir_;
};

TEST_F(OneGameTest, ASecondGameOnTheFolderOfARunningOneSaysSoAndEnds) {
    RunningGame first(store(), dir_ / "first.txt");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(first.send("set scene 44\nevent suspend\n"));
    ASSERT_TRUE(waitForSave(store(), 44));
    const std::string saved = readBytes(store() / "settings.json");

    const Ended second = runAlongside(store(), dir_ / "second.txt", "event suspend\n");
    EXPECT_NE(second.status, 0);
    EXPECT_NE(second.err.find("in use by another running game (process " + std::to_string(first.pid()) + ")"),
              std::string::npos)
        << second.err;
    EXPECT_NE(second.err.find("--store"), std::string::npos) << second.err;
    EXPECT_EQ(readBytes(store() / "settings.json"), saved) << "the second game wrote nothing";

    // The first plays on and saves as ever.
    ASSERT_TRUE(first.send("event exit\n"));
    EXPECT_EQ(first.finish(), 0) << readBytes(dir_ / "first.txt");
    EXPECT_EQ(readBytes(dir_ / "first.txt"), "");

    // Once it has ended, the folder is free again.
    const Ended third = runAlongside(store(), dir_ / "third.txt", "expect saved scene 44\n");
    EXPECT_EQ(third.status, 0) << third.err;
}

// The folder removed under a running game: the save that makes it anew takes
// it again, so a second game started afterwards is refused and the first
// game's progress is what is on disk.
TEST_F(OneGameTest, AGameWhoseFolderIsRemovedTakesItAgainWhenItSaves) {
    RunningGame first(store(), dir_ / "first.txt");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(first.send("set scene 44\nevent suspend\n"));
    ASSERT_TRUE(waitForSave(store(), 44));
    fs::remove_all(store());
    ASSERT_TRUE(first.send("set scene 45\nevent suspend\n"));
    ASSERT_TRUE(waitForSave(store(), 45));

    const Ended second = runAlongside(store(), dir_ / "second.txt", "event suspend\n");
    EXPECT_NE(second.status, 0);
    EXPECT_NE(second.err.find("(process " + std::to_string(first.pid()) + ")"), std::string::npos) << second.err;

    ASSERT_TRUE(first.send("set scene 46\nevent exit\n"));
    EXPECT_EQ(first.finish(), 0);
    EXPECT_EQ(readBytes(dir_ / "first.txt"), "");
    const auto saved = engine::Store::readFile(store() / "settings.json");
    ASSERT_TRUE(saved.contains("scene"));
    EXPECT_EQ(saved.at("scene"), engine::StoreValue::of(46.0));
}

// Where a second game took the removed folder before the first saved again,
// the first writes nothing over the second's save: one line, and it plays on.
TEST_F(OneGameTest, AGameWhoseRemovedFolderAnotherTookSavesNothingMore) {
    RunningGame first(store(), dir_ / "first.txt");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(first.send("set scene 44\nevent suspend\n"));
    ASSERT_TRUE(waitForSave(store(), 44));
    fs::remove_all(store());
    RunningGame second(store(), dir_ / "second.txt");
    ASSERT_TRUE(second.started());
    ASSERT_TRUE(waitForSave(store(), 0));
    const std::string secondSave = readBytes(store() / "settings.json");

    ASSERT_TRUE(first.send("set scene 45\nevent suspend\nset scene 46\nevent exit\n"));
    EXPECT_EQ(first.finish(), 0);
    const std::string err = readBytes(dir_ / "first.txt");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("another running game (process " + std::to_string(second.pid()) + ")"), std::string::npos) << err;
    EXPECT_TRUE(readBytes(store() / "settings.json") == secondSave) << "the second game's save stands";
    ASSERT_TRUE(second.send("event exit\n"));
    EXPECT_EQ(second.finish(), 0);
}

// Started with standard error closed, a game's console lines go nowhere, not
// into its lock file: a second game names the first by its process number.
TEST_F(OneGameTest, AGameStartedWithStandardErrorClosedIsStillNamedByItsProcess) {
    // A damaged save gives the first game a console line to print.
    std::ofstream(store() / "settings.json") << "{\"scene\": ";
    Start closed;
    closed.errorsClosed = true;
    RunningGame first(store(), {}, closed);
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(first.send("set scene 44\nevent suspend\n"));
    ASSERT_TRUE(waitForSave(store(), 44));

    const Ended second = runAlongside(store(), dir_ / "second.txt", "event suspend\n");
    EXPECT_NE(second.status, 0);
    EXPECT_NE(second.err.find("in use by another running game (process " + std::to_string(first.pid()) + ");"),
              std::string::npos)
        << second.err;
    ASSERT_TRUE(first.send("event exit\n"));
    EXPECT_EQ(first.finish(), 0);
}

// A lock file that is a pipe no one may write never holds the game up: it
// plays without a lock, after one line, and saves. Root may write any pipe,
// so there the game runs as a user of no rights.
TEST_F(OneGameTest, AGameWhoseLockFileIsAPipePlaysOnAndSaves) {
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(store(), fs::perms::all);
    ASSERT_EQ(::mkfifo((store() / ".lock").c_str(), 0444), 0);
    Start how;
    if (::geteuid() == 0) how.under = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    RunningGame game(store(), dir_ / "game.txt", how);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.send("set scene 44\nevent suspend\n"));
    EXPECT_EQ(game.finishWithin(std::chrono::seconds(20)), 0) << "the game waited on its lock file";
    const std::string err = readBytes(dir_ / "game.txt");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(".lock: it is not a regular file"), std::string::npos) << err;
    const auto saved = engine::Store::readFile(store() / "settings.json");
    ASSERT_TRUE(saved.contains("scene"));
    EXPECT_EQ(saved.at("scene"), engine::StoreValue::of(44.0));
}

TEST_F(OneGameTest, AKilledGameKeepsNoLaterGameOut) {
    RunningGame first(store(), dir_ / "first.txt");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(waitForSave(store(), 0));
    first.kill();

    const Ended next = runAlongside(store(), dir_ / "next.txt", "expect saved scene 0\n");
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.err, "");
}

}  // namespace
