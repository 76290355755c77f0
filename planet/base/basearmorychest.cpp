// "basearmorychest" (scene 101): the armory chest's lock, four tiles on a
// 2 x 2 grid. A button turns its tile a quarter clockwise; a tap on the grid
// carries all four tiles one cell clockwise round it. Set as the table's
// blueprint shows, the light bar lights and the chest opens. The position is
// saved with every change, so the lock stays as it was left.

#include <array>

#include "engine/audio.h"
#include "engine/time.h"
#include "scenekit/counter.h"
#include "scenekit/hotspot.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

struct Cell {
    float x, y;
};
constexpr Cell kUpperLeft{106, 70}, kUpperRight{221, 70}, kLowerLeft{106, 170}, kLowerRight{221, 170};

constexpr const char* kDirections[] = {"top", "right", "bot", "left"};

struct Tile {
    int number;  // of the star pictures, "images/star<n><direction>.png"
    Key direction;
    const char* button;
    kit::Area buttonArea;
    const char* sound;
    const char* lockTimer;
    std::array<Cell, 4> cellByTurn;  // the cell of the tile at turn 1 to 4
};

// Button k is the k-th from the bottom and turns tile k + 1.
const Tile kTiles[] = {
    {2, Key::armoryrotatetwo, "images/armchestbtn1.jpg", {358, 226, 60, 60}, "sounds/switch1.mp3", "onTouchbtnone",
     {kLowerRight, kLowerLeft, kUpperLeft, kUpperRight}},
    {3, Key::armoryrotatethree, "images/armchestbtn2.jpg", {357, 166, 60, 60}, "sounds/switch2.mp3", "onTouchbtntwo",
     {kUpperRight, kLowerRight, kLowerLeft, kUpperLeft}},
    {4, Key::armoryrotatefour, "images/armchestbtn3.jpg", {357, 105, 60, 60}, "sounds/switch3.mp3", "onTouchbtnthree",
     {kLowerLeft, kUpperLeft, kUpperRight, kLowerRight}},
    {5, Key::armoryrotatefive, "images/armchestbtn4.jpg", {357, 43, 60, 60}, "sounds/switch4.mp3", "onTouchbtnfour",
     {kUpperLeft, kUpperRight, kLowerRight, kLowerLeft}},
};

// The grid's turn and the tiles' directions (1 top, 2 right, 3 bottom, 4 left) that open the chest.
constexpr int kSolvedTurn = 3;
constexpr int kSolvedDirections[] = {1, 2, 2, 1};  // tiles 2 to 5

constexpr double kButtonLockMs = 500, kGridMoveMs = 1000, kSolvedWaitMs = 300;
constexpr float kTileSize = 100;

class BaseArmoryChest : public LocationScene {
public:
    BaseArmoryChest() : LocationScene(101) {}

private:
    void build(engine::Object view) override {
        for (std::size_t i = 0; i < std::size(kTiles); ++i) buttonSounds_[i] = loadSound(kTiles[i].sound);
        moveSound_ = loadSound("sounds/magnet2.mp3");

        turn_ = kit::SavedCounter(Key::armoryrotatecycle, 1, 4);
        for (std::size_t i = 0; i < std::size(kTiles); ++i) directions_[i] = kit::SavedCounter(kTiles[i].direction, 1, 4);

        kit::picture(view, "images/basearmorychestpuzzle.jpg", {240, 160, 480, 320});
        kit::hotspot(view, {163, 113, 228, 200}, [this] { moveAll(); }, [this] { return gridFree_; });
        lightBar_ = kit::hiddenPicture(view, "images/basechestactivated.jpg", {409, 139, 28, 216});
        engine::nameObject("basechestactivated", lightBar_);

        for (std::size_t i = 0; i < std::size(kTiles); ++i) {
            buttons_[i] = kit::hiddenHotspot(
                kit::picture(view, kTiles[i].button, kTiles[i].buttonArea), kit::Hidden::invisible,
                [this, i] { turn(i); }, [this] { return buttonsFree_; });
        }
        for (std::size_t i = 0; i < std::size(kTiles); ++i) {
            const Cell at = kTiles[i].cellByTurn[static_cast<std::size_t>(turn_.value() - 1)];
            for (std::size_t d = 0; d < 4; ++d) {
                std::string file = "images/star" + std::to_string(kTiles[i].number) + kDirections[d] + ".png";
                tiles_[i][d] = kit::picture(view, file, {at.x, at.y, kTileSize, kTileSize});
            }
            engine::nameObject("tile" + std::to_string(kTiles[i].number), tiles_[i][0]);
        }
        showDirections();
    }

    void turn(std::size_t i) {
        engine::play(buttonSounds_[i]);
        buttonsFree_ = false;
        buttons_[i].setVisible(true);
        kit::after(kTiles[i].lockTimer, kButtonLockMs, [this] {
            for (engine::Object& b : buttons_) b.setVisible(false);
            buttonsFree_ = true;
        });
        directions_[i].step();
        showDirections();
        checkSolved();
    }

    // The tiles travel with all four of their pictures, so a turn on the way shows where the tile is.
    void moveAll() {
        engine::play(moveSound_);
        gridFree_ = false;
        kit::after("onTouchrotateall", kGridMoveMs, [this] { gridFree_ = true; });
        const auto before = static_cast<std::size_t>(turn_.value() - 1);
        const auto now = static_cast<std::size_t>(turn_.step() - 1);
        char stashLetter = 'a';
        for (std::size_t i = 0; i < std::size(kTiles); ++i) {
            const Cell to = kTiles[i].cellByTurn[now];
            // Each step round the grid changes one coordinate only.
            const bool across = kTiles[i].cellByTurn[before].x != to.x;
            for (engine::Object& picture : tiles_[i]) {
                transitionStash().put(std::string("changerotation") + stashLetter++,
                                      engine::transitionTo(picture, across ? engine::Prop::X : engine::Prop::Y,
                                                           across ? to.x : to.y, kGridMoveMs, engine::Ease::OutQuad));
            }
        }
        checkSolved();
    }

    void showDirections() {
        for (std::size_t i = 0; i < std::size(kTiles); ++i)
            for (std::size_t d = 0; d < 4; ++d)
                tiles_[i][d].setVisible(static_cast<int>(d) + 1 == directions_[i].value());
    }

    void checkSolved() {
        if (turn_.value() != kSolvedTurn) return;
        for (std::size_t i = 0; i < std::size(kTiles); ++i)
            if (directions_[i].value() != kSolvedDirections[i]) return;
        progress(Key::basearmorychestopen, 1);
        lightBar_.setVisible(true);
        // The player may have left by another way in the meantime: that way stands.
        kit::after("checkifchestactivated", kSolvedWaitMs, [] {
            if (!sceneChangeUnderWay()) fadetoscene("basearmory", "onTouchhalledoor");
        });
    }

    std::array<engine::Sound, 4> buttonSounds_;
    engine::Sound moveSound_;
    kit::SavedCounter turn_;
    std::array<kit::SavedCounter, 4> directions_;
    std::array<engine::Object, 4> buttons_;
    std::array<std::array<engine::Object, 4>, 4> tiles_;
    engine::Object lightBar_;
    bool buttonsFree_ = true, gridFree_ = true;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBasearmorychest() { return std::make_unique<BaseArmoryChest>(); }

}  // namespace game
