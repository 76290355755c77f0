/*
 * Handles taking items and using the selected one on something in the scene. The hotspots and
 * applyitem all end in applyitems, which looks for the first use that is still open and whose item
 * is selected, then either carries it out or refuses.
 */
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

// A use without a progress key is open for good and can be repeated.
bool open(const ItemUse& use) { return !use.progress || value(*use.progress) == 0; }

// The progress is written first and the effect runs last, so the effect sees the use as done and
// the inventory updated.
void use(const ItemUse& u) {
    if (u.progress) progress(*u.progress, 1);
    engine::PlayOptions o;
    o.channel = u.channel;
    engine::play(u.sound, o);
    if (!u.stays) useupitem(u.item);
    itemused();
    checkpickupvisible();
    if (u.effect) u.effect();
}
}  // namespace

bool giveitem(std::string_view itemId, const std::function<void()>& picture) {
    if (!takeitem(itemId, picture)) return false;
    updateuiposition();
    return true;
}

// With uses A (done) and B (open), selecting A's item brings the refusal and B's item runs B. Once
// both are done, a tap does nothing.
void applyitems(const ItemChoice& choice) {
    if (value(Key::transitioninprogress) != 0) return;
    bool anyOpen = false;
    for (const ItemUse& u : choice.uses) {
        if (!open(u)) continue;
        anyOpen = true;
        if (selected(u.item)) return use(u);
    }
    if (anyOpen && (!choice.refusalWhen || choice.refusalWhen()) && choice.refusal) choice.refusal();
}

void applyitem(const ItemUse& u) { applyitems({.uses = {u}, .refusalWhen = u.refusalWhen, .refusal = u.refusal}); }

engine::Object itemHotspot(engine::Object view, Area area, ItemUse use) {
    return hotspot(view, area, [use = std::move(use)] { applyitem(use); });
}

engine::Object itemsHotspot(engine::Object view, Area area, ItemChoice choice) {
    return hotspot(view, area, [choice = std::move(choice)] { applyitems(choice); });
}

engine::Object itemPicture(engine::Object view, std::string itemId, std::string file, Area a, Condition when) {
    engine::Object pic = engine::newImage(view, std::move(file), a.w, a.h);
    pic.setPosition(a.x, a.y);
    auto removed = itemFlagKey(itemId, ItemFlag::remove);
    // An item already removed stays hidden when the scene is built again; an item without that
    // flag shows.
    pic.setVisible(!(removed && value(*removed) == 1));
    makeHotspot(
        pic, [pic, itemId]() mutable { giveitem(itemId, [pic]() mutable { pic.setVisible(false); }); },
        std::move(when));
    return pic;
}

}  // namespace game::kit
