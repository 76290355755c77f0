#include "scenekit/itemuse.h"

#include "inventory/inventory.h"
#include "inventory/items.h"
#include "inventory/selection.h"
#include "inventory/takeitem.h"
#include "shell/state.h"

namespace game::kit {

namespace {
bool selected(const std::string& item) {
    auto k = itemFlagKey(item, ItemFlag::selected);
    return k && value(*k) == 1;
}
}  // namespace

void applyitem(const ItemUse& use) {
    if (value(Key::transitioninprogress) != 0 || value(use.progress) != 0) return;
    if (!selected(use.item)) {
        if ((!use.refusalWhen || use.refusalWhen()) && use.refusal) use.refusal();
        return;
    }
    progress(use.progress, 1);
    engine::PlayOptions o;
    o.channel = use.channel;
    engine::play(use.sound, o);
    if (!use.stays) useupitem(use.item);
    itemused();
    checkpickupvisible();
    if (use.effect) use.effect();
}

engine::Object itemHotspot(engine::Object view, Area area, ItemUse use) {
    return hotspot(view, area, [use = std::move(use)] { applyitem(use); });
}

engine::Object itemPicture(engine::Object view, std::string itemId, std::string file, Area a, Condition when) {
    engine::Object pic = engine::newImage(view, std::move(file), a.w, a.h);
    pic.setPosition(a.x, a.y);
    auto removed = itemFlagKey(itemId, ItemFlag::remove);
    pic.setVisible(!(removed && value(*removed) == 1));
    makeHotspot(
        pic,
        [pic, itemId]() mutable {
            if (takeitem(itemId, [pic]() mutable { pic.setVisible(false); })) updateuiposition();
        },
        std::move(when));
    return pic;
}

}  // namespace game::kit
