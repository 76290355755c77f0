#pragma once
// What the engine's own tests see of the particle module beyond its public
// header: the live particles of an emitter, the emitter's node and group.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.h"

namespace engine::detail {

struct Node;

// Points per second squared that a weight of 1 adds to a particle's fall:
// one point per frame, every frame, at 30 frames per second.
inline constexpr float kParticleGravity = 900.0f;

struct ParticleInfo {
    std::string type;
    float x = 0, y = 0;  // in the emitter's parent's space
    float rotation = 0;  // degrees, clockwise
    float opacity = 1;
    float scale = 1;
    Color tint;  // 0-1 per component
    double ageMs = 0;
};

// In the order they are drawn (oldest first within each type's emission);
// empty for an unknown emitter.
std::vector<ParticleInfo> particlesOf(std::string_view emitter);
// The emitter's custom node in the display tree, null for an unknown emitter.
std::shared_ptr<Node> emitterNode(std::string_view emitter);
// What the emitter was made in (a scene's view, a group, the stage), null
// for an unknown emitter or one whose group is gone.
std::shared_ptr<Node> emitterGroup(std::string_view emitter);
// Every emitter there is, in name order.
std::vector<std::string> emitterNames();

}  // namespace engine::detail
