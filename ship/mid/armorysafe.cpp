// "armorysafe" (scene 49): the armory safe, one half of the colour puzzle.
// Its three panels, each tapped round red, blue and green, choose which
// missile indicator may change in the missile rack; the cover over the
// blaster drops once all three missiles are blue.

#include <array>
#include <string>
#include <string_view>

#include "engine/audio.h"
#include "scenekit/counter.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"
#include "ship/mid/armorycolours.h"

namespace game {

namespace {

using armory::Side;

constexpr float kPanelY = 94;
constexpr std::array<float, 3> kPanelX{116, 237, 361};  // left, mid, right
constexpr float kCoverShutY = 215, kCoverDownY = 298;

std::string panelFile(std::string_view colour, std::string_view side) {
    return "images/asafe" + std::string(colour) + std::string(side) + ".jpg";
}

class ArmorySafe : public LocationScene {
public:
    ArmorySafe() : LocationScene(49) {}

private:
    void build(engine::Object view) override {
        for (int c = armory::kRed; c <= armory::kGreen; ++c)
            switchSounds_[static_cast<std::size_t>(c - 1)] = loadSound("sounds/armswitch" + std::to_string(c) + ".mp3");

        kit::picture(view, "images/armorysafe.jpg", {240, 160, 480, 320});
        for (Side s : armory::kSides) {
            const auto i = static_cast<std::size_t>(s);
            panels_[i] = armory::ColourPictures(view, armory::sideName(s), {kPanelX[i], kPanelY, 94, 168}, panelFile);
            colours_[i] = kit::SavedCounter(armory::safePanelKey(s), armory::kNoColour, armory::kGreen, armory::kRed);
        }
        cover_ = kit::picture(view, "images/armorysafecover.png", {240, kCoverShutY, 272, 82});
        engine::nameObject("armorysafecover", cover_);
        blaster_ = kit::picture(view, "images/raygunpickup.jpg", {242, 211, 86, 70});
        kit::makeHotspot(blaster_, [this] {
            if (!isOn(Key::blasterremove)) kit::giveitem("blaster", [this] { showBlaster(); });
        });
        for (Side s : armory::kSides) {
            const auto i = static_cast<std::size_t>(s);
            kit::hotspot(view, {kPanelX[i], kPanelY, 94, 168}, [this, s] { tapPanel(s); });
        }
        // Over the blaster while the cover is shut.
        coverArea_ = kit::hotspot(view, {244, 220, 261, 88}, [this] {
            if (!isOn(Key::blasterremove)) popup_.show();
        });
        popup_ = kit::Popup(view, {.message = "The compartment is locked.", .name = "locked"});

        // The missiles cannot change while the player is here.
        if (armory::missileTargetHolds()) {
            cover_.setY(kCoverDownY);
            coverDown_ = true;
        }
        for (Side s : armory::kSides) showPanel(s);
        showBlaster();
    }

    void tapPanel(Side s) {
        const int colour = colours_[static_cast<std::size_t>(s)].step();
        showPanel(s);
        engine::play(switchSounds_[static_cast<std::size_t>(colour - 1)]);
    }

    void showPanel(Side s) {
        const auto i = static_cast<std::size_t>(s);
        panels_[i].show(colours_[i].value());
    }

    void showBlaster() {
        const bool shown = !isOn(Key::blasterremove) && coverDown_;
        blaster_.setVisible(shown);
        // Once the blaster shows, taps reach it instead of the cover.
        if (shown) coverArea_.setHitTestable(false);
    }

    std::array<engine::Sound, 3> switchSounds_{};
    std::array<armory::ColourPictures, 3> panels_{};
    std::array<kit::SavedCounter, 3> colours_{};
    engine::Object cover_, blaster_, coverArea_;
    kit::Popup popup_;
    bool coverDown_ = false;
};

}  // namespace

std::unique_ptr<engine::Scene> makeArmorysafe() { return std::make_unique<ArmorySafe>(); }

}  // namespace game
