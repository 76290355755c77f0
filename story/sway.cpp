/*
 * Rocks objects with tweens that chain themselves: each half's completion callback holds the
 * shared spec and starts the next half at the opposite angle.
 */
#include "story/sway.h"

#include <memory>
#include <utility>

#include "engine/time.h"
#include "shell/scenechange.h"

namespace game {

namespace {

void swayHalf(const std::shared_ptr<const SwaySpec>& s, float to) {
    // An empty list has no front to lead, so nothing starts.
    if (s->turning.empty()) return;
    for (std::size_t i = 1; i < s->turning.size(); ++i)
        engine::transitionTo(s->turning[i], engine::Prop::Rotation, to, s->halfMs);
    transitionStash().put(s->stashName, engine::transitionTo(s->turning.front(), engine::Prop::Rotation, to, s->halfMs,
                                                             engine::Ease::Linear, [s, to] { swayHalf(s, -to); }));
}

}  // namespace

void sway(SwaySpec spec) {
    auto s = std::make_shared<const SwaySpec>(std::move(spec));
    // With degrees 2 the targets run 2, -2, 2 and so on.
    swayHalf(s, s->degrees);
}

}  // namespace game
