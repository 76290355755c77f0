#pragma once
// The sliding corner magnets of the canyon house's floor device and mirror
// holder. Each slides in x between an inner and an outer place; its saved
// place flips when the slide is over, so leaving during a slide keeps the old
// place. A tap during a slide reads the old place and starts the same slide again.

#include <functional>
#include <span>
#include <string_view>

#include "engine/audio.h"
#include "engine/display.h"
#include "shell/savedkeys.h"

namespace game {

struct Magnet {
    Key place{};          // 0 inner, 1 outer
    float inner = 0, outer = 0, y = 0;
    std::string_view timer{};  // the stash name of its pending write
};

struct MagnetSet {
    std::span<const Magnet> magnets{};  // in drawing order
    std::string_view image{};
    float size = 0;
    engine::Sound out{}, back{};         // the slides outwards and back in
    std::function<void()> afterWrite{};  // once a place is saved
};

void magnets(engine::Object view, const MagnetSet& set);

}  // namespace game
