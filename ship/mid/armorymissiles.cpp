// "armorymissiles" (scene 50): the missile rack, the other half of the
// armory's colour puzzle. Each missile's ring flashes its combination; the
// safe's panels set to that combination let its indicator change colour, and
// every other indicator refuses with a blink. All three blue open the safe.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio.h"
#include "scenekit/counter.h"
#include "scenekit/hotspot.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"
#include "ship/mid/armorycolours.h"

namespace game {

namespace {

using armory::Side;

struct Missile {
    kit::Area indicator, ring;
};
// In the order of Side, whose numeric value is the index.
constexpr std::array<Missile, 3> kMissiles{{
    {{156, 104, 66, 34}, {155, 184, 62, 62}},
    {{241, 104, 66, 34}, {241, 184, 62, 62}},
    {{330, 104, 66, 34}, {328, 184, 62, 62}},
}};

// A refused indicator blinks off and on twice; the rack takes no indicator tap meanwhile.
constexpr double kBlinkStepMs = 300;

// The arguments come colour first, as ColourPictures passes them, but the name puts the side
// first: red and left give "images/missileleftred.jpg".
std::string indicatorFile(std::string_view colour, std::string_view side) {
    return "images/missile" + std::string(side) + std::string(colour) + ".jpg";
}

class ArmoryMissiles : public LocationScene {
public:
    ArmoryMissiles() : LocationScene(50) {}

private:
    void build(engine::Object view) override {
        toneSound_ = loadSound("sounds/mistone.mp3");
        changeSound_ = loadSound("sounds/mischange.mp3");
        denySound_ = loadSound("sounds/misdeny.mp3");

        kit::picture(view, "images/armorymissiles.jpg", {240, 160, 480, 320});
        for (Side s : armory::kSides) {
            const auto i = static_cast<std::size_t>(s);
            indicators_[i] = armory::ColourPictures(view, armory::sideName(s), kMissiles[i].indicator, indicatorFile);
            // The range starts at red, not at 0 as for the safe's panels: refuse needs a real
            // colour for its picture and its timer names.
            colours_[i] = kit::SavedCounter(armory::missileKey(s), armory::kRed, armory::kGreen);
            rings_[i] = kit::reel(view, "images/missile" + std::string(armory::sideName(s)) + "ring", 1, 4,
                                  kMissiles[i].ring);
            rings_[i].object().setVisible(false);
        }
        for (Side s : armory::kSides) {
            const auto i = static_cast<std::size_t>(s);
            // Taps go to separate areas rather than to the pictures, so a ring can be tapped while
            // its reel is still hidden.
            kit::hotspot(view, kMissiles[i].indicator, [this, s] { tapIndicator(s); });
            kit::hotspot(view, kMissiles[i].ring, [this, s] { tapRing(s); });
        }
        // A new ColourPictures has hidden none of its three pictures, so each side needs this
        // first call.
        for (Side s : armory::kSides) showIndicator(s);
        // Read once, since the panels are changed only in the safe's own scene.
        enabled_ = armory::enabledIndicator();
    }

    void tapIndicator(Side s) {
        if (locked_) return;
        // An empty enabled_ differs from every side, so with no matching combination all three
        // indicators refuse.
        if (enabled_ != s) return refuse(s);
        engine::play(changeSound_);
        colours_[static_cast<std::size_t>(s)].step();
        showIndicator(s);
    }

    // Blinks the current picture and holds locked_ until the blink ends. As locked_ also stops
    // colour changes, the picture captured here remains the right one throughout.
    void refuse(Side s) {
        locked_ = true;
        engine::play(denySound_);
        const int colour = colours_[static_cast<std::size_t>(s)].value();
        engine::Object shown = indicators_[static_cast<std::size_t>(s)].picture(colour);
        // "top<side>blink<colour a-c><step a-e>"
        const std::string stem = "top" + std::string(armory::sideName(s)) + "blink" +
                                 std::string(1, static_cast<char>('a' + colour - 1));
        // Odd steps hide and even steps show: off at 300 ms, on at 600, off at 900, on at 1200.
        // The count must stay even or the indicator ends hidden. For a red left indicator the
        // timers are "topleftblinkaa" to "topleftblinkad".
        for (int step = 1; step <= 4; ++step)
            kit::after(stem + static_cast<char>('a' + step - 1), step * kBlinkStepMs,
                       [shown, on = step % 2 == 0]() mutable { shown.setVisible(on); });
        // Falls due with the last step, at 1200 ms, under its own suffix so that its name differs
        // from the four blink timers.
        kit::after(stem + 'e', 4 * kBlinkStepMs, [this] { locked_ = false; });
    }

    // Does not look at locked_, so a ring can flash during a blink. Nothing hides the reel again
    // afterwards.
    void tapRing(Side s) {
        engine::play(toneSound_);
        FlickReel& ring = rings_[static_cast<std::size_t>(s)];
        ring.object().setVisible(true);
        ring.play(8, PlayOptions{.startFrame = 1, .endFrame = 4, .loop = 1});
    }

    void showIndicator(Side s) {
        const auto i = static_cast<std::size_t>(s);
        indicators_[i].show(colours_[i].value());
    }

    engine::Sound toneSound_, changeSound_, denySound_;
    std::array<armory::ColourPictures, 3> indicators_{};
    std::array<kit::SavedCounter, 3> colours_{};
    std::array<FlickReel, 3> rings_{};
    // The one indicator that may change, or empty if the panels match no combination.
    std::optional<Side> enabled_;
    bool locked_ = false;
};

}  // namespace

std::unique_ptr<engine::Scene> makeArmorymissiles() { return std::make_unique<ArmoryMissiles>(); }

}  // namespace game
