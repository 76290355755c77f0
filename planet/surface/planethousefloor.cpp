// "planethousefloor" (scene 91): the floor device of the canyon house. Its
// four corner magnets pick which of sixteen symbols glows in its centre, and a
// button steps the floor through six colours. The pliers lie beside it.

#include <array>
#include <string>

#include "planet/surface/magnets.h"
#include "scenekit/counter.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

// Also the highest colour the save may hold: colours count from 1 to 6, and 0 means none yet.
constexpr int kColours = 6;
constexpr double kButtonShownMs = 600;
constexpr kit::Area kSymbol{241, 135, 86, 86};

// Drawn top left, top right, bottom right, bottom left.
constexpr Magnet kMagnets[] = {
    {Key::toplefthoverpos, 180, 103, 56, "toplefthover"},
    {Key::toprighthoverpos, 304, 381, 56, "toprighthover"},
    {Key::botrighthoverpos, 304, 381, 215, "botrighthover"},
    {Key::botlefthoverpos, 180, 103, 215, "botlefthover"},
};

// The symbol's file names spell the magnets' places in this order.
constexpr Key kSymbolOrder[] = {Key::toplefthoverpos, Key::toprighthoverpos, Key::botlefthoverpos,
                                Key::botrighthoverpos};

// Reads the four magnet flags as one binary number, the first key in kSymbolOrder being the
// highest bit. With only the two bottom magnets on, the index grows 0, 0, 1, 3, so symbol 3 is
// picked; all four on give 15.
int symbolIndex() {
    int index = 0;
    for (Key k : kSymbolOrder) index = index * 2 + (isOn(k) ? 1 : 0);
    return index;
}

// Undoes symbolIndex: bits are written highest first, so index 3 becomes "images/0011.png". The
// two must keep the same bit order, or the magnets would light the wrong symbol.
std::string symbolFile(int index) {
    std::string bits;
    for (int bit = 3; bit >= 0; --bit) bits += (index >> bit) & 1 ? '1' : '0';
    return "images/" + bits + ".png";
}

class PlanetHouseFloor : public LocationScene {
public:
    PlanetHouseFloor() : LocationScene(91) {}

private:
    void build(engine::Object view) override {
        confirm_ = loadSound("sounds/switchconfirm.mp3");
        const engine::Sound out = loadSound("sounds/magnet1.mp3"), back = loadSound("sounds/magnet2.mp3");

        kit::picture(view, "images/canyonhousefloor.jpg", {240, 160, 480, 320});
        for (int i = 0; i < kColours; ++i) {
            colours_[i] = kit::picture(view, "images/housefloor" + std::to_string(i + 1) + ".jpg", {241, 136, 218, 218});
            colours_[i].setVisible(false);
        }
        kit::itemPicture(view, "pliers", "images/plierspickup.jpg", {88, 138, 70, 88});
        kit::hotspot(view, {241, 135, 96, 96}, [this] { popup_.show(); });
        button_ = kit::hiddenHotspot(kit::picture(view, "images/floorbtn.jpg", {400, 134, 88, 88}),
                                     kit::Hidden::invisible, [this] { pressButton(); });
        // showSymbol reads the saved flags and is told nothing about the move, so it has to run
        // after the magnet's new place is stored.
        magnets(view, {.magnets = kMagnets,
                       .image = "images/housefloorhover.png",
                       .size = 60,
                       .out = out,
                       .back = back,
                       .afterWrite = [this] { showSymbol(); }});
        // The place in the array is the symbol's index, which is what showSymbol compares against.
        for (int i = 0; i < 16; ++i) symbols_[i] = kit::picture(view, symbolFile(i), kSymbol);
        popup_ = kit::Popup(view, {.message = "This device displays a vibrant symbol.", .name = "floor"});

        // The range starts at 0 here, not 1, so that a floor never lit stays dark instead of
        // counting as colour 1.
        showColour(kit::savedInRange(Key::housefloorcolornumber, 0, kColours));
        showSymbol();
    }

    void pressButton() {
        engine::play(confirm_);
        button_.setVisible(true);
        kit::after("floorbtn", kButtonShownMs, [b = button_]() mutable { b.setVisible(false); });
        const int colour = kit::savedInRange(Key::housefloorcolornumber, 0, kColours);
        // 0 goes to 1, 5 to 6, and 6 back to 1: once lit, the floor never returns to 0 by the
        // button.
        showColour(colour >= kColours ? 1 : colour + 1);
    }

    // Colour 0 is a floor never lit: nothing stored, nothing shown.
    void showColour(int colour) {
        if (colour != 0) progress(Key::housefloorcolornumber, colour);
        // Picture i belongs to colour i + 1, so colour 0 matches none and hides all six.
        for (int i = 0; i < kColours; ++i) colours_[i].setVisible(i + 1 == colour);
    }

    // Four bits give 0 to 15, so exactly one picture is shown, even with all magnets off.
    void showSymbol() {
        const int shown = symbolIndex();
        for (int i = 0; i < 16; ++i) symbols_[i].setVisible(i == shown);
    }

    engine::Sound confirm_;
    std::array<engine::Object, kColours> colours_;
    std::array<engine::Object, 16> symbols_;
    engine::Object button_;
    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makePlanethousefloor() { return std::make_unique<PlanetHouseFloor>(); }

}  // namespace game
