// Whatever has become of the saved game's file, the game starts: as a new
// game, with one console line, and the damaged file kept as it was.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "gamefixture.h"
#include "shell/savedkeys.h"

namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string fmt(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// A saved game of some progress, as the game writes it.
std::string savedGame() {
    nlohmann::json j = nlohmann::json::object();
    for (const game::SavedKey& k : game::savedKeys()) j[std::string(k.name)] = k.max;
    for (int s = 1; s <= game::kSlotCount; ++s) j[game::slotKey(s)] = s == 1 ? "visor" : "none";
    return j.dump(1, '\t') + "\n";
}

// One way a file gets damaged, chosen and shaped by the seed.
std::string damage(const std::string& good, std::mt19937& random) {
    auto at = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    auto byte = [&] { return static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random)); };
    std::string bad = good;
    switch (at(7)) {
        case 0:  // cut short, as by a full disk
            bad.resize(at(good.size() - 2));
            break;
        case 1:  // a few bytes overwritten
            for (std::size_t i = 0, n = 1 + at(8); i < n; ++i) bad[at(bad.size())] = byte();
            break;
        case 2:  // a block of zeros, as after a crash of the file system
            for (std::size_t i = at(bad.size()), end = std::min(bad.size(), i + 1 + at(512)); i < end; ++i) bad[i] = '\0';
            break;
        case 3:  // noise of its own length
            for (char& c : bad) c = byte();
            break;
        case 4:  // a byte lost or one too many
            if (at(2)) bad.erase(at(bad.size()), 1);
            else bad.insert(at(bad.size()), 1, byte());
            break;
        case 5:  // the object's braces lost
            bad.erase(0, 1 + at(3));
            break;
        default:  // wrapped into something that is not an object
            bad = (at(2) ? "[" : "\"") + bad.substr(0, at(bad.size())) + (at(2) ? "]" : "\"");
            break;
    }
    return bad;
}

bool isStoreObject(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    return first != std::string::npos && text[first] == '{' && nlohmann::json::accept(text);
}

class DamagedStoreTest : public gametest::GameTest {};

TEST_F(DamagedStoreTest, EveryDamagedFileGivesANewGameALineAndIsKeptAsItWas) {
    const fs::path dir = fs::temp_directory_path() / ("damagedstore-" + std::to_string(::getpid()));
    const std::string good = savedGame();
    ASSERT_TRUE(isStoreObject(good));
    std::mt19937 random(9);
    int played = 0;
    for (int round = 0; played < 60 && round < 1000; ++round) {
        const std::string bad = damage(good, random);
        // A change that still leaves a store of numbers and texts is no damage.
        if (isStoreObject(bad)) continue;
        ++played;
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "settings.json", std::ios::binary) << bad;

        engine::testing::Options opts;
        opts.storeDir = dir;
        ::testing::internal::CaptureStderr();
        startGame(opts);
        const std::string printed = ::testing::internal::GetCapturedStderr();

        EXPECT_NE(printed.find("settings.json is damaged"), std::string::npos) << printed;
        EXPECT_EQ(readBytes(dir / "settings.json.damaged-1"), bad) << "the damaged file is set aside unchanged";
        for (const game::SavedKey& k : game::savedKeys()) {
            if (!k.loadedIntoState()) continue;
            ASSERT_EQ(gamePtr->readState(k.name), fmt(k.newGame)) << k.name;
        }
        for (int s = 1; s <= game::kSlotCount; ++s) ASSERT_EQ(gamePtr->readState(game::slotKey(s)), "none");
        // The new game is on the disk, beside the damaged file.
        EXPECT_TRUE(isStoreObject(readBytes(dir / "settings.json")));
        TearDown();
    }
    fs::remove_all(dir);
    EXPECT_EQ(played, 60);
}

}  // namespace
