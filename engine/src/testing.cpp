// The headless engine used by unit tests.

#include "engine/testing.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>

#include "app_internal.h"
#include "particles_internal.h"
#include "runtime.h"

namespace engine::testing {

namespace {

ScreenRect worldRect(const detail::Affine& m, float x0, float y0, float x1, float y1) {
    const detail::ClipRect r = detail::screenBounds(m, {x0, y0, x1, y1});
    return {r.x0, r.y0, r.x1, r.y1};
}

// Where the particles of one emitter are drawn, as the renderer is told.
class ParticlePainter : public detail::Painter {
public:
    // The emitter name and the output list are held by reference, so both must outlive the
    // painter. That holds in collect, which makes one on the stack for a single customDraw call.
    ParticlePainter(const std::string& emitter, Object group, std::size_t drawnAfter, std::vector<ShownParticle>& out)
        : emitter_(emitter), group_(std::move(group)), drawnAfter_(drawnAfter), out_(out) {}
    void image(const std::string&, float w, float h, const detail::Affine& world, float alpha, bool, Color, float pivotX,
               float pivotY) override {
        ShownParticle p{emitter_, group_, 0, 0, alpha, drawnAfter_};
        // This is the image's centre measured from its pivot: a 10 by 20 image with pivot (5, 10)
        // gives (0, 0), while pivot (0, 0) gives (5, 10).
        world.apply(w / 2 - pivotX, h / 2 - pivotY, p.x, p.y);
        out_.push_back(std::move(p));
    }

private:
    const std::string& emitter_;
    Object group_;
    std::size_t drawnAfter_;
    std::vector<ShownParticle>& out_;
};

struct Particles {
    // Nodes are looked up by address alone; the map does not keep them alive.
    std::map<const detail::Node*, std::string> emitters;  // by their node
    std::vector<ShownParticle> shown;
};

// Walks the tree depth first, a parent before its children, so the order of `out` is the order of
// the walk. Alpha multiplies on the way down: 0.5 under 0.5 gives 0.25. Without `particles`,
// custom nodes add nothing.
void collect(const detail::Node& n, const detail::Affine& parentWorld, float parentAlpha, bool masked,
             const std::vector<detail::ClipRect>& texts, std::vector<ShownObject>& out, Particles* particles = nullptr) {
    // A dead, hidden or fully transparent node ends the walk here, and its children are skipped
    // with it.
    if (!n.alive || !n.visible) return;
    const float alpha = parentAlpha * n.alpha;
    if (alpha <= 0) return;
    if (n.kind == detail::NodeKind::Custom && particles && n.customDraw) {
        auto it = particles->emitters.find(&n);
        if (it == particles->emitters.end()) return;
        Object group(detail::emitterGroup(it->second));
        // out.size() counts the objects collected so far: with three already in the list, these
        // particles get 3 and come after objects 0 to 2.
        ParticlePainter painter(it->second, std::move(group), out.size(), particles->shown);
        // The node's own alpha is already in `alpha`, but its local transform is not applied: the
        // callback gets the parent's.
        n.customDraw(painter, parentWorld, alpha);
        return;
    }
    // Once a node has a mask, everything below it counts as masked too.
    masked = masked || n.mask.has_value();
    const detail::Affine world = n.localTransform().then(parentWorld);
    using detail::NodeKind;
    if (n.kind == NodeKind::Image || n.kind == NodeKind::Rect || n.kind == NodeKind::Text) {
        ShownObject o;
        o.object = Object(std::const_pointer_cast<detail::Node>(n.shared_from_this()));
        o.alpha = alpha;
        o.masked = masked;
        float x0, y0, x1, y1;
        n.contentRect(x0, y0, x1, y1);
        o.box = worldRect(world, x0, y0, x1, y1);
        o.area = o.box;
        if (n.kind == NodeKind::Text) {
            o.kind = ShownObject::Kind::text;
            const detail::ClipRect ink = detail::textInk(n);
            o.area = worldRect(world, ink.x0, ink.y0, ink.x1, ink.y1);
        } else if (n.kind == NodeKind::Image) {
            o.kind = ShownObject::Kind::image;
            const auto corner = detail::placeholderCorner(n.file, {x0, y0, x1, y1}, world, texts);
            const detail::ClipRect tab = detail::placeholderTab(n.file, x1 - x0, y1 - y0, corner);
            // The tab is relative to the image's top left corner, hence the added x0 and y0. A tab
            // of no width leaves the label at its default.
            if (tab.x1 > tab.x0) o.placeholderLabel = worldRect(world, x0 + tab.x0, y0 + tab.y0, x0 + tab.x1, y0 + tab.y1);
        } else {
            o.kind = ShownObject::Kind::rect;
        }
        out.push_back(std::move(o));
    }
    if (n.kind == NodeKind::Group)
        for (const auto& ch : n.children) collect(*ch, world, alpha, masked, texts, out, particles);
}

}  // namespace

// Unlike shownObjects, this also returns hidden and transparent texts, and it goes into the
// children of nodes of any kind.
std::vector<Object> textObjects() {
    std::vector<Object> out;
    std::function<void(const detail::Node&)> walk = [&](const detail::Node& n) {
        if (!n.alive) return;
        if (n.kind == detail::NodeKind::Text) out.emplace_back(std::const_pointer_cast<detail::Node>(n.shared_from_this()));
        for (const auto& ch : n.children) walk(*ch);
    };
    if (auto* rt = detail::Runtime::maybe()) walk(*rt->stage);
    return out;
}

std::vector<ShownObject> shownObjects() {
    std::vector<ShownObject> out;
    if (auto* rt = detail::Runtime::maybe()) {
        std::vector<detail::ClipRect> texts;
        // Gathered for the whole stage before the walk, because an image may be visited before a
        // text that matters to its placeholder label.
        detail::shownTextAreas(*rt->stage, texts);
        collect(*rt->stage, detail::Affine{}, 1.0f, false, texts, out);
    }
    return out;
}

std::vector<ShownParticle> shownParticles() {
    Particles particles;
    for (const std::string& name : detail::emitterNames())
        if (auto node = detail::emitterNode(name)) particles.emitters.emplace(node.get(), name);
    // Needed just for its size during the walk, which places the particles among the objects; it
    // is then thrown away, so the empty text list does no harm.
    std::vector<ShownObject> objects;
    const std::vector<detail::ClipRect> noTexts;
    if (auto* rt = detail::Runtime::maybe()) collect(*rt->stage, detail::Affine{}, 1.0f, false, noTexts, objects, &particles);
    return std::move(particles.shown);
}

std::vector<std::string> emitterNames() { return detail::emitterNames(); }

struct HeadlessEngine::Impl {
    // Stays empty when the caller supplied a store folder, which tells the destructor to leave
    // that folder alone.
    std::filesystem::path ownDir;
    std::unique_ptr<detail::Runtime> rt;
};

HeadlessEngine::HeadlessEngine(Options o) : impl_(std::make_unique<Impl>()) {
    // Shared by the engines of one process, while the process id separates processes: the first in
    // process 812 gets "engine-test-812-0".
    static std::atomic<int> counter{0};
    detail::Runtime::Options ro;
    ro.headless = true;
    ro.seed = o.seed;
    if (o.storeDir.empty()) {
        impl_->ownDir = std::filesystem::temp_directory_path() /
                        ("engine-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so an old folder may bear this name; its saves must not leak
        // into this run.
        std::filesystem::remove_all(impl_->ownDir);
        std::filesystem::create_directories(impl_->ownDir);
        ro.storeDir = impl_->ownDir;
    } else {
        ro.storeDir = o.storeDir;
    }
    ro.assetsDir = o.assetsDir.empty() ? ro.storeDir / "no-art" : o.assetsDir;
    ro.device.platform = "Linux";
    ro.device.model = o.model;
    ro.device.pixelHeight = o.pixelHeight;
    ro.device.languages = o.languages;
    impl_->rt = std::make_unique<detail::Runtime>(ro);
}

HeadlessEngine::~HeadlessEngine() {
    // The runtime goes first, so that it is finished with the folder before the folder is removed.
    // Removal errors are swallowed, since a destructor must not throw.
    impl_->rt.reset();
    if (!impl_->ownDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(impl_->ownDir, ec);
    }
}

// Rounds up to whole frames: at 60 per second, 100 ms is 6 frames and 101 ms (6.06) is 7. The tiny
// subtraction stops a rounding error just above a whole number from costing an extra frame.
void HeadlessEngine::wait(double ms) {
    frames(static_cast<int>(std::ceil(ms * kFramesPerSecond / 1000.0 - 1e-9)));
}

void HeadlessEngine::frames(int n) {
    for (int i = 0; i < n; ++i) impl_->rt->step();
}

// No frame is stepped between the two touches, so both arrive before the next step.
void HeadlessEngine::tap(float x, float y) {
    down(x, y);
    up(x, y);
}

void HeadlessEngine::down(float x, float y, int id) {
    detail::deliverTouch(*impl_->rt, TouchEvent{TouchPhase::Began, x, y, x, y, id});
}
void HeadlessEngine::move(float x, float y, int id) {
    detail::deliverTouch(*impl_->rt, TouchEvent{TouchPhase::Moved, x, y, x, y, id});
}
void HeadlessEngine::up(float x, float y, int id) {
    detail::deliverTouch(*impl_->rt, TouchEvent{TouchPhase::Ended, x, y, x, y, id});
}

void HeadlessEngine::systemEvent(SystemEvent e) { impl_->rt->sendSystemEvent(e); }

// The reference points into the runtime: copy the list to keep it beyond this engine.
const std::vector<std::string>& HeadlessEngine::openedUrls() const { return impl_->rt->openedUrls; }

const std::filesystem::path& HeadlessEngine::storeDir() const { return impl_->rt->opts.storeDir; }

}  // namespace engine::testing
