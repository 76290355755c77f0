// The run-time core: the object tree, the clock with its timers, transitions
// and frame listeners, and scene ownership of deferred work.

#include "runtime.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace engine::detail {

namespace {
// Set by the Runtime constructor and cleared by its destructor. While it is null, Runtime::get
// aborts and Runtime::maybe returns null.
Runtime* gRuntime = nullptr;
}

void log(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

// ---------------------------------------------------------------- transforms

Affine Affine::local(float x, float y, float rotDeg, float xs, float ys) {
    // Scale is applied first, then rotation, then the move to (x, y). Without rotation, b and c
    // keep the values of a fresh Affine and no sine or cosine is computed.
    Affine m;
    if (rotDeg == 0) {
        m.a = xs;
        m.d = ys;
    } else {
        // Degrees become radians here. With 90 degrees and scale 1, a is about 0 and b is 1, so
        // the point (1, 0) lands on (0, 1), straight down on the screen.
        const float r = rotDeg * 3.14159265358979f / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        // Screen y grows downwards, so a positive angle turns clockwise.
        m.a = cs * xs;
        m.b = sn * xs;
        m.c = -sn * ys;
        m.d = cs * ys;
    }
    m.tx = x;
    m.ty = y;
    return m;
}

// Applies this transform first and `p` second, so the order matters: a move by (10, 0) followed by
// a scale of 2 gives tx = 20, while the reverse gives 10.
Affine Affine::then(const Affine& p) const {
    Affine r;
    r.a = p.a * a + p.c * b;
    r.b = p.b * a + p.d * b;
    r.c = p.a * c + p.c * d;
    r.d = p.b * c + p.d * d;
    r.tx = p.a * tx + p.c * ty + p.tx;
    r.ty = p.b * tx + p.d * ty + p.ty;
    return r;
}

void Affine::apply(float x, float y, float& ox, float& oy) const {
    ox = a * x + c * y + tx;
    oy = b * x + d * y + ty;
}

// Returns false and leaves `out` untouched when the matrix flattens the plane, as a scale of 0
// does. `out` has to be a different object from this one, because a and tx are still read after
// out.a and out.tx are written.
bool Affine::invert(Affine& out) const {
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    const float id = 1.0f / det;
    out.a = d * id;
    out.b = -b * id;
    out.c = -c * id;
    out.d = a * id;
    // The inverse offset needs the inverted a, b, c and d, so those four come first.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

// Reads the angle off the transformed x axis, in the range -180 to 180. A horizontal flip shows up
// as a half turn: a = -1 with b = 0 gives 180.
float Affine::rotationDeg() const {
    return std::atan2(b, a) * 180.0f / 3.14159265358979f;
}

ClipRect ClipRect::intersect(const ClipRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

// The four corners are all transformed, because under rotation any of them can be the outermost. A
// 10 by 10 square turned by 45 degrees gets bounds about 14.1 wide.
ClipRect screenBounds(const Affine& world, const ClipRect& local) {
    const float px[4] = {local.x0, local.x1, local.x1, local.x0}, py[4] = {local.y0, local.y0, local.y1, local.y1};
    ClipRect r;
    for (int i = 0; i < 4; ++i) {
        float ox, oy;
        world.apply(px[i], py[i], ox, oy);
        // The first corner seeds the box. Starting from a zero rectangle would drag the screen
        // origin into the bounds.
        r = i == 0 ? ClipRect{ox, oy, ox, oy}
                   : ClipRect{std::min(r.x0, ox), std::min(r.y0, oy), std::max(r.x1, ox), std::max(r.y1, oy)};
    }
    return r;
}

// ---------------------------------------------------------------- nodes

float Node::contentWidth() const {
    // Unwrapped text ignores w and h and takes its size from the font. The measurement is cached
    // in textW and textH until a setter such as setText or setFontSize clears `measured`, so code
    // that changes the text or its size directly has to clear it too.
    if (kind == NodeKind::Text && !wrapped) {
        if (!measured) {
            measureText(text, fontSize, false, 0, textW, textH);
            measured = true;
        }
        return textW;
    }
    if (kind == NodeKind::Group) {
        float x0, y0, x1, y1;
        contentRect(x0, y0, x1, y1);
        return x1 - x0;
    }
    return w;
}

float Node::contentHeight() const {
    if (kind == NodeKind::Text && !wrapped) {
        // Called for its side effect: it fills textH along with textW when the cache is stale.
        contentWidth();
        return textH;
    }
    if (kind == NodeKind::Group) {
        float x0, y0, x1, y1;
        contentRect(x0, y0, x1, y1);
        return y1 - y0;
    }
    return h;
}

// Gives the bounds in the node's own space, before its position, scale and rotation. Outside
// groups and custom nodes the anchor shifts the box: a width of 100 with ax = 0.5 runs from -50 to
// 50.
void Node::contentRect(float& x0, float& y0, float& x1, float& y1) const {
    if (kind == NodeKind::Group || kind == NodeKind::Custom) {
        // A group's bounds are its children's, in its own space.
        bool any = false;
        // A group with nothing to count keeps this zero rectangle at its own origin.
        x0 = y0 = x1 = y1 = 0;
        for (const auto& ch : children) {
            // Custom children and particle layers do not add to the bounds. Hidden children do,
            // since visibility is not looked at, and an empty child group still adds the point
            // where it stands.
            if (ch->kind == NodeKind::Custom || ch->particleLayer) continue;
            float cx0, cy0, cx1, cy1;
            ch->contentRect(cx0, cy0, cx1, cy1);
            const Affine m = ch->localTransform();
            // The child's box is mapped corner by corner into this node's space, as the child may
            // be rotated or flipped.
            const float px[4] = {cx0, cx1, cx1, cx0}, py[4] = {cy0, cy0, cy1, cy1};
            for (int i = 0; i < 4; ++i) {
                float ox, oy;
                m.apply(px[i], py[i], ox, oy);
                if (!any) {
                    x0 = x1 = ox;
                    y0 = y1 = oy;
                    any = true;
                } else {
                    x0 = std::min(x0, ox);
                    x1 = std::max(x1, ox);
                    y0 = std::min(y0, oy);
                    y1 = std::max(y1, oy);
                }
            }
        }
        return;
    }
    const float cw = contentWidth(), chh = contentHeight();
    x0 = -ax * cw;
    y0 = -ay * chh;
    x1 = x0 + cw;
    y1 = y0 + chh;
}

// Walks from the node up to the root, appending each ancestor's transform after the ones below it.
// Nothing is cached, so a moved ancestor takes effect at the next call and the cost grows with
// depth.
Affine Node::worldTransform() const {
    Affine m = localTransform();
    for (const Node* p = parent; p; p = p->parent) m = m.then(p->localTransform());
    return m;
}

// The nearest node with a scene id wins, starting with this one. 0 means that no scene owns the
// object.
int Node::owningScene() const {
    for (const Node* p = this; p; p = p->parent)
        if (p->sceneId) return p->sceneId;
    return 0;
}

namespace {
// Marks the subtree dead from the top down. A node's onRemoved runs when the node is already dead
// but its children are still in place and alive. Dropping the listeners also releases whatever
// they captured.
void killTree(Node& n) {
    n.alive = false;
    n.listener = nullptr;
    n.customDraw = nullptr;
    // The handler is moved out before the call, so it runs at most once and may change the field
    // it came from.
    if (auto fn = std::move(n.onRemoved)) {
        n.onRemoved = nullptr;
        fn();
    }
    for (auto& ch : n.children) {
        killTree(*ch);
        // Someone may still hold a handle to the child, and its raw parent pointer would dangle
        // once the parent is freed.
        ch->parent = nullptr;
    }
    n.children.clear();
}
}  // namespace

void removeNode(Node& n) {
    // A repeated removal ends here, including one made from the node's own onRemoved handler.
    if (!n.alive) return;
    // Keep the node itself alive while we unlink it from its parent.
    std::shared_ptr<Node> keep;
    if (Node* p = n.parent) {
        auto it = std::find_if(p->children.begin(), p->children.end(),
                               [&](const std::shared_ptr<Node>& c) { return c.get() == &n; });
        if (it != p->children.end()) {
            keep = *it;
            p->children.erase(it);
        }
    }
    n.parent = nullptr;
    killTree(n);
}

// The parent's list owns the child, and the child points back with a raw pointer. The child is not
// unlinked from an earlier parent, so it should have none.
void addChild(Node& parent, std::shared_ptr<Node> child) {
    child->parent = &parent;
    // Beneath the particle layer, which stays on top of what comes after it.
    auto at = parent.children.end();
    // Only the last child is checked, which is enough as long as the particle layer is kept at the
    // end. A particle layer itself is appended as usual.
    if (!child->particleLayer && !parent.children.empty() && parent.children.back()->particleLayer) --at;
    parent.children.insert(at, std::move(child));
}

// ---------------------------------------------------------------- runtime

Runtime::Runtime(Options o) : opts(std::move(o)), rng(opts.seed) {
    gRuntime = this;
    // The stage is the root of the tree and the scene layer is its first child. Objects made
    // without a parent go onto the stage after it.
    stage = std::make_shared<Node>();
    stage->name = "stage";
    sceneLayer = std::make_shared<Node>();
    sceneLayer->name = "scenes";
    addChild(*stage, sceneLayer);
}

Runtime::~Runtime() {
    // Scenes first, so their destroy handlers still find the engine.
    // destroyScene moves records out of liveScenes, so walk a copy.
    std::vector<SceneRecord*> live;
    for (auto& rec : liveScenes) live.push_back(rec.get());
    for (auto* rec : live)
        if (!rec->destroyed) destroyScene(rec);
    liveScenes.clear();
    currentRec = overlayRec = creatingRec = nullptr;
    graveyard.clear();
    timers.clear();
    transitions.clear();
    frameJobs.clear();
    named.clear();
    systemListener = nullptr;
    // Runs the onRemoved handlers left in the tree, while gRuntime still points here and the
    // subsystems and stores have not been torn down.
    removeNode(*stage);
    frameHooks.clear();
    sceneDestroyedHooks.clear();
    // Subsystems go in reverse order of creation.
    while (!subsystemOrder_.empty()) {
        subsystemOrder_.pop_back();
    }
    subsystems_.clear();
    stores.clear();
    // If a later Runtime has taken the pointer over, it is left alone.
    if (gRuntime == this) gRuntime = nullptr;
}

Runtime& Runtime::get() {
    if (!gRuntime) {
        std::fprintf(stderr, "engine used before it started\n");
        std::abort();
    }
    return *gRuntime;
}

Runtime* Runtime::maybe() { return gRuntime; }

// `scope` names the scene that owns whatever `fn` starts: timers, transitions and frame listeners
// copy it when they are created. Restoring the saved value lets calls nest and brings the scope
// back to 0 between handlers, which collectGarbage waits for.
void Runtime::runAs(int sceneId, const std::function<void()>& fn) {
    const int saved = scope;
    scope = sceneId;
    fn();
    scope = saved;
}

// Nothing is erased from the lists here. step drops finished jobs itself, so a scene can be
// destroyed from a handler while step is walking them.
void Runtime::cancelOwnedBy(int sceneId) {
    for (auto& t : timers)
        if (t->owner == sceneId) t->cancel();
    for (auto& t : transitions)
        if (t->owner == sceneId) t->cancel();
    for (auto& f : frameJobs)
        if (f->owner == sceneId) f->cancel();
    for (auto& hook : sceneDestroyedHooks) hook(sceneId);
}

namespace {
// Width and height are the content size, so a transition on unwrapped text starts from its
// measured width rather than from w.
float readProp(const Node& n, Prop p) {
    switch (p) {
        case Prop::X: return n.x;
        case Prop::Y: return n.y;
        case Prop::Alpha: return n.alpha;
        case Prop::Width: return n.contentWidth();
        case Prop::Height: return n.contentHeight();
        case Prop::XScale: return n.xs;
        case Prop::YScale: return n.ys;
        case Prop::Rotation: return n.rot;
    }
    return 0;
}
}  // namespace

// A new width or height raises `version`, as setSize does, while position, scale, rotation and
// alpha leave it alone. Alpha is clamped to 0..1.
void writeProp(Node& n, Prop p, float v) {
    switch (p) {
        case Prop::X: n.x = v; break;
        case Prop::Y: n.y = v; break;
        case Prop::Alpha: n.alpha = std::clamp(v, 0.0f, 1.0f); break;
        case Prop::Width: n.w = v; ++n.version; break;
        case Prop::Height: n.h = v; ++n.version; break;
        case Prop::XScale: n.xs = v; break;
        case Prop::YScale: n.ys = v; break;
        case Prop::Rotation: n.rot = v; break;
    }
}

// Advances one frame: transitions, then timers, then frame listeners, then the frame hooks. The
// time is read once, so the transitions and timers of a step are judged against the same moment.
void Runtime::step() {
    ++frame;
    const double t = now();
    // Absorbs rounding in the clock: a timer due at 100 still fires when the time reads
    // 99.9999999, instead of slipping a whole frame.
    constexpr double kEps = 1e-6;

    // Transitions first, in the order they started, completions after all
    // values are set: a fade and a timer that end together (a curtain and the
    // scene change it hides) end in that order.
    auto& finished = finishedScratch_;
    finished.clear();
    const std::size_t count = transitions.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto tr = transitions[i];
        if (tr->done) continue;
        auto target = tr->target.lock();
        if (!target || !target->alive) {
            tr->done = true;
            continue;
        }
        const double elapsed = t - tr->start - tr->tween.delay;
        // Still inside the delay. Started at 1000 with a delay of 100, the transition stays
        // untouched until 1100.
        if (elapsed < -kEps) continue;
        // Start values are read at the first active frame, not when the transition was created, so
        // a delayed transition picks up from wherever earlier ones left the object. `from` runs
        // parallel to `to`, index by index.
        if (!tr->begun) {
            tr->begun = true;
            tr->from.clear();
            for (auto& [p, v] : tr->to) tr->from.push_back(readProp(*target, p));
        }
        const double dur = tr->tween.time;
        // A duration of zero or less jumps straight to the end and also avoids a division by zero.
        const float k = dur <= 0 ? 1.0f : static_cast<float>(std::clamp(elapsed / dur, 0.0, 1.0));
        // With a time of 200 and 50 elapsed, k is 0.25. OutQuad turns that into 0.4375, so a value
        // going from 0 to 100 stands at 43.75.
        const float e = (k >= 1.0f) ? 1.0f : ease(tr->tween.easing, k);
        for (std::size_t j = 0; j < tr->to.size(); ++j) {
            const float from = tr->from[j], to = tr->to[j].second;
            // The last frame writes the target value itself, free of rounding from the
            // interpolation. When two transitions drive the same property, the one started later
            // overwrites the other.
            writeProp(*target, tr->to[j].first, k >= 1.0f ? to : from + (to - from) * e);
        }
        if (k >= 1.0f) {
            // Set before the completion runs, so the handle is no longer pending inside
            // onComplete.
            tr->done = true;
            finished.push_back(tr);
        }
    }
    for (auto& tr : finished) {
        // An earlier completion may have cancelled this one, left its scene or
        // removed its object: then it ends without completing, like the rest.
        if (tr->cancelled || !sceneAlive(tr->owner)) continue;
        if (auto target = tr->target.lock(); !target || !target->alive) continue;
        if (auto fn = std::move(tr->tween.onComplete)) {
            tr->tween.onComplete = nullptr;
            runAs(tr->owner, fn);
            // The scope is back to its earlier value here, so a scene that this completion left
            // can be freed before the next one runs.
            collectGarbage();
        }
    }
    finished.clear();
    std::erase_if(transitions, [](const auto& tr) { return tr->done; });

    // Timers due by now, by due time, then by start order. Timers started
    // while these run wait for the next frame.
    auto& due = dueScratch_;
    due.clear();
    // Due timers are copied to a separate list, because their handlers may start new timers and so
    // reallocate `timers`.
    for (auto& tm : timers)
        if (!tm->done && tm->due <= t + kEps) due.push_back(tm);
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        // A timer due at 50 runs before one due at 60 whichever was started first. Equal times
        // fall back to seq, since std::sort does not keep the order of equal elements.
        return a->due != b->due ? a->due < b->due : a->seq < b->seq;
    });
    for (auto& tm : due) {
        if (tm->done) continue;  // cancelled by an earlier one
        // Marked done before the call, so the handle is not pending in its own handler and the
        // timer cannot fire twice.
        tm->done = true;
        auto fn = std::move(tm->fn);
        tm->fn = nullptr;
        runAs(tm->owner, fn);
        collectGarbage();
    }
    due.clear();
    std::erase_if(timers, [](const auto& tm) { return tm->done; });

    // Frame listeners, in the order they were added.
    const std::size_t fcount = frameJobs.size();
    // The count is taken before the loop, so a listener added by another listener first runs in
    // the next frame. The job is held by a copied pointer, as an addition may reallocate the list.
    for (std::size_t i = 0; i < fcount && i < frameJobs.size(); ++i) {
        auto fj = frameJobs[i];
        if (fj->done) continue;
        auto fn = fj->fn;  // a copy: the listener may cancel itself
        runAs(fj->owner, fn);
    }
    std::erase_if(frameJobs, [](const auto& f) { return f->done; });

    for (std::size_t i = 0; i < frameHooks.size(); ++i) frameHooks[i]();
    // Frame listeners do not collect one by one as timers do. A scene left by one of them is freed
    // here.
    collectGarbage();
}

void Runtime::sendSystemEvent(SystemEvent e) {
    if (systemListener) {
        // A copy, so the listener may replace or clear itself while it runs. It runs with scope 0,
        // so what it starts belongs to no scene.
        auto fn = systemListener;
        runAs(0, [&] { fn(e); });
    }
    collectGarbage();
}

// Does nothing while a scene's handler is running or a scene is being created. The graveyard then
// simply waits for a later call, at the latest one at the end of a step outside those states.
void Runtime::collectGarbage() {
    // Destroyed scenes are freed only between handlers, so the code of a
    // scene that left itself returns into a live object.
    if (scope == 0 && !creatingRec) graveyard.clear();
}

}  // namespace engine::detail

// ------------------------------------------------------------------ public API

namespace engine {

using detail::Node;
using detail::NodeKind;
using detail::Runtime;


namespace {
Node* live(const std::shared_ptr<Node>& n) { return (n && n->alive) ? n.get() : nullptr; }

// An empty parent means the stage. A removed parent gives a dead node that belongs to no tree, so
// the makers below can fill in its fields without a null check and later setters do nothing.
std::shared_ptr<Node> makeNode(Object parent, NodeKind kind) {
    auto& rt = Runtime::get();
    auto n = std::make_shared<Node>();
    n->kind = kind;
    Node* p = parent.node();
    if (parent.alive() && p) {
        detail::addChild(*p, n);
    } else {
        if (p) {
            // Parent already removed: the new object is born removed.
            n->alive = false;
            return n;
        }
        detail::addChild(*rt.stage, n);
    }
    return n;
}
}  // namespace

bool Object::alive() const { return node_ && node_->alive; }

// Declares `n` and leaves the function when the handle is empty or its object was removed. Setters
// then do nothing and getters return a neutral value, which is 1 for scale and 0 for the other
// numbers.
#define NODE_OR(ret)            \
    Node* n = live(node_);      \
    if (!n) return ret

float Object::x() const { NODE_OR(0); return n->x; }
float Object::y() const { NODE_OR(0); return n->y; }
void Object::setX(float v) { NODE_OR(); n->x = v; }
void Object::setY(float v) { NODE_OR(); n->y = v; }
void Object::setPosition(float x, float y) { NODE_OR(); n->x = x; n->y = y; }
float Object::width() const { NODE_OR(0); return n->contentWidth(); }
float Object::height() const { NODE_OR(0); return n->contentHeight(); }
void Object::setSize(float w, float h) {
    NODE_OR();
    n->w = w;
    n->h = h;
    n->measured = false;
    ++n->version;
}
float Object::xScale() const { NODE_OR(1); return n->xs; }
float Object::yScale() const { NODE_OR(1); return n->ys; }
void Object::setScale(float xs, float ys) { NODE_OR(); n->xs = xs; n->ys = ys; }
float Object::rotation() const { NODE_OR(0); return n->rot; }
void Object::setRotation(float deg) { NODE_OR(); n->rot = deg; }
float Object::alpha() const { NODE_OR(0); return n->alpha; }
void Object::setAlpha(float a) { NODE_OR(); n->alpha = std::clamp(a, 0.0f, 1.0f); }
bool Object::visible() const { NODE_OR(false); return n->visible; }
void Object::setVisible(bool v) { NODE_OR(); n->visible = v; }
bool Object::hitTestable() const { NODE_OR(false); return n->hitTestable; }
void Object::setHitTestable(bool v) { NODE_OR(); n->hitTestable = v; }
void Object::setAnchor(float ax, float ay) { NODE_OR(); n->ax = ax; n->ay = ay; }

float Object::get(Prop p) const {
    NODE_OR(0);
    switch (p) {
        case Prop::X: return n->x;
        case Prop::Y: return n->y;
        case Prop::Alpha: return n->alpha;
        case Prop::Width: return n->contentWidth();
        case Prop::Height: return n->contentHeight();
        case Prop::XScale: return n->xs;
        case Prop::YScale: return n->ys;
        case Prop::Rotation: return n->rot;
    }
    return 0;
}

void Object::set(Prop p, float v) {
    NODE_OR();
    detail::writeProp(*n, p, v);
}

void Object::setColor(Color c) { NODE_OR(); n->color = c; ++n->version; }
void Object::setAdditive(bool a) { NODE_OR(); n->additive = a; }
void Object::setText(std::string text) {
    NODE_OR();
    // Setting the same text again keeps the cached measurement and the version, so a label can be
    // refreshed every frame at little cost.
    if (n->text == text) return;
    n->text = std::move(text);
    n->measured = false;
    ++n->version;
}
std::string Object::text() const { NODE_OR(""); return n->text; }
void Object::setFontSize(float size) {
    NODE_OR();
    n->fontSize = size;
    n->measured = false;
    ++n->version;
}
float Object::fontSize() const { NODE_OR(0); return n->kind == NodeKind::Text ? n->fontSize : 0; }
void Object::setLineSpacing(float points) {
    NODE_OR();
    // Negative spacing becomes 0. `measured` is left as it is, because the cached size of
    // unwrapped text does not depend on line spacing.
    n->lineSpacing = std::max(0.0f, points);
    ++n->version;
}
float Object::lineSpacing() const { NODE_OR(0); return n->lineSpacing; }
bool Object::isTextBox() const { NODE_OR(false); return n->kind == NodeKind::Text && n->wrapped; }

void Object::setMask(std::string file, float w, float h, float x, float y) {
    NODE_OR();
    static unsigned long long serials = 0;
    Node::Mask m;
    // The counter is shared by all objects and goes up with each mask set, so a mask replaced by
    // an identical one still gets a new serial.
    m.serial = ++serials;
    m.file = std::move(file);
    m.w = w;
    m.h = h;
    m.x = x;
    m.y = y;
    n->mask = std::move(m);
}

void Object::setTouchListener(TouchListener l) { NODE_OR(); n->listener = std::move(l); }
void Object::clearTouchListener() { NODE_OR(); n->listener = nullptr; }

void Object::takeFocus(int touchId) {
    NODE_OR();
    auto& rt = Runtime::get();
    // There are 16 focus slots, for ids 0 to 15, and other ids are ignored. A new holder replaces
    // the old one, and an object may hold several touches.
    if (touchId >= 0 && touchId < 16) rt.focus[touchId] = node_;
}

// Works on a removed object too, and does nothing once the runtime is gone. It clears every slot
// the object holds, not just one touch.
void Object::releaseFocus() {
    auto* rt = Runtime::maybe();
    if (!rt || !node_) return;
    for (auto& f : rt->focus)
        if (f.lock() == node_) f.reset();
}

void Object::remove() {
    if (!node_ || !node_->alive) return;
    detail::removeNode(*node_);
}

Object Object::parent() const {
    NODE_OR(Object{});
    if (!n->parent) return {};
    auto* rt = Runtime::maybe();
    // The stage stays hidden from callers: an object placed directly on it reports no parent.
    if (rt && n->parent == rt->stage.get()) return {};
    return Object(n->parent->shared_from_this());
}

std::string Object::imageFile() const { NODE_OR(""); return n->kind == NodeKind::Image ? n->file : ""; }
bool Object::isText() const { NODE_OR(false); return n->kind == NodeKind::Text; }
void Object::setName(std::string name) { NODE_OR(); n->name = std::move(name); }

#undef NODE_OR

Object newGroup(Object parent) {
    return Object(makeNode(parent, NodeKind::Group));
}

Object newImage(Object parent, std::string file, float w, float h) {
    auto n = makeNode(parent, NodeKind::Image);
    // Fields are written directly, without raising the version, because the node has only just
    // been made.
    n->file = std::move(file);
    n->w = w;
    n->h = h;
    return Object(n);
}

Object newRect(Object parent, float x, float y, float w, float h, Color fill) {
    auto n = makeNode(parent, NodeKind::Rect);
    n->x = x;
    n->y = y;
    n->w = w;
    n->h = h;
    n->color = fill;
    return Object(n);
}

Object newText(Object parent, std::string text, float x, float y, float size, Color color) {
    auto n = makeNode(parent, NodeKind::Text);
    n->text = std::move(text);
    n->x = x;
    n->y = y;
    n->fontSize = size;
    n->color = color;
    return Object(n);
}

Object newTextBox(Object parent, std::string text, float x, float y, float w, float h, float size, Color color) {
    auto n = makeNode(parent, NodeKind::Text);
    n->text = std::move(text);
    n->x = x;
    n->y = y;
    n->w = w;
    n->h = h;
    // Makes the given w and h count as the object's size; without it the size would come from
    // measuring the text.
    n->wrapped = true;
    n->fontSize = size;
    n->color = color;
    return Object(n);
}

TextLayout layoutText(std::string_view text, float size, float wrapWidth, float lineSpacing) {
    // A wrap width of 0 or less lays the text out without wrapping.
    return detail::layOut(std::string(text), size, wrapWidth > 0, wrapWidth, lineSpacing);
}

void nameObject(std::string name, Object obj) {
    // Takes a copy of the name first, since the next line moves it into the map key.
    obj.setName(name);
    // Reusing a name replaces the earlier entry. The entry holds a handle that keeps the node's
    // memory even after the object is removed, so a lookup can return an object that is no longer
    // alive.
    Runtime::get().named[std::move(name)] = obj;
}

Object namedObject(std::string_view name) {
    auto& rt = Runtime::get();
    auto it = rt.named.find(name);
    return it == rt.named.end() ? Object{} : it->second;
}

// ---------------------------------------------------------------- time

void Handle::cancel() {
    // Handles refer to their job weakly, so cancelling one that has finished and been dropped does
    // nothing.
    if (auto j = job_.lock()) j->cancel();
}

bool Handle::pending() const {
    auto j = job_.lock();
    return j && !j->done;
}

double nowMs() { return Runtime::get().now(); }
long long frameCount() { return Runtime::get().frame; }

Handle startTimer(double ms, std::function<void()> onExpire) {
    auto& rt = Runtime::get();
    auto t = std::make_shared<detail::TimerJob>();
    t->owner = rt.scope;
    // A negative delay counts as 0. Such a timer can still fire in the same step when a
    // transition's completion starts it, but waits for the next step when another timer's handler
    // does.
    t->due = rt.now() + std::max(0.0, ms);
    t->seq = ++rt.seq;
    t->fn = std::move(onExpire);
    // A scene that is already gone cannot start work: the job is never queued, it dies on return,
    // and its handle is not pending.
    t->done = !rt.sceneAlive(t->owner);
    if (!t->done) rt.timers.push_back(t);
    return Handle(t);
}

float ease(Ease e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        // The halves meet at 0.5, where both formulas give 0.5. At 0.75 the second gives -1 + 2.5
        // * 0.75 = 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        // The power alone would start at 1/1024 instead of 0, so the end point is pinned. OutExpo
        // does the same at 1.
        case Ease::InExpo: return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo: return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    }
    return t;
}

Handle transitionTo(Object target, Tween tween) {
    auto& rt = Runtime::get();
    // With no live target the handle is empty and onComplete never runs.
    if (!target.alive()) return {};
    auto tr = std::make_shared<detail::TransitionJob>();
    tr->owner = rt.scope;
    tr->start = rt.now();
    // Copied before the tween is moved away on the next line. No value is written yet; that begins
    // when step next handles its transitions.
    tr->to = tween.to;
    tr->tween = std::move(tween);
    // A weak reference: a removed object ends its transitions without completing them.
    tr->target = target.shared();
    tr->done = !rt.sceneAlive(tr->owner);
    if (!tr->done) rt.transitions.push_back(tr);
    return Handle(tr);
}

Handle transitionTo(Object target, Prop prop, float value, double time, Ease easing,
                    std::function<void()> onComplete, double delay) {
    Tween t;
    t.to = {{prop, value}};
    t.time = time;
    t.delay = delay;
    t.easing = easing;
    t.onComplete = std::move(onComplete);
    return transitionTo(std::move(target), std::move(t));
}

// Runs once per step until it is cancelled or its scene is destroyed. Added from a timer or a
// completion, it already runs in that same step.
Handle onEveryFrame(std::function<void()> fn) {
    auto& rt = Runtime::get();
    auto f = std::make_shared<detail::FrameJob>();
    f->owner = rt.scope;
    f->fn = std::move(fn);
    f->done = !rt.sceneAlive(f->owner);
    if (!f->done) rt.frameJobs.push_back(f);
    return Handle(f);
}

// Work started inside `fn` gets owner 0, so it outlives the scene whose code called this.
void runUnowned(const std::function<void()>& fn) { Runtime::get().runAs(0, fn); }

}  // namespace engine
