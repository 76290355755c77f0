// "planethousemirrors" (scene 90): the mirror holder on the canyon house's
// wall. Four corner magnets of its own, a slot for the mirror, and the beam
// where the arm aims it: with the mirror in place at the first aim, the beam
// goes out of the window to the gate.

#include <array>

#include "planet/surface/magnets.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

// Drawn top right, top left, bottom right, bottom left.
constexpr Magnet kMagnets[] = {
    {Key::toprightmirrorhoverpos, 318, 373, 53, "toprightmirrorhover"},
    {Key::topleftmirrorhoverpos, 164, 109, 53, "topleftmirrorhover"},
    {Key::botrightmirrorhoverpos, 318, 373, 212, "botrightmirrorhover"},
    {Key::botleftmirrorhoverpos, 164, 109, 212, "botleftmirrorhover"},
};

enum Beam { kOneNoMirror, kTwo, kThree, kThreeNoMirror, kOne, kNoBeam };

Beam beam() {
    if (!isOn(Key::robotarmplaced) || !isOn(Key::laserplaced)) return kNoBeam;
    const bool mirror = isOn(Key::mirrorplaced);
    switch (static_cast<int>(value(Key::robotarmposnumber))) {
        case 1: return mirror ? kOne : kOneNoMirror;
        case 2: return kTwo;
        case 3: return mirror ? kThree : kThreeNoMirror;
        default: return kNoBeam;
    }
}

class PlanetHouseMirrors : public LocationScene {
public:
    PlanetHouseMirrors() : LocationScene(90) {}

private:
    void build(engine::Object view) override {
        const engine::Sound out = loadSound("sounds/magnet1.mp3"), back = loadSound("sounds/magnet2.mp3");
        placed_ = loadSound("sounds/placed.mp3");

        kit::picture(view, "images/canyonhousemirrors.jpg", {240, 160, 480, 320});
        beams_[kOneNoMirror] = kit::picture(view, "images/mirrorposonenomirror.jpg", {131, 149, 262, 76});
        beams_[kTwo] = kit::picture(view, "images/mirrorpostwo.jpg", {240, 197, 480, 92});
        beams_[kThree] = kit::picture(view, "images/mirrorposthree.jpg", {240, 172, 480, 156});
        beams_[kThreeNoMirror] = kit::picture(view, "images/mirrorposthreenomirror.jpg", {240, 172, 480, 156});
        magnets(view, {.magnets = kMagnets, .image = "images/mirrorhover.png", .size = 44, .out = out, .back = back});
        // The slot takes the mirror; the picture at the third aim lets taps through to it.
        mirror_ = kit::hiddenHotspot(
            kit::picture(view, "images/mirrorplaced.jpg", {240, 131, 74, 40}), kit::Hidden::invisible,
            [this] {
                kit::applyitem({.item = "mirror", .progress = Key::mirrorplaced, .sound = placed_,
                                .effect = [this] { show(); }});
            },
            [] { return isOn(Key::mirrorselected); });
        mirrorAtThree_ = kit::picture(view, "images/mirrorplacedposthree.jpg", {240, 131, 74, 40});
        beams_[kOne] = kit::picture(view, "images/mirrorposone.jpg", {240, 152, 480, 104});
        show();
    }

    void show() {
        const bool placed = isOn(Key::mirrorplaced), atThree = value(Key::robotarmposnumber) == 3;
        mirror_.setVisible(placed && !atThree);
        mirrorAtThree_.setVisible(placed && atThree);
        const Beam shown = beam();
        for (int i = 0; i < kNoBeam; ++i) beams_[i].setVisible(i == shown);
    }

    engine::Sound placed_;
    std::array<engine::Object, kNoBeam> beams_;
    engine::Object mirror_, mirrorAtThree_;
};

}  // namespace

std::unique_ptr<engine::Scene> makePlanethousemirrors() { return std::make_unique<PlanetHouseMirrors>(); }

}  // namespace game
