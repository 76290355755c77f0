// "servicewindow" (scene 37): the service room's window and the plasma cutter
// on its sill. With the ship's outer lights on, the scope shows the view that
// is the ring rotater's clue; with them off, the visor shows the view that is
// half the waste droid's clue. Each view goes onto the data pad the first time.

#include "inventory/inventory.h"
#include "inventory/selection.h"
#include "inventory/takeitem.h"
#include "scenekit/datapadrecord.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr kit::Area kCutter{351, 234, 130, 52};
// The record waits for the view to be up.
constexpr double kRecordDelayMs = 500;

class ServiceWindow : public LocationScene {
public:
    ServiceWindow() : LocationScene(37) {}

private:
    void build(engine::Object view) override {
        engine::Sound datapad = loadSound(kit::kDatapadSound);
        const bool lit = isOn(Key::externallightson);
        const bool cutterHere = !isOn(Key::plasmacutterremove);

        kit::picture(view, "images/servicewindow.jpg", {240, 160, 480, 320});
        kit::picture(view, "images/servicewindowlit.jpg", {235, 149, 364, 198}).setVisible(lit);
        // The lit picture takes the taps in the dark too, hidden under the unlit one.
        cutterLit_ = kit::hiddenHotspot(
            kit::picture(view, "images/plasmacutterlitpickup.jpg", kCutter), kit::Hidden::invisible,
            [this] { takeCutter(); }, [] { return !isOn(Key::plasmacutterremove); });
        cutterLit_.setVisible(lit && cutterHere);
        cutterUnlit_ = kit::picture(view, "images/plasmacutterunlitpickup.jpg", kCutter);
        cutterUnlit_.setVisible(!lit && cutterHere);
        scope_ = kit::picture(view, "images/scopeview.jpg", {240, 160, 432, 320});
        scope_.setVisible(false);
        kit::hotspot(view, {243, 129, 348, 150}, [this] { tapWindow(); });
        visor_ = kit::picture(view, "images/visorservicewindow.jpg", {240, 161, 480, 240});
        visor_.setVisible(false);
        record_ = kit::DatapadRecord(view, datapad);
        // Only one of the two can ever show in a visit: the lights do not change here.
        popup_ = kit::Popup(view, {.message = lit ? TextKey("It's too far away to see anything.")
                                                  : TextKey("It's too dark to see anything."),
                                   .name = "window"});
        popup_.showsWith(lit ? TextKey("It's too dark to see anything.") : TextKey("It's too far away to see anything."));
    }

    void takeCutter() {
        kit::giveitem("plasmacutter", [this] {
            cutterLit_.setVisible(false);
            cutterUnlit_.setVisible(false);
        });
    }

    void tapWindow() {
        const bool lit = isOn(Key::externallightson);
        const bool none = !scope_.visible() && !visor_.visible();
        const bool scope = isOn(Key::scopeselected), visor = isOn(Key::visorselected);
        if (lit && none && scope) {
            scope_.setVisible(true);
            useupitem("scope");
            itemused();
            checkpickupvisible();
            record_.record(Key::servicescopedatapad, kRecordDelayMs);
        } else if (lit && scope_.visible()) {
            scope_.setVisible(false);
        } else if (!lit && none && visor) {
            // The visor stays held and selected.
            visor_.setVisible(true);
            record_.record(Key::servicevisordatapad, kRecordDelayMs);
        } else if (!lit && visor_.visible()) {
            visor_.setVisible(false);
        } else if (none && !scope && !visor) {
            popup_.show();
        }
    }

    engine::Object cutterLit_, cutterUnlit_, scope_, visor_;
    kit::DatapadRecord record_;
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeServicewindow() { return std::make_unique<ServiceWindow>(); }

}  // namespace game
