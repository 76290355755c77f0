#pragma once
// Particle effects: named emitters with named particle types attached.
// Emitters belong to the scene that created them. The particles of an emitter
// made on a scene's view are drawn above every other object of that view,
// whenever those are made, and beneath whatever lies above the view; an
// emitter made in a group of its own draws there, among the group's
// neighbours, and moving the group moves its particles.

#include <string>
#include <string_view>

#include "engine/display.h"

namespace engine {

enum class EmissionShape { Point, Line, Ring };

struct ParticleType {
    std::string image{};
    float width = 16, height = 16;
    double lifeMs = 1000;
    float speed = 0, speedVariation = 0, speedChange = 0;  // points per second
    float directionSpread = 0;  // degrees around the emitter's heading
    float weight = 0;           // gravity factor: positive falls
    float rotationSpread = 0, rotationChange = 0;
    bool facesTravel = false;
    bool emitterRotation = false;
    bool hasPivot = false;
    float pivotX = 0, pivotY = 0;  // in image points from the top left
    float opacity = 1, opacityVariation = 0;
    float fadeInSpeed = 0, fadeOutSpeed = 0;  // opacity per second
    double fadeOutDelayMs = 0;
    float scale = 1, scaleVariation = 0;
    float scaleInSpeed = 0, scaleOutSpeed = 0;
    double scaleOutDelayMs = 0;
    float scaleChange = 0;
    EmissionShape shape = EmissionShape::Point;
    float shapeExtent = 0;  // ring radius or line length
    bool removeOffScreen = false;
    bool additive = false;
    float color[3] = {255, 255, 255};  // at birth, 0-255 scale
    float colorChange[3] = {0, 0, 0};  // per second, 0-255 scale
};

namespace particles {

void defineType(std::string name, ParticleType type);
// The colour new particles of a type are born with; those alive keep theirs.
void setStartColor(std::string_view type, float r, float g, float b);
// Heading in degrees: 0 up, 90 right, 180 down, 270 left.
void createEmitter(std::string name, Object parent, float x, float y, float heading, bool loop);
void attach(std::string_view emitter, std::string_view type, float ratePerSecond, double durationMs,
            double delayMs);
void start(std::string_view emitter, bool singlePass = false);
void stop(std::string_view emitter);  // live particles finish their life
void move(std::string_view emitter, float x, float y);
void cleanUp();  // every emitter, type and live particle

enum class Status { Absent, Stopped, Running };
Status status(std::string_view emitter);
int liveParticles();

}  // namespace particles
}  // namespace engine
