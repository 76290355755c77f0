// The new-game reset over the whole key catalogue: every key back to its
// new-game value in the store, on disk and in `state`, except the four
// music-playing flags; keys outside the catalogue and the running language
// are left alone; music and sound come back on at once.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio.h"
#include "engine/store.h"
#include "frontend/newgamereset.h"
#include "shell/savedkeys.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "tests/shell/gamefixture.h"

using namespace game;
using gametest::GameTest;

namespace {

// A value the key may hold that is not its new-game value.
double otherValue(const SavedKey& k) { return k.newGame == k.max ? k.min : k.max; }

TEST_F(GameTest, ResetWritesEveryKeyBackButTheMusicPlayingFlags) {
    startGame();
    for (const SavedKey& k : savedKeys()) progress(k.key, otherValue(k));
    for (int s = 1; s <= kSlotCount; ++s) progressSlot(s, "battery");
    box().set("languagekorean", 4);  // a key outside the catalogue
    box().save();
    state().language = "ja";
    changesound();
    ASSERT_EQ(engine::channelVolume(1), 0);  // musicon and soundon are 0 now
    ASSERT_EQ(engine::channelVolume(2), 0);

    newgamereset();

    const auto saved = engine::Store::readFile(box().file());
    int written = 0;
    for (const SavedKey& k : savedKeys()) {
        SCOPED_TRACE(std::string(k.name));
        const double want = k.writtenByReset() ? k.newGame : otherValue(k);
        if (k.writtenByReset()) ++written;
        EXPECT_EQ(box().get(k.name), engine::StoreValue::of(want));
        const auto onDisk = saved.find(k.name);
        ASSERT_NE(onDisk, saved.end());
        EXPECT_EQ(onDisk->second, engine::StoreValue::of(want));
        if (k.loadedIntoState()) {
            EXPECT_EQ(value(k.key), want);
        }
    }
    for (const char* flag : {"titlemusicplaying", "gamemusicplaying", "intromusicplaying", "endmusicplaying"}) {
        SCOPED_TRACE(flag);
        ASSERT_TRUE(findKey(flag));
        EXPECT_FALSE(savedKey(*findKey(flag)).writtenByReset());
    }
    EXPECT_EQ(written, static_cast<int>(savedKeys().size()) - 4);  // only those four are skipped
    for (int s = 1; s <= kSlotCount; ++s) {
        EXPECT_EQ(slot(s), "none");
        EXPECT_EQ(saved.at(slotKey(s)), engine::StoreValue::of(std::string("none")));
    }
    EXPECT_EQ(box().get("languagekorean"), engine::StoreValue::of(4.0));
    EXPECT_EQ(state().language, "ja");
    EXPECT_FLOAT_EQ(engine::channelVolume(1), 0.5f);
    for (int ch = 2; ch <= engine::kChannelCount; ++ch) EXPECT_FLOAT_EQ(engine::channelVolume(ch), 1.0f) << ch;
}

}  // namespace
