#include "scenekit/datapadrecord.h"

#include <string>
#include <vector>

#include "engine/time.h"
#include "shell/scenechange.h"
#include "shell/state.h"

namespace game::kit {

namespace {

constexpr int kFrames = 13;

// The sound, the frames once at speed 8, and after 1200 ms a fade to nothing,
// under which the last frames still play. A second clue in the same visit
// finds the animation faded (or fading): it starts again from full opacity.
void playRecord(FlickReel anim, const engine::Sound& sound) {
    timerStash().cancel("ontouchship");
    transitionStash().cancel("datapadfade");
    engine::play(sound);
    anim.object().setAlpha(1);
    anim.object().setVisible(true);
    PlayOptions once;
    once.startFrame = 1;
    once.endFrame = kFrames;
    once.loop = 1;
    anim.play(8, once);
    timerStash().put("ontouchship", engine::startTimer(1200, [anim] {
                         transitionStash().put("datapadfade",
                                               engine::transitionTo(anim.object(), engine::Prop::Alpha, 0, 1000));
                     }));
}

}  // namespace

DatapadRecord::DatapadRecord(engine::Object view, engine::Sound sound) : sound_(std::move(sound)) {
    std::vector<std::string> files;
    for (int i = 1; i <= kFrames; ++i) files.push_back("images/datapad" + std::to_string(i) + ".png");
    anim_ = FlickReel::newAnim(view, std::move(files), 80, 64);
    anim_.object().setPosition(42, 83);
    anim_.object().setVisible(false);
}

void DatapadRecord::record(Key flag, double delayMs) {
    if (value(flag) == 1) return;
    progress(flag, 1);
    if (delayMs <= 0) {
        playRecord(anim_, sound_);
        return;
    }
    timerStash().put("datapaddelay",
                     engine::startTimer(delayMs, [anim = anim_, sound = sound_] { playRecord(anim, sound); }));
}

}  // namespace game::kit
