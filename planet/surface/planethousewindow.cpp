// "planethousewindow" (scene 93): the canyon house's window with its two
// symbols. Each button beside a symbol tests the house's devices against that
// symbol's combination and lights it on a match; lighting the second opens the
// compartment in the wall with the mirror.

#include <array>

#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "shell/flickreel.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr double kPressedMs = 600, kOpenSpeed = 8;
constexpr kit::Area kCompartment{381, 212, 150, 150};

// One device setting, with the value each symbol's combination needs. The values are doubles
// because they are compared directly with what value() returns.
struct Setting {
    Key key;
    double top, bottom;  // the values symbol two and symbol three ask for
};
// The puzzle's two solutions: the arm's aim, the floor's magnets and colour,
// and the mirror holder's magnets standing as the floor's.
constexpr Setting kCombinations[] = {
    {Key::robotarmposnumber, 2, 3},
    {Key::toplefthoverpos, 0, 1},
    {Key::toprighthoverpos, 0, 1},
    {Key::botlefthoverpos, 1, 0},
    {Key::botrighthoverpos, 1, 1},
    {Key::housefloorcolornumber, 3, 5},
    {Key::topleftmirrorhoverpos, 0, 1},
    {Key::toprightmirrorhoverpos, 0, 1},
    {Key::botleftmirrorhoverpos, 1, 0},
    {Key::botrightmirrorhoverpos, 1, 1},
};

// The values 0 and 1 are also indexes into kLit, kAim and the picture arrays, so their order must
// stay in step with those.
enum Symbol { kTwo, kThree };

// Every row must hold at once. Symbol two, for example, needs aim 2, floor colour 3 and only the
// bottom magnets on, in both sets. The combinations want different aims, so no single arrangement
// satisfies both; the symbols are lit one after the other, and the saved flags keep the first lit
// meanwhile.
bool matches(Symbol s) {
    for (const Setting& row : kCombinations)
        if (value(row.key) != (s == kTwo ? row.top : row.bottom)) return false;
    return true;
}

constexpr Key kLit[] = {Key::housesymboltwoactivated, Key::housesymbolthreeactivated};
constexpr int kAim[] = {2, 3};  // the arm position that puts the beam on each symbol

class PlanetHouseWindow : public LocationScene {
public:
    PlanetHouseWindow() : LocationScene(93) {}

private:
    void build(engine::Object view) override {
        press_ = loadSound("sounds/armswitch3.mp3");
        opens_ = loadSound("sounds/robotarmplaced.mp3");

        kit::picture(view, "images/canyonhousewindow.jpg", {240, 160, 480, 320});
        beamOne_ = hidden(view, "images/windowposone.jpg", {152, 135, 304, 240});
        beam_[kTwo] = hidden(view, "images/windowpostwo.jpg", {104, 71, 208, 126});
        beamLit_[kTwo] = hidden(view, "images/windowpostwoactivated.jpg", {104, 71, 208, 126});
        beam_[kThree] = hidden(view, "images/windowposthree.jpg", {104, 205, 208, 126});
        beamLit_[kThree] = hidden(view, "images/windowposthreeactivated.jpg", {104, 205, 208, 126});
        pressed_[kTwo] = hidden(view, "images/windowbtntop.jpg", {84, 51, 30, 30});
        pressed_[kThree] = hidden(view, "images/windowbtnbot.jpg", {58, 213, 30, 30});
        kit::hotspot(view, {84, 51, 60, 60}, [this] { press(kTwo); });
        kit::hotspot(view, {60, 211, 60, 60}, [this] { press(kThree); });
        litNoBeam_[kTwo] = hidden(view, "images/windowtwoactivatenolaser.jpg", {163, 56, 112, 112});
        litNoBeam_[kThree] = hidden(view, "images/windowthreeactivatenolaser.jpg", {149, 216, 112, 112});

        // The reel, the emptied compartment and the mirror share one area. After an opening in
        // this visit the reel stays visible and mirror_ stays hidden; on a later visit mirror_
        // takes the reel's place without the animation.
        opening_ = kit::reel(view, "images/mirroranim", 1, 5, kCompartment);
        opening_.object().setVisible(false);
        taken_ = hidden(view, "images/mirrortaken.jpg", kCompartment);
        mirror_ = hidden(view, "images/mirroranim5.jpg", kCompartment);
        kit::hotspot(
            view, {401, 212, 93, 93},
            [this] {
                kit::giveitem("mirror", [this] {
                    mirror_.setVisible(false);
                    taken_.setVisible(true);
                });
            },
            [] { return bothLit() && !isOn(Key::mirrorremove); });

        // From here on the pictures are restored from the save. All of them start hidden, so only
        // those that apply need switching on.
        const bool open = bothLit();
        mirror_.setVisible(open && !isOn(Key::mirrorremove));
        taken_.setVisible(open && isOn(Key::mirrorremove));
        const int aim = static_cast<int>(value(Key::robotarmposnumber));
        for (Symbol s : {kTwo, kThree}) {
            // A lit symbol has two looks, with and without the beam on it. With both lit and the
            // arm at aim 2, symbol two shows beamLit_ and symbol three litNoBeam_.
            litNoBeam_[s].setVisible(isOn(kLit[s]) && aim != kAim[s]);
            if (isOn(kLit[s]) && aim == kAim[s]) beamLit_[s].setVisible(true);
        }
        showBeam(aim);
    }

    static engine::Object hidden(engine::Object view, std::string file, kit::Area area) {
        engine::Object pic = kit::picture(view, std::move(file), area);
        pic.setVisible(false);
        return pic;
    }

    static bool bothLit() { return isOn(kLit[kTwo]) && isOn(kLit[kThree]); }

    // Only switches pictures on, so it relies on build having hidden them first. At aim 1 the beam
    // reaches the window only by way of the placed mirror; at 2 or 3 it falls on that symbol, lit
    // or not.
    void showBeam(int aim) {
        if (!isOn(Key::robotarmplaced) || !isOn(Key::laserplaced)) return;
        if (aim == 1) beamOne_.setVisible(isOn(Key::mirrorplaced));
        for (Symbol s : {kTwo, kThree})
            if (aim == kAim[s]) (isOn(kLit[s]) ? beamLit_[s] : beam_[s]).setVisible(true);
    }

    // The click and the pressed picture come with every tap; a failed match ends there and leaves
    // the save untouched.
    void press(Symbol s) {
        engine::play(press_);
        pressed_[s].setVisible(true);
        // One timer for both buttons: the later press does not hold the earlier one's picture.
        kit::after("windowbtn", kPressedMs, [this] {
            for (engine::Object& p : pressed_) p.setVisible(false);
        });
        if (!matches(s)) return;
        const Symbol other = s == kTwo ? kThree : kTwo;
        // Must be asked before the flag is written below: afterwards this symbol would already
        // count as lit and the compartment would never open. Pressing a lit symbol again therefore
        // does not replay the opening.
        if (!isOn(kLit[s]) && isOn(kLit[other])) {
            engine::play(opens_);
            opening_.object().setVisible(true);
            opening_.play(kOpenSpeed, PlayOptions{.startFrame = 1, .endFrame = 5, .loop = 1});
        }
        progress(kLit[s], 1);
        // A match includes the arm's aim, so the beam is already on this symbol and the lit
        // picture with the beam is the right one.
        beamLit_[s].setVisible(true);
    }

    engine::Sound press_, opens_;
    engine::Object beamOne_, mirror_, taken_;
    std::array<engine::Object, 2> beam_, beamLit_, pressed_, litNoBeam_;
    FlickReel opening_;
};

}  // namespace

std::unique_ptr<engine::Scene> makePlanethousewindow() { return std::make_unique<PlanetHouseWindow>(); }

}  // namespace game
