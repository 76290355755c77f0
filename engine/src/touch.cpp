// Touch delivery: to the objects under the point that listen, topmost
// first, until one handles it; a focused object gets its touch first.

#include "mask_internal.h"
#include "runtime.h"

namespace engine::detail {

namespace {

struct HitWalker {
    float px, py;
    std::vector<std::shared_ptr<Node>> hits;  // front to back

    // Returns whether anything in `n` lies under the point.
    bool walk(const std::shared_ptr<Node>& n, const Affine& parentWorld, float parentAlpha, bool parentShown,
              const ClipRect& clip) {
        if (!n->alive) return false;
        const Affine world = n->localTransform().then(parentWorld);
        const float alpha = parentAlpha * n->alpha;
        const bool shown = parentShown && n->visible && alpha > 0;
        // A masked object, and all in it, takes touches only where its mask is bright.
        if (n->mask) {
            Affine fromScreen;
            if (!parentWorld.invert(fromScreen)) return false;
            float mx, my;
            fromScreen.apply(px, py, mx, my);
            if (!maskTakesTouch(*n->mask, mx, my)) return false;
        }
        if (!clip.contains(px, py)) return false;
        bool under = false;
        if (n->kind == NodeKind::Group) {
            for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
                under = walk(*it, world, alpha, shown, clip) || under;
        } else if (n->kind != NodeKind::Custom) {
            Affine inv;
            if (world.invert(inv)) {
                float lx, ly;
                inv.apply(px, py, lx, ly);
                float x0, y0, x1, y1;
                n->contentRect(x0, y0, x1, y1);
                under = lx >= x0 && lx < x1 && ly >= y0 && ly < y1;
            }
        }
        if (under && n->listener && (shown || n->hitTestable)) hits.push_back(n);
        return under;
    }
};

}  // namespace

void Runtime::dispatchTouch(const TouchEvent& ev) {
    const int slot = (ev.id >= 0 && ev.id < 16) ? ev.id : 15;
    const bool ending = ev.phase == TouchPhase::Ended || ev.phase == TouchPhase::Cancelled;

    if (auto f = focus[slot].lock(); f && f->alive && f->listener) {
        if (ending) focus[slot].reset();
        auto fn = f->listener;
        runAs(f->owningScene(), [&] { fn(ev); });
        collectGarbage();
        return;
    }
    if (ending) focus[slot].reset();

    // Outside the logical screen nothing is touched, whatever lies there.
    if (ev.x < 0 || ev.y < 0 || ev.x >= kScreenWidth || ev.y >= kScreenHeight) return;

    HitWalker w{ev.x, ev.y, {}};
    w.walk(stage, Affine{}, 1.0f, true, ClipRect{0, 0, kScreenWidth, kScreenHeight});
    for (auto& n : w.hits) {
        if (!n->alive || !n->listener) continue;  // removed by an earlier handler
        auto fn = n->listener;
        bool handled = false;
        runAs(n->owningScene(), [&] { handled = fn(ev); });
        if (handled) break;
    }
    collectGarbage();
}

}  // namespace engine::detail
