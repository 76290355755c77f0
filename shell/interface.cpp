/*
 * Builds the shared interface objects once and hands them out through one owned instance.
 * createInterface() allocates the struct and fills it in stacking order; scenes then reach the
 * objects through ui() and change their alpha, visibility or hit-testing instead of building their
 * own. clearInterface() drops the instance, so calls to ui() belong between those two.
 */
#include "shell/interface.h"

#include <memory>
#include <string>

#include "shell/state.h"
#include "shell/translations.h"

namespace game {

namespace {
std::unique_ptr<Interface> gUi;
constexpr engine::Color kBlack{0, 0, 0};
}  // namespace

// Dereferences the pointer without a test, so the instance has to exist; a reference kept across
// clearInterface() dangles.
Interface& ui() { return *gUi; }

// An item's position in items() is also its position in icons, so the id is matched there and the
// same index is used here. An unknown id gives a default-constructed object.
engine::Object Interface::icon(std::string_view itemId) const {
    const auto all = items();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].id == itemId) return icons[i];
    return {};
}

void createInterface() {
    gUi = std::make_unique<Interface>();
    Interface& u = *gUi;
    // The size comes before the position here, while rect below takes the position first; mind the
    // order when copying a call.
    auto image = [](const char* name, std::string_view file, float w, float h, float x, float y) {
        engine::Object o = engine::newImage({}, std::string(file), w, h);
        o.setPosition(x, y);
        engine::nameObject(name, o);
        return o;
    };
    auto rect = [](const char* name, float x, float y, float w, float h) {
        engine::Object o = engine::newRect({}, x, y, w, h, kBlack);
        engine::nameObject(name, o);
        return o;
    };

    u.uibar = image("uibar", "images/uibar.png", 466, 40, 240, 298);
    u.uibar.setAlpha(0);
    u.uimap = image("uimap", "images/uimap.png", 50, 50, 24, 25);
    u.uimap.setAlpha(0);
    u.uihint = image("uihint", "images/uihint.png", 50, 50, 456, 25);
    u.uihint.setAlpha(0);

    // Fills icons by catalogue index, which icon() depends on. The array has kItemCount places, so
    // the catalogue must not hold more items than that.
    const auto all = items();
    for (std::size_t i = 0; i < all.size(); ++i) {
        engine::Object o = engine::newImage({}, std::string(all[i].icon), kIconWidth, kIconHeight);
        o.setPosition(0, 0);
        o.setVisible(false);
        engine::nameObject(std::string(all[i].id) + "ui", o);
        u.icons[i] = o;
    }

    u.uiselect = image("uiselect", "images/ui_select.png", kIconWidth, kIconHeight, 90, 300);
    u.uiselect.setVisible(false);
    u.selecttextbg = rect("selecttextbg", 240, 267, 480, 19);
    u.selecttextbg.setAlpha(0.7f);
    u.selecttextbg.setVisible(false);
    u.itemtext = engine::newText({}, tr("Battery", state().language), 240, 267, 16);
    engine::nameObject("itemtext", u.itemtext);
    u.itemtext.setAlpha(0);

    // Read as centres and sizes, the four covers frame a 480 by 320 stage: x -150 with width 300
    // spans -300 to 0, and y 343 with height 46 spans 320 to 366.
    u.bordercover1 = rect("bordercover1", -150, 160, 300, 320);
    u.bordercover2 = rect("bordercover2", 630, 160, 300, 320);
    u.blackbartop = rect("blackbartop", 240, -23, 480, 46);
    u.blackbarbot = rect("blackbarbot", 240, 343, 480, 46);

    // Touch areas: never drawn; they take touches only while hit-testable.
    u.menutouch = rect("menutouch", 448, 297, 64, 46);
    u.menutouch.setVisible(false);
    u.backtouch = rect("backtouch", 31, 296, 61, 49);
    u.backtouch.setVisible(false);

    // Made last, so it stacks above the rest, and opaque from the start; a scene's armSceneStart()
    // fades it out.
    u.transitionfade = rect("transitionfade", 240, 160, 480, 320);
    u.transitionfade.setAlpha(1);
}

void clearInterface() { gUi.reset(); }

}  // namespace game
