#pragma once
// Far views: a hub room shows what was done in its close-ups with small
// pictures over its background, chosen by saved flags when the hub is built.
// The flags change only in the close-ups, and leaving one re-creates the hub,
// so reading them once per creation is enough.

#include <span>
#include <string>
#include <vector>

#include "engine/display.h"
#include "scenekit/hotspot.h"
#include "shell/savedkeys.h"

namespace game::kit {

struct FlagIs {
    Key key{};
    double value = 0;
};

struct FarImage {
    std::string file{};
    Area area{};
    Hidden hidden = Hidden::invisible;
    std::vector<FlagIs> shownWhen{};  // every one must hold
    // The images of one close-up's chain share a number (0: in no chain):
    // of those, the first whose flags hold shows and the others stay hidden.
    int chain = 0;
};

// Far images built in their hidden form, to be shown by their rules once the
// hub has done what must come first (the cargo bay's explosion check).
class FarImages {
public:
    FarImages() = default;
    // Builds them in table order; `images` must outlive this.
    FarImages(engine::Object view, std::span<const FarImage> images);
    // Shows each whose rule holds, by the flags of this moment.
    void apply();
    const std::vector<engine::Object>& objects() const { return built_; }

private:
    std::span<const FarImage> images_{};
    std::vector<engine::Object> built_{};
};

// Builds the far images, in table order and their hidden form, then shows
// each whose rule holds. Returns them in table order, for a hub's extras.
std::vector<engine::Object> farview(engine::Object view, std::span<const FarImage> images);

}  // namespace game::kit
