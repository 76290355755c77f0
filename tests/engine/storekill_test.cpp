// A process killed while it saves leaves the last save or the one it was
// writing, never a mix, a torn file or nothing.

#include "engine/store.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::Store;
using engine::StoreValue;

namespace {

constexpr int kKeys = 400;  // about the game's own save

// The child: saves generation 1, 2, 3 ... with every key set to the
// generation, and reports on `out` each generation before and after its save.
[[noreturn]] void saveForever(const fs::path& dir, int out) {
    Store store = Store::open(dir, "settings");
    for (long long n = 1; n < 1000000; ++n) {
        for (int k = 0; k < kKeys; ++k) store.set("key" + std::to_string(k), static_cast<double>(n));
        // The size changes from one save to the next, as a real save's does.
        store.set("text", std::string(static_cast<std::size_t>(n % 97), 'x'));
        const long long started = n, done = -n;
        if (::write(out, &started, sizeof started) != sizeof started) ::_exit(2);
        if (!store.save()) ::_exit(3);
        if (::write(out, &done, sizeof done) != sizeof done) ::_exit(2);
    }
    ::_exit(0);
}

// Forks a child that runs `body` with the write end of a pipe, whose read end
// comes back in `readEnd`; the child's pid, or -1.
pid_t startChild(int& readEnd, const std::function<void(int)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        body(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    if (child < 0) ::close(fds[0]);
    readEnd = fds[0];
    return child;
}

TEST(StoreKillTest, EverySurvivorHoldsTheOldSaveOrTheNewOne) {
    const fs::path root = fs::temp_directory_path() / ("engine-storekill-" + std::to_string(::getpid()));
    std::mt19937 random(20261227);
    int midSave = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path dir = root / std::to_string(round);
        fs::remove_all(dir);
        fs::create_directories(dir);
        int reports = -1;
        const pid_t child = startChild(reports, [&](int out) { saveForever(dir, out); });
        ASSERT_GE(child, 0);
        // The kill comes a little after a save has begun, so most land inside
        // one (where a torn file could show) and the rest between two.
        const long long target = std::uniform_int_distribution<long long>(1, 4)(random);
        long long report = 0, started = 0;
        bool finished = false;
        auto take = [&] {
            finished = report < 0;
            if (report > 0) started = report;
        };
        while (started < target && ::read(reports, &report, sizeof report) == sizeof report) take();
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << status;
        while (::read(reports, &report, sizeof report) == sizeof report) take();
        ::close(reports);

        // Read as a fresh start would: open, which also clears a leftover.
        ::testing::internal::CaptureStderr();
        const Store store = Store::open(dir, "settings");
        ::testing::internal::GetCapturedStderr();
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename(), "settings.json") << "only the store is left";
        // Killed before the first save ended: nothing saved yet, or the first save whole.
        if (started == 0) {
            EXPECT_EQ(store.size(), 0u);
            continue;
        }
        if (started == 1 && !finished && store.size() == 0) continue;
        ASSERT_EQ(store.size(), static_cast<std::size_t>(kKeys + 1));
        const double found = store.get("key0").number();
        const double want = static_cast<double>(started);
        if (finished) EXPECT_EQ(found, want) << "a finished save is on the disk";
        else EXPECT_TRUE(found == want || found == want - 1) << found << " after starting " << want;
        if (!finished) ++midSave;
        for (int k = 0; k < kKeys; ++k)
            ASSERT_EQ(store.get("key" + std::to_string(k)), StoreValue::of(found)) << "a save is never mixed";
        EXPECT_EQ(store.get("text"), StoreValue::of(std::string(static_cast<std::size_t>(static_cast<long long>(found) % 97), 'x')));
    }
    fs::remove_all(root);
    // Kills landed inside saves, where a torn file could show.
    EXPECT_GE(midSave, 5);
}

// A game killed while it holds its folder keeps no later game out: the system
// lets go of the lock with the process.
TEST(StoreKillTest, AKilledHolderLeavesItsFolderFree) {
    const fs::path dir = fs::temp_directory_path() / ("engine-storelock-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    int report = -1;
    const pid_t child = startChild(report, [&](int out) {
        std::string why;
        const auto lock = engine::FolderLock::take(dir, why);
        const char held = lock && lock->held() ? 'y' : 'n';
        if (::write(out, &held, 1) != 1) ::_exit(2);
        for (;;) ::pause();
    });
    ASSERT_GE(child, 0);
    char held = 0;
    ASSERT_EQ(::read(report, &held, 1), 1);
    ::close(report);
    EXPECT_EQ(held, 'y');
    std::string why;
    EXPECT_FALSE(engine::FolderLock::take(dir, why)) << "the living holder keeps it";
    EXPECT_NE(why.find("process " + std::to_string(child)), std::string::npos) << why;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto after = engine::FolderLock::take(dir, why);
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->held());
    fs::remove_all(dir);
}

}  // namespace
