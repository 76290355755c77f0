#include "scenekit/hallsparkles.h"

#include <array>
#include <memory>
#include <string>

#include "engine/time.h"
#include "scenekit/hotspot.h"
#include "shell/scenechange.h"

namespace game::kit {

namespace {

constexpr float kSize = 24;
constexpr double kFadeMs = 500, kGlideMs = 1000;

// A and B over the right passage, C and D over the left one; each glides
// 57 points outward from where it fades in.
struct Sparkle {
    float x, y, toX;
    const char *fadeIn, *glide, *fadeOut;  // the stash names of its three tweens
};
constexpr std::array<Sparkle, 4> kSparkles{{
    {382, 110, 439, "sparklefadeina", "sparklegoa", "sparklefadeouta"},
    {382, 220, 439, "sparklefadeinb", "sparklegob", "sparklefadeoutb"},
    {98, 220, 41, "transitionfadc", "sparklegoc", "sparklefadeoutc"},
    {98, 110, 41, "transitionfadd", "sparklegod", "sparklefadeoutd"},
}};

using Glints = std::array<engine::Object, kSparkles.size()>;

void fadeIn(const std::shared_ptr<Glints>& g);

// Sparkle A alone carries the completion that starts the next step for all four.
template <class Step>
void tweenAll(const std::shared_ptr<Glints>& g, const char* Sparkle::* name, engine::Prop prop,
              float (*to)(const Sparkle&), double ms, Step next) {
    for (std::size_t i = 0; i < kSparkles.size(); ++i) {
        std::function<void()> done;
        if (i == 0) done = [g, next] { next(g); };
        transitionStash().put(kSparkles[i].*name,
                              engine::transitionTo((*g)[i], prop, to(kSparkles[i]), ms, engine::Ease::Linear, done));
    }
}

void fadeOut(const std::shared_ptr<Glints>& g) {
    tweenAll(g, &Sparkle::fadeOut, engine::Prop::Alpha, [](const Sparkle&) { return 0.0f; }, kFadeMs, fadeIn);
}

void glide(const std::shared_ptr<Glints>& g) {
    tweenAll(g, &Sparkle::glide, engine::Prop::X, [](const Sparkle& s) { return s.toX; }, kGlideMs, fadeOut);
}

// They are invisible here, so the jump back to the start does not show.
void fadeIn(const std::shared_ptr<Glints>& g) {
    for (std::size_t i = 0; i < kSparkles.size(); ++i) (*g)[i].setX(kSparkles[i].x);
    tweenAll(g, &Sparkle::fadeIn, engine::Prop::Alpha, [](const Sparkle&) { return 1.0f; }, kFadeMs, glide);
}

}  // namespace

void hallsparkles(engine::Object view) {
    auto glints = std::make_shared<Glints>();
    for (std::size_t i = 0; i < kSparkles.size(); ++i) {
        (*glints)[i] = picture(view, "images/hallsparkle.png", {kSparkles[i].x, kSparkles[i].y, kSize, kSize});
        (*glints)[i].setAlpha(0);
        engine::nameObject("hallsparkle" + std::to_string(i + 1), (*glints)[i]);
    }
    fadeIn(glints);
}

}  // namespace game::kit
