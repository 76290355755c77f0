// The touch handlers of the inventory icons. Icons lie above every scene and
// above the star chart, and they act during a scene change too: the next
// scene's selectnone clears whatever was chosen meanwhile.

#include "aids/overlaystarchart.h"
#include "engine/display.h"
#include "inventory/items.h"
#include "inventory/selectcheck.h"
#include "shell/interface.h"
#include "shell/state.h"
#include "shell/textstates.h"

namespace game {

namespace {

bool chartOpen() { return value(Key::starchartselected) == 1 && value(Key::overlayactive) == 1; }

// Every icon claims all phases of its touches, so nothing beneath the bar
// sees a touch that began on a shown icon.
bool itemicontouch(std::string_view itemId, const engine::TouchEvent& e) {
    if (e.phase != engine::TouchPhase::Began) return true;
    if (chartOpen()) closestarchart();
    selectcheck(itemId);
    return true;
}

// The star chart's icon opens the chart and selects it in one tap, and
// closes and deselects it in the next. With the two flags out of step it only
// toggles the selection.
bool starcharticontouch(const engine::TouchEvent& e) {
    if (e.phase != engine::TouchPhase::Began) return true;
    if (value(Key::starchartselected) == 0 && value(Key::overlayactive) == 0) openstarchart();
    else if (chartOpen()) closestarchart();
    selectcheck("starchart");
    return true;
}

}  // namespace

void attachIconHandlers() {
    const auto all = items();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string_view id = all[i].id;
        switch (all[i].handler) {
            case IconHandler::none: break;
            case IconHandler::selectCheck:
                ui().icons[i].setTouchListener([id](const engine::TouchEvent& e) { return itemicontouch(id, e); });
                break;
            case IconHandler::starChart: ui().icons[i].setTouchListener(starcharticontouch); break;
        }
    }
}

void captionsteps() {
    for (const ItemInfo& item : items())
        if (item.selectable()) textstate(ui().itemtext, [&item] { showcaption(item); });
}

}  // namespace game
