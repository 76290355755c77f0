#pragma once
// The item catalogue (with each item's icon file, icon handler and caption
// key): the 56 items that a slot may hold, in catalogue order, which is the
// order start-up creates and stacks their icons. Pure data and lookups; no display code.
//
//   56 items: any of them may stand in a slot (isSlotValue).
//   53 have saved flags <id>pickup/<id>selected/<id>remove: all but greencard,
//      passcard and purplecard (order of the keys: shell/savedkeys.def).
//   52 are selectable (an <id>selectcheck, a touch handler and a caption): all
//      but greencard, liftkey, passcard and purplecard.

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "shell/savedkeys.h"
#include "shell/translations.h"

namespace game {

// A scene of the catalogue's Given by / Used up by columns. id is the scene id
// (1 to 122); 0 for `scenepodlaunch`, the pod launch, which has none. An empty
// scene name marks an unused entry.
struct SceneRef {
    std::string_view scene;
    int id = 0;

    constexpr bool empty() const { return scene.empty(); }
};

// What start-up attaches to the item's icon.
enum class IconHandler : unsigned char {
    none,         // no handler, no select check: the icon never shows
    selectCheck,  // the common rule: close the star chart if open, run <id>selectcheck
    starChart,    // starchartui: opens / closes the overlay "overlaystarchart", then the select check
};

// How the item leaves the inventory besides the use-up steps.
enum class Wear : unsigned char {
    none,
    worn,  // hazmat, spacesuit: never applied; their doors test <id>remove
};

struct ItemInfo {
    std::string_view id;       // the item id, also the slot value
    std::string_view icon;     // "images/ui_<id>.png" (the purge gun's "images/ui_purgegunl.png")
    TextKey caption;           // translation key of the caption (tr(caption, language)); empty when not selectable
    bool savedFlags;           // has the three saved keys <id>pickup, <id>selected, <id>remove
    IconHandler handler;
    std::array<SceneRef, 2> givenBy;          // the scenes whose takeitem gives it (tube: either of two)
    std::array<SceneRef, 2> usedUpBy;         // the scenes whose useupitem takes it (scope: whichever first)
    std::array<SceneRef, 2> appliedLeftHeld;  // applied there without a use-up (visor, lighter, wrench, purge gun)
    Wear wear;
    bool droppedByPodLaunch;  // one of the five the pod launch uses up (visor, hazmat, spacesuit, starchart, scope)
    std::string_view remarks;  // the catalogue's Remarks column

    constexpr bool selectable() const { return handler != IconHandler::none; }
    constexpr bool givenByAnyScene() const { return !givenBy[0].empty(); }
};

inline constexpr std::size_t kItemCount = 56;
inline constexpr std::size_t kItemsWithSavedFlags = 53;
inline constexpr std::size_t kSelectableItems = 52;

// Icon and selection-marker size and the slot points:
// slot k (1..10) is centred at (kSlotX[k - 1], kSlotY), or kSlotYTall on a tall phone.
inline constexpr int kIconWidth = 34;
inline constexpr int kIconHeight = 36;
inline constexpr std::array<int, 10> kSlotX{90, 123, 158, 192, 226, 260, 294, 328, 362, 396};
inline constexpr int kSlotY = 300;
inline constexpr int kSlotYTall = 275;

// The 56 items in catalogue order.
std::span<const ItemInfo> items();
// The item of that id, or nullptr ("none" is no item).
const ItemInfo* findItem(std::string_view id);

// The saved keys of an item; nullopt for the three items without saved flags.
enum class ItemFlag : unsigned char { pickup, selected, remove };
std::optional<Key> itemFlagKey(std::string_view id, ItemFlag which);
// The place (0 to 2) of one of the three items without saved flags among
// them, in catalogue order; nullopt for every other id.
std::optional<std::size_t> unsavedItemIndex(std::string_view id);

}  // namespace game
