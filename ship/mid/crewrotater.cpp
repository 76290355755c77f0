// "crewrotater" (scene 46): the ring rotater on the crew quarters' wall.
// Three buttons turn one, two or all three of its pieces by 45 degrees; with
// the pieces at the symbol the data pad shows, the device unlocks and the
// energy grid in front of the damaged suit goes off. The pieces start from the
// same angles at every visit.

#include <array>
#include <memory>

#include "engine/audio.h"
#include "engine/time.h"
#include "frontend/fullscreenkit.h"
#include "scenekit/hotspot.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/sounds.h"
#include "shell/state.h"

namespace game {

namespace {

enum Piece { front, middle, back, kPieceCount };

struct PieceLook {
    const char* file;
    float w, h;
    int startAngle;
    int targetAngle;
    const char* name;  // for the test driver
};
// By piece; the back piece is drawn first, the front ring last.
constexpr std::array<PieceLook, kPieceCount> kPieces{{
    {"images/crewrotatefront.png", 150, 150, 180, 0, "crewrotatefront"},
    {"images/crewrotatemid.png", 220, 220, 90, 0, "crewrotatemid"},
    {"images/crewrotateback.png", 36, 252, 90, 45, "crewrotateback"},
}};
constexpr float kCentreX = 238, kCentreY = 131;
constexpr int kStepDegrees = 45;
constexpr double kTurnMs = 1000;

struct Turn {
    Piece piece;
    const char* tween;
};
struct Button {
    kit::Area area;
    const char* timer;
    std::array<Turn, 3> turns;
    std::size_t count;
};
// Each button turns its own piece and every piece behind it.
constexpr std::array<Button, 3> kButtons{{
    {{109, 44, 55, 56}, "onTouchfrontrotate",
     {{{front, "onTouchfrontrotate"}, {middle, "onTouchfrontrotatb"}, {back, "onTouchfrontrotatc"}}}, 3},
    {{91, 114, 55, 56}, "onTouchmidrotate", {{{middle, "onTouchmidrotate"}, {back, "onTouchmidrotatebas"}}}, 2},
    {{94, 175, 55, 56}, "onTouchbackrotate", {{{back, "onTouchbackrotate"}}}, 1},
}};

class CrewRotater : public LocationScene {
public:
    CrewRotater() : LocationScene(46) {}

private:
    void build(engine::Object view) override {
        turnsound_ = loadSound("sounds/rotate.mp3");
        loadOneShot("rotateunlocksound", "sounds/rotateunlock.mp3");
        busy_ = false;

        // The buttons lie beneath the device picture, which takes no taps.
        for (const Button& b : kButtons) kit::hotspot(view, b.area, [this, &b] { turn(b); }, [this] { return !busy_; });
        kit::picture(view, "images/crewrotater.jpg", {240, 160, 480, 320});
        engine::Object light = kit::picture(view, "images/rotaterblink.jpg", {99, 112, 54, 184});
        light.setAlpha(0);
        panel_ = kit::picture(view, "images/crewrotateractivated.jpg", {118, 115, 144, 206});
        panel_.setVisible(false);
        engine::nameObject("crewrotaterpanel", panel_);
        for (int p = back; p >= front; --p) {
            const PieceLook& look = kPieces[static_cast<std::size_t>(p)];
            engine::Object piece = kit::picture(view, look.file, {kCentreX, kCentreY, look.w, look.h});
            angle_[static_cast<std::size_t>(p)] = look.startAngle;
            piece.setRotation(static_cast<float>(look.startAngle));
            engine::nameObject(look.name, piece);
            pieces_[static_cast<std::size_t>(p)] = piece;
        }

        // The button light blinks until the device is unlocked, and never once it is.
        glowcycle({.lead = light,
                   .halfMs = 400,
                   .keepGoing = [] { return !isOn(Key::crewrotateractivated); },
                   .inKey = "crewlightalphbaon",
                   .outKey = "crewlightalphbaoff"});
    }

    void turn(const Button& b) {
        for (std::size_t i = 0; i < b.count; ++i) {
            const auto p = static_cast<std::size_t>(b.turns[i].piece);
            angle_[p] += kStepDegrees;
            transitionStash().put(b.turns[i].tween,
                                  engine::transitionTo(pieces_[p], engine::Prop::Rotation,
                                                       static_cast<float>(angle_[p]), kTurnMs, engine::Ease::OutQuad));
        }
        engine::play(turnsound_);
        busy_ = true;
        kit::after(b.timer, kTurnMs, [this] { endTurn(); });
    }

    void endTurn() {
        busy_ = false;
        for (std::size_t p = 0; p < kPieceCount; ++p) {
            if (angle_[p] == 360) angle_[p] = 0;
            pieces_[p].setRotation(static_cast<float>(angle_[p]));
        }
        for (std::size_t p = 0; p < kPieceCount; ++p)
            if (angle_[p] != kPieces[p].targetAngle) return;
        // Every arrival at the symbol unlocks; the unlock sound plays once a visit.
        panel_.setVisible(true);
        playOneShot("rotateunlocksound", 4);
        progress(Key::crewrotateractivated, 1);
    }

    engine::Sound turnsound_;
    std::array<engine::Object, kPieceCount> pieces_;
    std::array<int, kPieceCount> angle_{};
    engine::Object panel_;
    bool busy_ = false;
};

}  // namespace

std::unique_ptr<engine::Scene> makeCrewrotater() { return std::make_unique<CrewRotater>(); }

}  // namespace game
