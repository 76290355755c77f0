// The headless driver and the command line refuse what they cannot do: each
// bad flag or script line ends the run with a non-zero status and a line that
// names it, and the good forms beside them still run.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string err;
};

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DriverInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("driverinput-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "store");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the demonstration program headless with `args`; `script` is its
    // standard input, or the file named by a `SCRIPTFILE` word in `args`.
    Outcome run(const std::string& args, const std::string& script) {
        std::ofstream(dir_ / "script.txt") << script;
        std::string a = args;
        const std::string token = "SCRIPTFILE";
        if (auto at = a.find(token); at != std::string::npos) a.replace(at, token.size(), (dir_ / "script.txt").string());
        if (auto at = a.find("FOLDER"); at != std::string::npos) a.replace(at, 6, dir_.string());
        const std::string cmd = std::string("'") + ENGINE_DEMO + "' --headless --store '" + (dir_ / "store").string() +
                                "' " + a + " < '" + (dir_ / "script.txt").string() + "' > /dev/null 2> '" +
                                (dir_ / "err.txt").string() + "'";
        const int raw = std::system(cmd.c_str());
        Outcome r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = readAll(dir_ / "err.txt");
        return r;
    }

    fs::path dir_;
};

struct BadInput {
    std::string args;    // command-line flags
    std::string script;  // standard input, or the file when args hold SCRIPTFILE
    std::string named;   // what the error line must say
};

TEST_F(DriverInputTest, EachBadInputEndsTheRunWithAnErrorNamingIt) {
    const BadInput cases[] = {
        // Waits beyond an hour of the clock or below zero, found before a frame runs.
        {"", "wait 1e300\n", "stdin:1: wait 1e300"},
        {"", "wait 1e12\n", "stdin:1: wait 1e12"},
        {"", "wait -1\n", "stdin:1: wait -1"},
        {"", "wait nan\n", "stdin:1: wait nan"},
        {"", "drag 0 0 10 10 1e300\n", "stdin:1: drag"},
        {"", "tap 1e300 5\n", "stdin:1: tap 1e300 5"},
        // Channels the audio does not have.
        {"", "expect channel 0 idle\n", "stdin:1: expect channel 0 idle"},
        {"", "expect channel -1 idle\n", "stdin:1: expect channel -1"},
        {"", "expect channel 99999999999 idle\n", "stdin:1: expect channel 99999999999"},
        {"", "expect channel 1.5 idle\n", "stdin:1: expect channel 1.5"},
        {"", "expect channel 22 idle\n", "stdin:1: expect channel 22"},
        {"", "expect volume 99 0\n", "stdin:1: expect volume 99 0"},
        {"", "expect volume 0 0\n", "stdin:1: expect volume 0 0"},
        // Too many or too few words, on the second line so the number shows.
        {"", "wait 10\ntap 1 2 3 4 5\n", "stdin:2: tap 1 2 3 4 5"},
        {"", "wait 10\ntap 1\n", "stdin:2: tap 1"},
        {"", "event suspend now\n", "stdin:1: event suspend now"},
        {"", "restart please\n", "stdin:1: restart please"},
        {"", "expect scene\n", "stdin:1: expect scene"},
        {"", "expect scene demo demo\n", "stdin:1: expect scene demo demo"},
        {"", "expect object knob x 60 0.5 9\n", "stdin:1: expect object"},
        {"", "expect object knob x 60 -1\n", "stdin:1: expect object"},
        {"", "print tree now\n", "stdin:1: print tree now"},
        {"", "frobnicate\n", "unknown command frobnicate"},
        {"", "expect frobs\n", "unknown expectation frobs"},
        // The script file itself.
        {"--script FOLDER", "", "it is a folder"},
        {"--script FOLDER/none.txt", "", "cannot read script"},
        {"--script SCRIPTFILE", "expect scene elsewhere\n", "script.txt:1: expect scene elsewhere"},
        // A script that never ends, or one line that does not.
        {"--script /dev/zero", "", "/dev/zero:1: the line is longer than 65536 bytes"},
        {"", std::string(70000, 'x') + "\n", "stdin:1: the line is longer than 65536 bytes"},
        {"", std::string(17 << 20, '\n'), "the script is longer than 16 MiB"},
        {"--assets FOLDER/none", "", "--assets FOLDER/none: no such folder"},
        {"--assets SCRIPTFILE", "", "script.txt: not a folder"},
        // Flags and their values.
        {"--pixel-height abc", "", "--pixel-height abc"},
        {"--pixel-height 0", "", "--pixel-height 0"},
        {"--pixel-height 99999999999999999999999", "", "--pixel-height 99999999999999999999999"},
        {"--seed abc", "", "--seed abc"},
        {"--seed -1", "", "--seed -1"},
        {"--seed 4294967296", "", "--seed 4294967296"},
        {"--seed 12abc", "", "--seed 12abc"},
        {"--window abc", "", "--window abc"},
        {"--window 960x", "", "--window 960x"},
        {"--window 0x640", "", "--window 0x640"},
        {"--window 960x640x2", "", "--window 960x640x2"},
        {"--window 99999x640", "", "--window 99999x640"},
        {"--window 5121x640", "", "--window 5121x640"},
        {"--window 640x5121", "", "--window 640x5121"},
        {"--language", "", "--language needs a value"},
        {"--store", "", "--store needs a value"},
        {"--frobnicate", "", "unknown option: --frobnicate"},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.args + " | " + c.script.substr(0, 80));
        const auto start = std::chrono::steady_clock::now();
        const Outcome r = run(c.args, c.script);
        EXPECT_NE(r.status, 0);
        std::string named = c.named;
        if (auto at = named.find("FOLDER"); at != std::string::npos) named.replace(at, 6, dir_.string());
        EXPECT_NE(r.err.find(named), std::string::npos) << r.err.substr(0, 300);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "refused before it ran";
    }
    // A flag without its value is only that, not also an unknown option.
    EXPECT_EQ(run("--language", "").err.find("unknown option"), std::string::npos);
}

// Without --store the save goes to the per-user folder; where the environment
// gives none, the game says so rather than save into the folder it was started
// from or under the root.
TEST_F(DriverInputTest, WithoutAPerUserFolderTheGameAsksForStore) {
    const char* cases[][2] = {
        {"env -u HOME -u XDG_DATA_HOME", "HOME is not set"},
        {"env -u XDG_DATA_HOME HOME=", "HOME is empty"},
        {"env -u XDG_DATA_HOME HOME=home", "HOME is not an absolute path (home)"},
        {"env XDG_DATA_HOME= HOME=FOLDER", "XDG_DATA_HOME is empty"},
        {"env XDG_DATA_HOME=data HOME=FOLDER", "XDG_DATA_HOME is not an absolute path (data)"},
    };
    const fs::path started = dir_ / "started";
    for (const auto& [env, named] : cases) {
        SCOPED_TRACE(env);
        fs::remove_all(started);
        fs::create_directories(started);
        std::string vars = env;
        if (auto at = vars.find("FOLDER"); at != std::string::npos) vars.replace(at, 6, dir_.string());
        const std::string cmd = "cd '" + started.string() + "' && " + vars + " '" + ENGINE_DEMO +
                                "' --headless < /dev/null > /dev/null 2> '" + (dir_ / "err.txt").string() + "'";
        const int raw = std::system(cmd.c_str());
        const std::string err = readAll(dir_ / "err.txt");
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << raw << " " << err;
        EXPECT_NE(err.find(named), std::string::npos) << err;
        EXPECT_NE(err.find("--store"), std::string::npos) << err;
        EXPECT_TRUE(fs::is_empty(started)) << "nothing is saved where the game was started";
    }
    // A per-user folder from the environment works as before.
    const std::string cmd = "env -u XDG_DATA_HOME HOME='" + dir_.string() + "' '" + ENGINE_DEMO +
                            "' --headless < /dev/null > /dev/null 2> /dev/null";
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
}

TEST_F(DriverInputTest, TheGoodFormsStillRun) {
    const char* script =
        "expect scene demo\n"
        "wait 0\n"
        "wait 16.7\n"
        "tap -40 400\n"
        "drag 60 300 400 310 0\n"
        "expect channel 1 idle\n"
        "expect channel 21 idle\n"
        "expect volume 21 1\n"
        "expect object knob x 400 0.5\n"
        "print tree\n"
        "# a comment, then a blank line\n"
        "\n"
        "restart\n"
        "expect scene demo\n";
    for (const char* args : {"", "--script -", "--script SCRIPTFILE",
                             "--seed 4294967295 --pixel-height 1136 --window 320x200 --language de,en"}) {
        SCOPED_TRACE(args);
        const Outcome r = run(args, script);
        EXPECT_EQ(r.status, 0) << r.err;
    }
}

// A window larger than any screen once cost gigabytes and many seconds for
// one screenshot: it is refused at once, naming the largest side taken, which
// --help gives too; the largest window taken still runs.
TEST_F(DriverInputTest, AWindowLargerThanAnyScreenIsRefusedNamingTheLargestSide) {
    const auto start = std::chrono::steady_clock::now();
    const Outcome r = run("--window 16384x16384", "screenshot " + (dir_ / "shot.png").string() + "\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "--window 16384x16384: the value must be WIDTHxHEIGHT in points, each from 1 to 5120 (e.g. "
                     "960x640) (see --help)\n");
    EXPECT_FALSE(fs::exists(dir_ / "shot.png"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(run("--window 5120x5120", "wait 100\n").status, 0);

    const std::string cmd = std::string("'") + ENGINE_DEMO + "' --help > '" + (dir_ / "help.txt").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_NE(readAll(dir_ / "help.txt").find("--window WxH          window size in points, each side at most 5120"),
              std::string::npos);
}

TEST_F(DriverInputTest, ADashReadsTheScriptFromStandardInput) {
    const Outcome r = run("--script -", "expect scene demo\nexpect scene elsewhere\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("stdin:2: expect scene elsewhere"), std::string::npos) << r.err;
}

}  // namespace
