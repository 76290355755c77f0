#pragma once
// Deferred work: one-shot timers, transitions and per-frame listeners.
// Everything started while a scene lives belongs to that scene and is
// cancelled when the scene is destroyed. Cancelling twice, or cancelling
// something that already ended, has no effect.

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "engine/display.h"

namespace engine {

namespace detail { struct Job; }

// A handle to a timer, transition, frame listener or emitter. Copyable; a
// default-constructed handle refers to nothing.
class Handle {
public:
    Handle() = default;
    explicit Handle(std::weak_ptr<detail::Job> j) : job_(std::move(j)) {}
    void cancel();
    bool pending() const;  // not yet ended and not cancelled
    friend bool operator==(const Handle& a, const Handle& b) {
        return !a.job_.owner_before(b.job_) && !b.job_.owner_before(a.job_);
    }

private:
    std::weak_ptr<detail::Job> job_;
};

inline constexpr int kFramesPerSecond = 30;

// Milliseconds since start-up, on the engine's clock (virtual when headless).
double nowMs();
// Display frames since start-up.
long long frameCount();

Handle startTimer(double ms, std::function<void()> onExpire);

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InExpo, OutExpo };
float ease(Ease e, float t);  // t in [0, 1]

struct Tween {
    std::vector<std::pair<Prop, float>> to{};
    double time = 500;
    double delay = 0;
    Ease easing = Ease::Linear;
    std::function<void()> onComplete{};
};
Handle transitionTo(Object target, Tween tween);
// Shorthand for one property.
Handle transitionTo(Object target, Prop prop, float value, double time, Ease easing = Ease::Linear,
                    std::function<void()> onComplete = {}, double delay = 0);

// Runs once per display frame, after timers and transitions.
Handle onEveryFrame(std::function<void()> fn);

// Work started inside `fn` belongs to no scene, so a scene change does not cancel it.
void runUnowned(const std::function<void()>& fn);

}  // namespace engine
