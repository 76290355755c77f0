/*
 * Draws each magnet at its saved place and lets a tap slide it to the other, saving the new place
 * once the slide is over.
 */
#include "planet/surface/magnets.h"

#include "engine/time.h"
#include "scenekit/hotspot.h"
#include "shell/scenechange.h"
#include "shell/state.h"

namespace game {

namespace {
constexpr double kSlideMs = 1000;
}

void magnets(engine::Object view, const MagnetSet& set) {
    for (const Magnet& m : set.magnets) {
        engine::Object pic = kit::picture(view, std::string(set.image),
                                          {isOn(m.place) ? m.outer : m.inner, m.y, set.size, set.size});
        engine::nameObject(std::string(m.timer), pic);
        // Captured by value, as a tap comes after this call has returned; m.timer is still a view,
        // so its text must last as long.
        kit::makeHotspot(pic, [pic, m, out = set.out, back = set.back, after = set.afterWrite] {
            const bool outward = !isOn(m.place);
            engine::play(outward ? out : back);
            transitionStash().put(std::string(m.timer),
                                  engine::transitionTo(pic, engine::Prop::X, outward ? m.outer : m.inner, kSlideMs,
                                                       engine::Ease::OutQuad));
            kit::after(std::string(m.timer), kSlideMs, [m, outward, after] {
                // Saves the direction fixed at the tap, before the callback runs, so the callback
                // reads the new place.
                progress(m.place, outward ? 1 : 0);
                if (after) after();
            });
        });
    }
}

}  // namespace game
