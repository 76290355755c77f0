#pragma once
// The data-pad record: the first time the player sees one of the six clues,
// the data pad flashes up in the upper-left corner with its sound, and the
// clue's page of the data pad opens for good (`<x>datapad` = 1). It plays at
// most once per page in a game.

#include "engine/audio.h"
#include "engine/display.h"
#include "shell/flickreel.h"
#include "shell/savedkeys.h"

namespace game::kit {

// The scene loads it with its own sounds (SceneBase::loadSound), so it stops
// when the scene is left and goes when the scene is destroyed.
inline constexpr const char* kDatapadSound = "sounds/datapad.mp3";

class DatapadRecord {
public:
    DatapadRecord() = default;
    // The record's animation, hidden, above what the scene has made so far;
    // it takes no touches.
    DatapadRecord(engine::Object view, engine::Sound sound);

    // At the clue: unlocks the page at once, and plays the record now or
    // after `delayMs`; nothing when the page was unlocked before.
    void record(Key flag, double delayMs = 0);

    FlickReel animation() const { return anim_; }

private:
    FlickReel anim_;
    engine::Sound sound_;
};

}  // namespace game::kit
