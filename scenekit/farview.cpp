#include "scenekit/farview.h"

#include <algorithm>
#include <set>

#include "shell/state.h"

namespace game::kit {

namespace {
bool holds(const FarImage& f) {
    return std::all_of(f.shownWhen.begin(), f.shownWhen.end(), [](const FlagIs& c) { return value(c.key) == c.value; });
}

void setShown(engine::Object& o, Hidden form, bool shown) {
    if (form == Hidden::invisible) o.setVisible(shown);
    else o.setAlpha(shown ? 1.0f : 0.0f);
}
}  // namespace

std::vector<engine::Object> farview(engine::Object view, std::span<const FarImage> images) {
    std::vector<engine::Object> built;
    built.reserve(images.size());
    for (const FarImage& f : images) {
        built.push_back(picture(view, f.file, f.area));
        setShown(built.back(), f.hidden, false);
    }
    std::set<int> chainsShown;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const FarImage& f = images[i];
        if (f.chain != 0 && chainsShown.contains(f.chain)) continue;
        if (!holds(f)) continue;
        setShown(built[i], f.hidden, true);
        if (f.chain != 0) chainsShown.insert(f.chain);
    }
    return built;
}

}  // namespace game::kit
