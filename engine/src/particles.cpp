// Particle effects. Each emitter is a custom node in its parent's space; its
// particles live in a vector of plain values and are drawn by that node, so
// moving the parent moves them. Emission follows the schedule of the
// emitter's attachments on the engine's clock, and every particle's state is
// a function of its age, so a headless run reproduces a windowed one.

#include "engine/particles.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "particles_internal.h"
#include "runtime.h"

namespace engine::detail {

namespace {

constexpr double kEps = 1e-6;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
// A guard against a runaway schedule, far above what any effect needs.
constexpr std::size_t kMaxParticlesPerEmitter = 4096;

struct TypeSlot {
    std::string name;
    ParticleType type;
};

struct Attachment {
    std::shared_ptr<TypeSlot> type;
    double rate = 0;  // per second
    double durationMs = 0, delayMs = 0;
    long quota = 0;         // particles per pass
    double passStart = 0;   // ms after the start at which its current pass began
    long emitted = 0;       // in the current pass

    // Particle k of the pass is born at this many ms after the start.
    double birthOffset(long k) const { return passStart + delayMs + static_cast<double>(k) * 1000.0 / rate; }
};

struct Particle {
    const TypeSlot* type = nullptr;
    double birthMs = 0;
    float x0 = 0, y0 = 0;  // birth point in the parent's space
    float dx = 0, dy = 1;  // unit direction of travel at birth
    float speed0 = 0, rot0 = 0, opacity0 = 1, scale0 = 1;
    // The state at the last update, for drawing.
    float x = 0, y = 0, rot = 0, opacity = 1, scale = 1;
    float r = 255, g = 255, b = 255;
    float r0 = 255, g0 = 255, b0 = 255;  // the colour at birth
};

struct Emitter {
    std::string name;
    int owner = 0;
    std::shared_ptr<Node> node;
    std::weak_ptr<Node> group;  // what it was made in: a scene's view, or a group of the scene's own
    float x = 0, y = 0, heading = 0;
    bool loop = false;
    std::vector<Attachment> attachments;
    std::vector<Particle> particles;
    bool running = false, singlePass = false;
    bool detached = false;  // its node went with its parent: the emitter is gone
    bool overflowLogged = false;
    double startMs = 0;
    double passMs = 0;  // the longest delay + duration of its attachments
};

// The particles of emitters made on a scene's view are drawn above all the
// scene's pictures, whatever the order they were made in: in a layer that
// stays the view's topmost child, and so still beneath all that is drawn
// above the view (a later scene's view, the global objects).
Node& particleLayerOf(Node& view) {
    if (!view.children.empty() && view.children.back()->particleLayer) return *view.children.back();
    auto layer = std::make_shared<Node>();
    layer->name = "particles";
    layer->particleLayer = true;
    Node& made = *layer;
    addChild(view, std::move(layer));
    return made;
}

double unit(std::mt19937& rng) { return static_cast<double>(rng()) * (1.0 / 4294967296.0); }

long quotaOf(double rate, double durationMs) {
    if (rate <= 0) return 0;
    // A zero duration still gives the one particle born at the start.
    if (durationMs <= 0) return 1;
    return std::max(1L, static_cast<long>(std::ceil(rate * durationMs / 1000.0 - 1e-9)));
}

// Everything a particle shows follows from its age, so the result does not
// depend on how the frames fell.
void evaluate(Particle& p, double ageMs) {
    const ParticleType& t = p.type->type;
    const float a = static_cast<float>(ageMs / 1000.0);

    // Travel along the start direction; a speed change that opposes the speed
    // brings the particle to rest rather than sending it back.
    const float v0 = p.speed0, c = t.speedChange;
    float dist, v;
    if (c != 0 && v0 != 0 && (c > 0) != (v0 > 0) && a > -v0 / c) {
        const float ts = -v0 / c;
        dist = v0 * ts + 0.5f * c * ts * ts;
        v = 0;
    } else {
        dist = v0 * a + 0.5f * c * a * a;
        v = v0 + c * a;
    }
    const float g = t.weight * kParticleGravity;
    p.x = p.x0 + p.dx * dist;
    p.y = p.y0 + p.dy * dist + 0.5f * g * a * a;

    if (t.facesTravel) {
        const float vx = p.dx * v, vy = p.dy * v + g * a;
        p.rot = (vx != 0 || vy != 0) ? std::atan2(vx, -vy) * kRadToDeg : std::atan2(p.dx, -p.dy) * kRadToDeg;
    } else {
        p.rot = p.rot0 + t.rotationChange * a;
    }

    const float fadeAt = static_cast<float>(t.fadeOutDelayMs / 1000.0);
    if (a <= fadeAt) {
        p.opacity = std::clamp(p.opacity0 + t.fadeInSpeed * a, 0.0f, 1.0f);
    } else {
        const float top = std::clamp(p.opacity0 + t.fadeInSpeed * fadeAt, 0.0f, 1.0f);
        p.opacity = std::clamp(top + t.fadeOutSpeed * (a - fadeAt), 0.0f, 1.0f);
    }

    const float scaleAt = static_cast<float>(t.scaleOutDelayMs / 1000.0);
    const float s = p.scale0 + t.scaleInSpeed * std::min(a, scaleAt) + t.scaleOutSpeed * std::max(0.0f, a - scaleAt) +
                    t.scaleChange * a;
    p.scale = std::max(0.0f, s);

    p.r = std::clamp(p.r0 + t.colorChange[0] * a, 0.0f, 255.0f);
    p.g = std::clamp(p.g0 + t.colorChange[1] * a, 0.0f, 255.0f);
    p.b = std::clamp(p.b0 + t.colorChange[2] * a, 0.0f, 255.0f);
}

void drawParticles(const Emitter& e, Painter& painter, const Affine& world, float alpha) {
    for (const Particle& p : e.particles) {
        const ParticleType& t = p.type->type;
        const Affine m = Affine::local(p.x, p.y, p.rot, p.scale, p.scale).then(world);
        const float px = t.hasPivot ? t.pivotX : t.width / 2, py = t.hasPivot ? t.pivotY : t.height / 2;
        painter.image(t.image, t.width, t.height, m, alpha * p.opacity, t.additive,
                      Color{p.r / 255.0f, p.g / 255.0f, p.b / 255.0f}, px, py);
    }
}

class ParticleSystem {
public:
    explicit ParticleSystem(Runtime& rt) : rt_(rt) {
        rt_.frameHooks.push_back([this] { update(); });
        rt_.sceneDestroyedHooks.push_back([this](int sceneId) { sceneDestroyed(sceneId); });
    }

    ~ParticleSystem() {
        for (auto& [name, e] : emitters_) unhook(*e);
    }

    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    void defineType(std::string name, ParticleType type) {
        auto& slot = types_[name];
        if (!slot) {
            slot = std::make_shared<TypeSlot>();
            slot->name = std::move(name);
        }
        // In place, so emitters that carry the type take the new values.
        slot->type = std::move(type);
    }

    void setStartColor(std::string_view name, float r, float g, float b) {
        auto it = types_.find(std::string(name));
        if (it == types_.end() || !it->second) {
            log("particles: no particle type \"" + std::string(name) + "\"");
            return;
        }
        it->second->type.color[0] = r;
        it->second->type.color[1] = g;
        it->second->type.color[2] = b;
    }

    void createEmitter(std::string name, Object parent, float x, float y, float heading, bool loop) {
        Node* host = parent.node();
        if (host && !parent.alive()) {
            log("particles: emitter \"" + name + "\" not created: its parent was removed");
            return;
        }
        if (!host) host = rt_.stage.get();
        Node* group = host;
        if (host->sceneId) host = &particleLayerOf(*host);
        if (auto it = emitters_.find(name); it != emitters_.end()) {
            if (!it->second->detached) log("particles: emitter \"" + name + "\" already exists; replaced");
            unhook(*it->second);
            emitters_.erase(it);
        }
        auto e = std::make_shared<Emitter>();
        e->name = name;
        e->owner = rt_.scope;
        e->x = x;
        e->y = y;
        e->heading = heading;
        e->loop = loop;
        e->group = group->weak_from_this();
        e->particles.reserve(16);

        // The node itself stays at the parent's origin: particles are kept in
        // the parent's space, and the emitter's point is ours alone.
        auto node = std::make_shared<Node>();
        node->kind = NodeKind::Custom;
        node->name = "emitter:" + name;
        std::weak_ptr<Emitter> weak = e;
        node->customDraw = [weak](Painter& painter, const Affine& world, float alpha) {
            if (auto em = weak.lock()) drawParticles(*em, painter, world, alpha);
        };
        node->onRemoved = [weak] {
            if (auto em = weak.lock()) {
                em->detached = true;
                em->running = false;
                em->particles.clear();
                em->node.reset();
            }
        };
        e->node = node;
        addChild(*host, std::move(node));
        emitters_.emplace(std::move(name), std::move(e));
    }

    void attach(std::string_view emitter, std::string_view type, float ratePerSecond, double durationMs,
                double delayMs) {
        Emitter* e = find(emitter, "attach");
        if (!e) return;
        auto t = types_.find(type);
        if (t == types_.end()) {
            log("particles: unknown particle type \"" + std::string(type) + "\" (attach to \"" + e->name + "\")");
            return;
        }
        Attachment a;
        a.type = t->second;
        a.rate = std::max(0.0f, ratePerSecond);
        a.durationMs = std::max(0.0, durationMs);
        a.delayMs = std::max(0.0, delayMs);
        a.quota = quotaOf(a.rate, a.durationMs);
        if (e->running) {
            // Joins the pass under way, from now on.
            const double elapsed = rt_.now() - e->startMs;
            for (const auto& other : e->attachments) a.passStart = std::max(a.passStart, other.passStart);
            while (a.emitted < a.quota && a.birthOffset(a.emitted) < elapsed - kEps) ++a.emitted;
        }
        e->passMs = std::max(e->passMs, a.delayMs + a.durationMs);
        e->attachments.push_back(std::move(a));
        if (e->running) reserveFor(*e);
    }

    void start(std::string_view emitter, bool singlePass) {
        Emitter* e = find(emitter, "start");
        if (!e) return;
        const double t = rt_.now();
        if (e->running) emit(*e, t - e->startMs);  // what was due before the restart still comes out
        e->running = true;
        e->singlePass = singlePass || !e->loop;
        e->startMs = t;
        e->passMs = 0;
        for (auto& a : e->attachments) {
            a.passStart = 0;
            a.emitted = 0;
            e->passMs = std::max(e->passMs, a.delayMs + a.durationMs);
        }
        // A schedule of no length cannot repeat.
        if (e->passMs <= 0) e->singlePass = true;
        reserveFor(*e);
    }

    void stop(std::string_view emitter) {
        Emitter* e = find(emitter, "stop");
        if (!e || !e->running) return;
        emit(*e, rt_.now() - e->startMs);
        e->running = false;
    }

    void move(std::string_view emitter, float x, float y) {
        Emitter* e = find(emitter, "move");
        if (!e) return;
        e->x = x;
        e->y = y;
    }

    void cleanUp() {
        for (auto& [name, e] : emitters_) unhook(*e);
        emitters_.clear();
        types_.clear();
    }

    particles::Status status(std::string_view emitter) const {
        const Emitter* e = lookup(emitter);
        if (!e) return particles::Status::Absent;
        return e->running ? particles::Status::Running : particles::Status::Stopped;
    }

    int liveParticles() const {
        std::size_t n = 0;
        for (const auto& [name, e] : emitters_)
            if (!e->detached) n += e->particles.size();
        return static_cast<int>(n);
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [name, e] : emitters_)
            if (!e->detached) out.push_back(name);
        return out;
    }

    const Emitter* lookup(std::string_view name) const {
        auto it = emitters_.find(name);
        return (it == emitters_.end() || it->second->detached) ? nullptr : it->second.get();
    }

private:
    Emitter* find(std::string_view name, const char* op) {
        auto it = emitters_.find(name);
        if (it == emitters_.end() || it->second->detached) {
            log("particles: unknown emitter \"" + std::string(name) + "\" (" + op + ")");
            return nullptr;
        }
        return it->second.get();
    }

    // Takes the emitter's node out of the tree without it calling back.
    static void unhook(Emitter& e) {
        e.detached = true;
        e.running = false;
        e.particles.clear();
        if (auto node = std::move(e.node)) {
            node->onRemoved = nullptr;
            node->customDraw = nullptr;
            removeNode(*node);
        }
    }

    void sceneDestroyed(int sceneId) {
        for (auto it = emitters_.begin(); it != emitters_.end();) {
            if (it->second->owner == sceneId) {
                unhook(*it->second);
                it = emitters_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void reserveFor(Emitter& e) {
        // Room for what the schedule keeps alive at once, so emission does not
        // grow the vector frame after frame.
        double need = 0;
        for (const auto& a : e.attachments) {
            double live = a.rate * a.type->type.lifeMs / 1000.0 + 2;
            if (e.singlePass) live = std::min(live, static_cast<double>(a.quota));
            need += live;
        }
        need = std::min(need, static_cast<double>(kMaxParticlesPerEmitter));
        if (need > static_cast<double>(e.particles.capacity())) e.particles.reserve(static_cast<std::size_t>(need));
    }

    // Emits every particle due before `limit` ms after the start.
    void emit(Emitter& e, double limit) {
        for (auto& a : e.attachments) {
            if (a.quota <= 0) continue;
            for (;;) {
                while (a.emitted < a.quota) {
                    const double b = a.birthOffset(a.emitted);
                    if (b >= limit - kEps) break;
                    spawn(e, a, e.startMs + b);
                    ++a.emitted;
                }
                if (a.emitted < a.quota || e.singlePass) break;
                a.passStart += e.passMs;
                a.emitted = 0;
            }
        }
    }

    bool passDone(const Emitter& e, double elapsed) const {
        if (elapsed < e.passMs - kEps) return false;
        for (const auto& a : e.attachments)
            if (a.emitted < a.quota) return false;
        return true;
    }

    void spawn(Emitter& e, const Attachment& a, double birthMs) {
        if (e.particles.size() >= kMaxParticlesPerEmitter) {
            if (!e.overflowLogged) log("particles: emitter \"" + e.name + "\" holds too many particles; dropping");
            e.overflowLogged = true;
            return;
        }
        const ParticleType& t = a.type->type;
        std::mt19937& rng = rt_.rng;
        // Always the same draws in the same order, so a seed gives one run.
        const float u0 = static_cast<float>(unit(rng)), u1 = static_cast<float>(unit(rng)),
                    u2 = static_cast<float>(unit(rng)), u3 = static_cast<float>(unit(rng)),
                    u4 = static_cast<float>(unit(rng)), u5 = static_cast<float>(unit(rng));

        Particle p;
        p.type = a.type.get();
        p.birthMs = birthMs;
        const float h = e.heading * kDegToRad;
        float ox = 0, oy = 0;
        switch (t.shape) {
            case EmissionShape::Point: break;
            case EmissionShape::Line: {
                // Across the heading, centred on the emitter's point.
                const float along = (u0 - 0.5f) * t.shapeExtent;
                ox = std::cos(h) * along;
                oy = std::sin(h) * along;
                break;
            }
            case EmissionShape::Ring: {
                const float phi = u0 * 2.0f * 3.14159265358979f;
                ox = std::cos(phi) * t.shapeExtent;
                oy = std::sin(phi) * t.shapeExtent;
                break;
            }
        }
        p.x0 = e.x + ox;
        p.y0 = e.y + oy;
        const float dir = (e.heading + t.directionSpread * (u1 - 0.5f)) * kDegToRad;
        p.dx = std::sin(dir);
        p.dy = -std::cos(dir);
        p.speed0 = t.speed + t.speedVariation * (2 * u2 - 1);
        p.rot0 = t.rotationSpread * (u3 - 0.5f) + (t.emitterRotation ? e.heading : 0.0f);
        p.opacity0 = std::clamp(t.opacity + t.opacityVariation * (2 * u4 - 1), 0.0f, 1.0f);
        p.scale0 = std::max(0.0f, t.scale + t.scaleVariation * (2 * u5 - 1));
        p.r0 = t.color[0];
        p.g0 = t.color[1];
        p.b0 = t.color[2];
        evaluate(p, rt_.now() - birthMs);
        e.particles.push_back(p);
    }

    void update() {
        const double t = rt_.now();
        std::erase_if(emitters_, [](const auto& kv) { return kv.second->detached; });
        for (auto& [name, e] : emitters_) update(*e, t);
    }

    void update(Emitter& e, double t) {
        if (e.running) {
            const double elapsed = t - e.startMs;
            emit(e, elapsed);
            if (e.singlePass && passDone(e, elapsed)) e.running = false;
        }
        if (e.particles.empty()) return;

        Affine world;
        bool haveWorld = false;
        std::size_t kept = 0;
        const std::size_t n = e.particles.size();
        for (std::size_t i = 0; i < n; ++i) {
            Particle& p = e.particles[i];
            const ParticleType& type = p.type->type;
            const double age = t - p.birthMs;
            if (age >= type.lifeMs - kEps) continue;
            evaluate(p, age);
            if (type.removeOffScreen) {
                if (!haveWorld) {
                    world = e.node ? e.node->worldTransform() : Affine{};
                    haveWorld = true;
                }
                float sx, sy;
                world.apply(p.x, p.y, sx, sy);
                if (sx < 0 || sx > kScreenWidth || sy < 0 || sy > kScreenHeight) continue;
            }
            if (kept != i) e.particles[kept] = p;
            ++kept;
        }
        e.particles.resize(kept);
    }

    Runtime& rt_;
    std::map<std::string, std::shared_ptr<TypeSlot>, std::less<>> types_;
    std::map<std::string, std::shared_ptr<Emitter>, std::less<>> emitters_;
};

ParticleSystem* particleSystem(const char* op) {
    Runtime* rt = Runtime::maybe();
    if (!rt) {
        log(std::string("particles: ") + op + " before the engine started");
        return nullptr;
    }
    return &rt->subsystem<ParticleSystem>();
}

ParticleSystem* existingSystem() {
    Runtime* rt = Runtime::maybe();
    return rt ? &rt->subsystem<ParticleSystem>() : nullptr;
}

}  // namespace

std::vector<ParticleInfo> particlesOf(std::string_view emitter) {
    std::vector<ParticleInfo> out;
    ParticleSystem* s = existingSystem();
    const Emitter* e = s ? s->lookup(emitter) : nullptr;
    if (!e) return out;
    const double t = Runtime::get().now();
    for (const Particle& p : e->particles) {
        ParticleInfo i;
        i.type = p.type->name;
        i.x = p.x;
        i.y = p.y;
        i.rotation = p.rot;
        i.opacity = p.opacity;
        i.scale = p.scale;
        i.tint = Color{p.r / 255.0f, p.g / 255.0f, p.b / 255.0f};
        i.ageMs = t - p.birthMs;
        out.push_back(std::move(i));
    }
    return out;
}

std::shared_ptr<Node> emitterNode(std::string_view emitter) {
    ParticleSystem* s = existingSystem();
    const Emitter* e = s ? s->lookup(emitter) : nullptr;
    return e ? e->node : nullptr;
}

std::shared_ptr<Node> emitterGroup(std::string_view emitter) {
    ParticleSystem* s = existingSystem();
    const Emitter* e = s ? s->lookup(emitter) : nullptr;
    return e ? e->group.lock() : nullptr;
}

std::vector<std::string> emitterNames() {
    ParticleSystem* s = existingSystem();
    return s ? s->names() : std::vector<std::string>{};
}

}  // namespace engine::detail

namespace engine::particles {

using detail::particleSystem;

void defineType(std::string name, ParticleType type) {
    if (auto* s = particleSystem("defineType")) s->defineType(std::move(name), std::move(type));
}

void setStartColor(std::string_view type, float r, float g, float b) {
    if (auto* s = particleSystem("setStartColor")) s->setStartColor(type, r, g, b);
}

void createEmitter(std::string name, Object parent, float x, float y, float heading, bool loop) {
    if (auto* s = particleSystem("createEmitter"))
        s->createEmitter(std::move(name), std::move(parent), x, y, heading, loop);
}

void attach(std::string_view emitter, std::string_view type, float ratePerSecond, double durationMs,
            double delayMs) {
    if (auto* s = particleSystem("attach")) s->attach(emitter, type, ratePerSecond, durationMs, delayMs);
}

void start(std::string_view emitter, bool singlePass) {
    if (auto* s = particleSystem("start")) s->start(emitter, singlePass);
}

void stop(std::string_view emitter) {
    if (auto* s = particleSystem("stop")) s->stop(emitter);
}

void move(std::string_view emitter, float x, float y) {
    if (auto* s = particleSystem("move")) s->move(emitter, x, y);
}

void cleanUp() {
    if (auto* s = particleSystem("cleanUp")) s->cleanUp();
}

Status status(std::string_view emitter) {
    auto* s = detail::existingSystem();
    return s ? s->status(emitter) : Status::Absent;
}

int liveParticles() {
    auto* s = detail::existingSystem();
    return s ? s->liveParticles() : 0;
}

}  // namespace engine::particles
