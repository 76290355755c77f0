// The headless driver and the command line refuse what they cannot do: each
// bad flag or script line ends the run with a non-zero status and a line that
// names it, and the good forms beside them still run.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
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
    // `shell` goes before the program on its command line (a limit to set first).
    Outcome run(const std::string& args, const std::string& script, const std::string& shell = "") {
        std::ofstream(dir_ / "script.txt") << script;
        std::string a = args;
        const std::string token = "SCRIPTFILE";
        if (auto at = a.find(token); at != std::string::npos) a.replace(at, token.size(), (dir_ / "script.txt").string());
        if (auto at = a.find("FOLDER"); at != std::string::npos) a.replace(at, 6, dir_.string());
        const std::string cmd = shell + "'" + ENGINE_DEMO + "' --headless --store '" + (dir_ / "store").string() +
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

// A --store that can hold no saved game is refused before the game starts:
// an empty name (what "$(mktemp -d)" gives when it fails), a file, a device,
// a folder that cannot be made. Nothing is saved anywhere, the per-user
// folder included.
TEST_F(DriverInputTest, AStoreThatCanHoldNoSaveIsRefusedAtStart) {
    std::ofstream(dir_ / "file.txt") << "not a folder";
    const fs::path home = dir_ / "home";
    const std::string cases[] = {"", (dir_ / "file.txt").string(), "/dev/null", (dir_ / "file.txt" / "saves").string()};
    for (const std::string& store : cases) {
        SCOPED_TRACE("--store '" + store + "'");
        fs::remove_all(home);
        fs::create_directories(home);
        const std::string cmd = "env -u XDG_DATA_HOME HOME='" + home.string() + "' '" + ENGINE_DEMO +
                                "' --headless --store '" + store + "' < /dev/null > /dev/null 2> '" +
                                (dir_ / "err.txt").string() + "'";
        const int raw = std::system(cmd.c_str());
        const std::string err = readAll(dir_ / "err.txt");
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << raw << " " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.rfind("--store \"" + store + "\": ", 0), 0u) << err;
        EXPECT_NE(err.find("with --store DIR"), std::string::npos) << err;
        EXPECT_TRUE(fs::is_empty(home)) << "nothing is saved in the per-user folder";
        EXPECT_EQ(readAll(dir_ / "file.txt"), "not a folder");
    }
}

// A folder that is not there yet is made, and one that exists but cannot be
// written is played on (its saves fail, each with its line).
TEST_F(DriverInputTest, AStoreFolderIsMadeWhereMissingAndPlayedWhereReadOnly) {
    const fs::path fresh = dir_ / "new" / "deeper";
    const fs::path readOnly = dir_ / "read-only";
    fs::create_directories(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    for (const fs::path& store : {fresh, readOnly}) {
        SCOPED_TRACE(store);
        const std::string cmd = std::string("'") + ENGINE_DEMO + "' --headless --store '" + store.string() +
                                "' < /dev/null > /dev/null 2> '" + (dir_ / "err.txt").string() + "'";
        const int raw = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw << " " << readAll(dir_ / "err.txt");
        EXPECT_TRUE(fs::is_directory(store));
    }
    fs::permissions(readOnly, fs::perms::owner_all);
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

std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// The width in a PNG file's header, or 0 where the file is no PNG.
unsigned pngWidth(const fs::path& file) {
    const std::string png = readAll(file);
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(png[i])); };
    return byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19);
}

// A screenshot that cannot be written whole fails its line and leaves no cut
// picture: an earlier one stays as it was.
TEST_F(DriverInputTest, AScreenshotIsWrittenWholeOrNotAtAll) {
    const fs::path shots = dir_ / "shots";
    fs::create_directories(shots);
    std::ofstream(shots / "earlier.png") << "earlier";
    std::ofstream(shots / "real.png") << "earlier";
    fs::create_symlink("/dev/full", shots / "full.png");
    fs::create_symlink("real.png", shots / "link.png");
    const auto before = filesIn(shots);
    struct Case {
        std::string file, shell;
        int status;
        std::string named;
    };
    const Case cases[] = {
        // The disk is full: the file is a link to a device that has no room.
        {"full.png", "", 1, "cannot write " + (shots / "full.png").string() + ": No space left on device"},
        // The file may grow no larger than 2 KiB: the write stops half way.
        {"earlier.png", "trap '' XFSZ; ulimit -f 4; exec ", 1, "File too large"},
        {"none/shot.png", "", 1, "No such file or directory"},
        {"", "", 1, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string target = (shots / c.file).string();
        const Outcome r = run("", "wait 100\nscreenshot \"" + target + "\"\nexpect scene demo\n", c.shell);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find("stdin:2: screenshot"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_EQ(filesIn(shots), before) << "no part of the picture is left beside it";
        EXPECT_TRUE(readAll(shots / "earlier.png") == "earlier") << "the earlier picture stays whole";
        EXPECT_EQ(fs::read_symlink(shots / "full.png"), "/dev/full");
    }
    // Written whole, it replaces the earlier file; through a link, the file it leads to.
    for (const char* file : {"earlier.png", "link.png", "new.png"}) {
        SCOPED_TRACE(file);
        const Outcome r = run("", "wait 100\nscreenshot " + (shots / file).string() + "\n");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(pngWidth(shots / file), 960u);
    }
    EXPECT_TRUE(fs::is_symlink(shots / "link.png"));
    EXPECT_EQ(pngWidth(shots / "real.png"), 960u);
    auto after = before;
    after.insert("new.png");
    EXPECT_EQ(filesIn(shots), after);
}

// Some editors save a script with a byte-order mark before its first line.
TEST_F(DriverInputTest, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        std::string args, script;
        int status;
        std::string named;  // in the error line, when it fails
    };
    const Case cases[] = {
        {"", mark + "expect scene demo\n", 0, ""},
        {"--script -", mark + "expect scene demo\n", 0, ""},
        {"--script SCRIPTFILE", mark + "expect scene demo\ntap 240 140\nexpect state taps 1\n", 0, ""},
        {"--script SCRIPTFILE", mark + "#args --seed 3\nexpect scene demo\n", 0, ""},
        {"", mark, 0, ""},
        {"", mark + "\n" + mark + "\n", 1, "stdin:2: "},
        {"", mark + "\r\nexpect scene demo\r\n", 0, ""},
        // Only the very start of the script: elsewhere the mark is named, not hidden.
        {"", "expect scene demo\n" + mark + "expect scene demo\n", 1, "stdin:2: "},
        {"", "expect scene demo\n" + mark + "wait 1\n", 1, "unknown command <U+FEFF>wait"},
        {"", " " + mark + "wait 1\n", 1, "unknown command <U+FEFF>wait"},
        {"", mark + mark + "wait 1\n", 1, "stdin:1: "},
        {"", mark + "expect scene elsewhere\n", 1, "stdin:1: expect scene elsewhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args + " | " + c.script);
        const Outcome r = run(c.args, c.script);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (!c.named.empty()) {
            EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        }
    }
}

// The tests' script runner takes a header where the driver, reading the same
// line, sees a comment: after a byte-order mark, and nowhere inside a line.
TEST_F(DriverInputTest, TheScriptRunnerFindsTheHeadersTheDriverSkips) {
    const std::string mark = "\xEF\xBB\xBF";
    const std::pair<std::string, unsigned> cases[] = {
        {"#args --window 320x200\nscreenshot shot.png\n", 320},
        {mark + "#args --window 320x200\nscreenshot shot.png\n", 320},
        {"# \xC2\xAB#args --window 320x200\xC2\xBB would make it small\nscreenshot shot.png\n", 960},
    };
    for (const auto& [script, width] : cases) {
        SCOPED_TRACE(script);
        std::ofstream(dir_ / "headers.script") << script;
        const fs::path work = dir_ / "work";
        const std::string cmd = std::string("'") + CMAKE_PROGRAM + "' -DTALVEX='" + ENGINE_DEMO + "' -DSCRIPT='" +
                                (dir_ / "headers.script").string() + "' -DWORK='" + work.string() + "' -P '" +
                                RUN_SCRIPT + "' > /dev/null 2> '" + (dir_ / "err.txt").string() + "'";
        const int raw = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << readAll(dir_ / "err.txt");
        EXPECT_EQ(pngWidth(work / "shot.png"), width);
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
