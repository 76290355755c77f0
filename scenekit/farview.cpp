/*
 * Builds each picture hidden and later shows those whose saved flags hold, in table order.
 * Building and showing are separate steps, so a scene can change flags in between; farview does
 * both at once. apply only shows and never hides again.
 */
#include "scenekit/farview.h"

#include <algorithm>
#include <set>

#include "shell/state.h"

namespace game::kit {

namespace {
// An empty list holds, so a picture without conditions shows.
bool holds(const FarImage& f) {
    return std::all_of(f.shownWhen.begin(), f.shownWhen.end(), [](const FlagIs& c) { return value(c.key) == c.value; });
}

void setShown(engine::Object& o, Hidden form, bool shown) {
    if (form == Hidden::invisible) o.setVisible(shown);
    else o.setAlpha(shown ? 1.0f : 0.0f);
}
}  // namespace

FarImages::FarImages(engine::Object view, std::span<const FarImage> images) : images_(images) {
    built_.reserve(images.size());
    for (const FarImage& f : images) {
        built_.push_back(picture(view, f.file, f.area));
        setShown(built_.back(), f.hidden, false);
    }
}

void FarImages::apply() {
    std::set<int> chainsShown;
    for (std::size_t i = 0; i < images_.size(); ++i) {
        const FarImage& f = images_[i];
        // If two rows of chain 5 both hold, the first shows and the second is skipped here.
        if (f.chain != 0 && chainsShown.contains(f.chain)) continue;
        if (!holds(f)) continue;
        setShown(built_[i], f.hidden, true);
        if (f.chain != 0) chainsShown.insert(f.chain);
    }
}

std::vector<engine::Object> farview(engine::Object view, std::span<const FarImage> images) {
    FarImages far(view, images);
    far.apply();
    return far.objects();
}

}  // namespace game::kit
