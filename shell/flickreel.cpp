#include "shell/flickreel.h"

#include <algorithm>

#include "engine/time.h"

namespace game {

namespace {
constexpr double kDisplayFps = 30.0;
constexpr double kDefaultFrameTime = 2.0;  // display frames per frame when no speed is given
}  // namespace

namespace detail {

struct FlickReelState {
    engine::Object group;
    std::vector<engine::Object> frames;
    std::vector<std::optional<std::string>> labels;  // empty: the frame's own number

    int current = 1;
    int rangeStart = 1, rangeEnd = 1;
    int loopCount = 0;  // 0: endless
    int passes = 0;
    bool removeAtEnd = false;
    bool forward = true;
    bool optionsMark = false;  // the range in force came from options

    struct Timing {
        int counter = 0;                   // display frames since the last step
        double fps = kDefaultFrameTime;    // display frames a frame lasts
    };
    std::optional<Timing> timing;  // made by the first play

    engine::Handle listener;  // pending while stepping
    long long armedAt = -1;   // the display frame stepping went on in, which does not count

    bool lockX = false, lockY = false, transposed = false;
    std::optional<DragBounds> bounds;
    DragCallback onPress, onDrag, onRelease;
    struct Grab {
        int touchId = 0;
        float touchX = 0, touchY = 0;  // where the finger went down
        float x = 0, y = 0;            // the animation's position then
    };
    std::optional<Grab> grab;

    int count() const { return static_cast<int>(frames.size()); }
    bool valid(int n) const { return n >= 1 && n <= count(); }
    void hide() { frames[static_cast<std::size_t>(current - 1)].setVisible(false); }
    void show() { frames[static_cast<std::size_t>(current - 1)].setVisible(true); }
    void showOnly(int n) {
        hide();
        current = n;
        show();
    }
    void stopStepping() {
        listener.cancel();
        listener = {};
    }
    int findLabel(std::string_view label) const {
        for (int i = 0; i < count(); ++i)
            if (labels[static_cast<std::size_t>(i)] == label) return i + 1;
        return 0;
    }
};

}  // namespace detail

namespace {

using State = detail::FlickReelState;

void setDefaults(State& s, bool forward) {
    s.rangeStart = forward ? 1 : s.count();
    s.rangeEnd = forward ? s.count() : 1;
    s.loopCount = 0;
    s.passes = 0;
    s.removeAtEnd = false;
}

void applyOptions(State& s, const std::optional<PlayOptions>& options, bool forward) {
    if (options) {
        setDefaults(s, forward);
        s.optionsMark = true;
        if (options->startFrame)
            s.rangeStart = s.valid(*options->startFrame) ? *options->startFrame : (forward ? 1 : s.count());
        if (options->endFrame)
            s.rangeEnd = s.valid(*options->endFrame) ? *options->endFrame : (forward ? s.count() : 1);
        if (options->loop) s.loopCount = std::max(0, *options->loop);
        if (options->remove) s.removeAtEnd = true;
    } else if (!s.optionsMark) {
        setDefaults(s, forward);
    }
    // Every play counts its passes afresh; otherwise replaying a spent
    // counted play would never end.
    s.passes = 0;
}

// One step in the current direction.
void step(State& s) {
    s.hide();
    s.current += s.forward ? 1 : -1;
    if (s.current == s.rangeEnd + (s.forward ? 1 : -1)) {
        if (s.loopCount > 0) {
            ++s.passes;
            // At least, not equal: a playAtFrame after the last pass ends
            // at the next range end instead of looping for ever.
            if (s.passes >= s.loopCount) {
                s.current = s.rangeEnd;
                s.show();
                s.stopStepping();
                if (s.removeAtEnd) s.group.remove();
                return;
            }
        }
        s.current = s.rangeStart;
    } else if (s.current > s.count()) {
        s.current = 1;
    } else if (s.current < 1) {
        s.current = s.count();
    }
    s.show();
}

void tick(State& s) {
    if (!s.group.alive()) {
        s.stopStepping();
        return;
    }
    // A play started from a timer in this display frame counts from the next
    // one, like a play started from a touch.
    if (engine::frameCount() == s.armedAt) return;
    State::Timing& t = *s.timing;
    if (++t.counter >= t.fps) {
        t.counter = 0;
        step(s);
    }
}

// The listener keeps the animation alive while it steps, so a scene need not
// hold the handle of an animation that runs endlessly.
void startStepping(const std::shared_ptr<State>& s) {
    s->stopStepping();
    if (!s->timing) s->timing = State::Timing{};
    s->armedAt = engine::frameCount();
    s->listener = engine::onEveryFrame([s] { tick(*s); });
}

void call(const DragCallback& cb, const engine::TouchEvent& ev) {
    // A copy: the callback may replace itself through setDrag.
    if (DragCallback fn = cb) fn(ev);
}

float within(float v, float lo, float size) { return std::max(lo, std::min(v, lo + size)); }

bool dragTouch(State& s, const engine::TouchEvent& ev) {
    using engine::TouchPhase;
    if (ev.phase == TouchPhase::Began) {
        s.group.takeFocus(ev.id);
        s.grab = State::Grab{ev.id, ev.x, ev.y, s.group.x(), s.group.y()};
        call(s.onPress, ev);
        return true;
    }
    // Moves and lifts of a finger that went down elsewhere have no grab point.
    if (!s.grab || s.grab->touchId != ev.id) return true;
    if (ev.phase == TouchPhase::Moved) {
        float dx = ev.x - s.grab->touchX, dy = ev.y - s.grab->touchY;
        if (s.transposed) std::swap(dx, dy);
        if (!s.lockX) {
            float x = s.grab->x + dx;
            if (s.bounds) x = within(x, s.bounds->left, s.bounds->width);
            s.group.setX(x);
        }
        if (!s.lockY) {
            float y = s.grab->y + dy;
            if (s.bounds) y = within(y, s.bounds->top, s.bounds->height);
            s.group.setY(y);
        }
        call(s.onDrag, ev);
        return true;
    }
    // Ended, or cancelled by the system: the drag is over either way.
    s.group.releaseFocus();
    s.grab.reset();
    call(s.onRelease, ev);
    return true;
}

}  // namespace

FlickReel FlickReel::newAnim(engine::Object parent, std::vector<std::string> files, float frameW, float frameH) {
    auto s = std::make_shared<State>();
    s->group = engine::newGroup(parent);
    for (std::string& file : files) {
        if (file.empty()) break;
        engine::Object image = engine::newImage(s->group, std::move(file), frameW, frameH);
        image.setVisible(s->frames.empty());
        s->frames.push_back(image);
    }
    s->labels.resize(s->frames.size());
    s->current = s->frames.empty() ? 0 : 1;
    setDefaults(*s, true);
    return FlickReel(std::move(s));
}

FlickReel::State* FlickReel::live() const {
    return state_ && !state_->frames.empty() && state_->group.alive() ? state_.get() : nullptr;
}

void FlickReel::play(std::optional<double> speed, std::optional<PlayOptions> options) {
    State* s = live();
    if (!s) return;
    s->stopStepping();
    s->timing = State::Timing{0, speed && *speed > 0 ? kDisplayFps / *speed : kDefaultFrameTime};
    s->hide();
    applyOptions(*s, options, true);
    s->current = s->rangeStart;
    s->show();
    s->forward = true;
    startStepping(state_);
}

void FlickReel::reverse(std::optional<PlayOptions> options) {
    State* s = live();
    if (!s) return;
    s->stopStepping();
    s->hide();
    applyOptions(*s, options, false);
    s->current = s->rangeStart;
    s->show();
    s->forward = false;
    startStepping(state_);
}

void FlickReel::nextFrame() {
    State* s = live();
    if (!s) return;
    s->stopStepping();
    s->optionsMark = false;
    s->showOnly(s->current % s->count() + 1);
}

void FlickReel::previousFrame() {
    State* s = live();
    if (!s) return;
    s->stopStepping();
    s->optionsMark = false;
    s->showOnly(s->current == 1 ? s->count() : s->current - 1);
}

void FlickReel::stop() {
    if (state_) state_->stopStepping();
}

void FlickReel::stopAtFrame(int frame) {
    State* s = live();
    if (!s || !s->valid(frame)) return;
    s->stopStepping();
    s->showOnly(frame);
}

void FlickReel::stopAtFrame(std::string_view label) {
    if (State* s = live()) stopAtFrame(s->findLabel(label));
}

void FlickReel::playAtFrame(int frame) {
    State* s = live();
    if (!s) return;
    if (s->valid(frame)) s->showOnly(frame);
    s->forward = true;
    startStepping(state_);
}

void FlickReel::playAtFrame(std::string_view label) {
    if (State* s = live()) playAtFrame(s->findLabel(label));
}

void FlickReel::setLabels(const std::vector<std::pair<std::string, int>>& labels) {
    if (!state_) return;
    for (const auto& [text, frame] : labels)
        if (state_->valid(frame)) state_->labels[static_cast<std::size_t>(frame - 1)] = text;
}

void FlickReel::setDrag(std::optional<DragOptions> options) {
    if (!state_ || !options) return;
    State& s = *state_;
    s.bounds.reset();
    if (!options->drag) {
        s.group.clearTouchListener();
        s.group.releaseFocus();
        s.grab.reset();
        return;
    }
    s.lockX = options->limitX;
    s.lockY = options->limitY;
    s.transposed = options->transpose;
    if (options->onPress) s.onPress = std::move(options->onPress);
    if (options->onDrag) s.onDrag = std::move(options->onDrag);
    if (options->onRelease) s.onRelease = std::move(options->onRelease);
    s.bounds = options->bounds;
    // The group holds the animation while it listens; removing the group
    // clears the listener and lets both go.
    s.group.setTouchListener([st = state_](const engine::TouchEvent& ev) { return dragTouch(*st, ev); });
}

void FlickReel::setSize(float w, float h) {
    if (!state_) return;
    for (engine::Object& f : state_->frames) f.setSize(w, h);
}

int FlickReel::currentFrame() const { return state_ ? state_->current : 0; }

int FlickReel::totalFrames() const { return state_ ? state_->count() : 0; }

bool FlickReel::stepping() const { return state_ && state_->listener.pending(); }

engine::Object FlickReel::object() const { return state_ ? state_->group : engine::Object{}; }

engine::Object FlickReel::frame(int n) const {
    return state_ && state_->valid(n) ? state_->frames[static_cast<std::size_t>(n - 1)] : engine::Object{};
}

}  // namespace game
