/*
 * Builds the pictures and touch targets of a scene and decides when a tap counts. Hotspots, exits
 * and doors all go through makeHotspot, so they share its check for a running scene change. Exits
 * are hotspots whose action is a fade to another scene. A TwoTapDoor keeps its open state in a
 * shared State, which its tap handler and its copies use together.
 */
#include "scenekit/hotspot.h"

#include <memory>
#include <vector>

#include "shell/scenechange.h"
#include "shell/sounds.h"
#include "shell/state.h"

namespace game::kit {

void makeHotspot(engine::Object target, Action action, Condition when) {
    target.setTouchListener([action = std::move(action), when = std::move(when)](const engine::TouchEvent& e) {
        if (e.phase != engine::TouchPhase::Began) return false;
        // The scene change is tested first, so `when` is not called during one; an empty `when`
        // sets no condition.
        if (value(Key::transitioninprogress) == 0 && (!when || when())) action();
        return true;
    });
}

engine::Object hiddenHotspot(engine::Object picture, Hidden form, Action action, Condition when) {
    if (form == Hidden::invisible) picture.setVisible(false);
    else picture.setAlpha(0);
    picture.setHitTestable(true);
    makeHotspot(picture, std::move(action), std::move(when));
    return picture;
}

engine::Object hiddenPicture(engine::Object view, std::string file, Area a) {
    engine::Object p = picture(view, std::move(file), a);
    p.setVisible(false);
    return p;
}

engine::Object picture(engine::Object view, std::string file, Area a) {
    engine::Object p = engine::newImage(view, std::move(file), a.w, a.h);
    p.setPosition(a.x, a.y);
    return p;
}

std::vector<engine::Object> pictures(engine::Object view, std::span<const Picture> rows) {
    std::vector<engine::Object> made;
    for (const Picture& r : rows) made.push_back(picture(view, std::string(r.file), r.area));
    return made;
}

FlickReel reel(engine::Object view, std::string_view stem, int first, int last, Area a, std::string_view ext) {
    std::vector<std::string> files;
    // Counting from 5 to 3 gives step -1 and stops at 2, so the files are 5, 4, 3. Equal ends give
    // one file.
    const int step = first <= last ? 1 : -1;
    for (int n = first; n != last + step; n += step)
        files.push_back(std::string(stem) + std::to_string(n) + std::string(ext));
    FlickReel r = FlickReel::newAnim(view, std::move(files), a.w, a.h);
    r.object().setPosition(a.x, a.y);
    return r;
}

engine::Object touchArea(engine::Object view, Area a) {
    engine::Object r = engine::newRect(view, a.x, a.y, a.w, a.h);
    r.setVisible(false);
    r.setHitTestable(true);
    return r;
}

engine::Object hotspot(engine::Object view, Area a, Action action, Condition when) {
    engine::Object r = touchArea(view, a);
    makeHotspot(r, std::move(action), std::move(when));
    return r;
}

void after(std::string name, double ms, Action fn) {
    timerStash().put(name, engine::startTimer(ms, std::move(fn)));
}

Action leadsTo(std::string target, std::string stashName) {
    return [target = std::move(target), stashName = std::move(stashName)] { fadetoscene(target, stashName); };
}

void exits(engine::Object view, std::span<const Exit> rows) {
    for (const Exit& e : rows) hotspot(view, e.area, leadsTo(std::string(e.to), std::string(e.stashName)));
}

struct TwoTapDoor::State {
    DoorSpec spec;
    bool open = false;
};

// A new door starts closed, so its flag in the game state is set back to 0 to match. The spec
// needs a target or an animation to take the taps.
TwoTapDoor::TwoTapDoor(DoorSpec spec) : s_(std::make_shared<State>()) {
    s_->spec = std::move(spec);
    if (s_->spec.openFlagInState) setState(*s_->spec.openFlagInState, 0);
    engine::Object target = s_->spec.target ? s_->spec.target : s_->spec.animation.object();
    target.setHitTestable(true);
    // The target's listener holds the door; it goes with the scene's view.
    makeHotspot(target, [self = *this]() mutable {
        auto& s = self.s_;
        // Read at each tap, so the door starts working as soon as the flag is 1. Without
        // `whileGated` a tap on the gated door does nothing.
        if (s->spec.gate && value(*s->spec.gate) != 1) {
            if (s->spec.whileGated) s->spec.whileGated();
            return;
        }
        if (!self.isOpen()) self.open();
        else if (s->spec.throughOpen) s->spec.throughOpen();
        else fadetoscene(s->spec.to, s->spec.stashName);
    });
}

// Can also be called without a tap, and then skips the gate. A default-constructed door does
// nothing.
void TwoTapDoor::open(std::optional<int> channel) {
    if (!s_) return;
    engine::PlayOptions o;
    o.channel = channel.value_or(s_->spec.channel);
    engine::play(s_->spec.sound.loaded() ? s_->spec.sound : sounds().doorsound, o);
    engine::Object anim = s_->spec.animation.object();
    // Both are set because the animation may have been hidden by either visibility or opacity.
    anim.setVisible(true);
    anim.setAlpha(1);
    PlayOptions p;
    p.startFrame = 1;
    p.endFrame = s_->spec.frames > 0 ? s_->spec.frames : s_->spec.animation.totalFrames();
    p.loop = 1;
    s_->spec.animation.play(s_->spec.speed, p);
    // Set as soon as the frames start, so a second tap goes through even while the door is still
    // opening.
    s_->open = true;
    if (s_->spec.openFlagInState) setState(*s_->spec.openFlagInState, 1);
}

bool TwoTapDoor::isOpen() const { return s_ && s_->open; }

}  // namespace game::kit
