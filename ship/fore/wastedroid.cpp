// "wastedroid" (scene 41): a waste droid with three five-symbol wheels. Top
// at 3, middle at 2 and bottom at 1 opens its bottom hatch, where the
// explosive mine lies. Every visit starts the wheels at symbol 1.

#include <array>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

constexpr int kSymbols = 5;

struct Wheel {
    const char* name;  // of the pictures "images/symbol<name>..."
    float y;
    int unlocks;       // the position that opens the droid
};
constexpr Wheel kWheels[] = {{"top", 32, 3}, {"mid", 89, 2}, {"bot", 146, 1}};
constexpr kit::Area kHatch{240, 227, 236, 140};

int nextPosition(int p) { return p % kSymbols + 1; }

// The turn from symbol p to the next: p going, the wheel shut, the next coming.
std::vector<std::string> turnFrames(const std::string& wheel, int p) {
    const std::string stem = "images/symbol" + wheel, q = std::to_string(nextPosition(p)), ps = std::to_string(p);
    return {stem + ps + "b.jpg", stem + ps + "a.jpg", stem + "shut.jpg",
            stem + q + "a.jpg",  stem + q + "b.jpg",  stem + q + "c.jpg"};
}

class WasteDroid : public LocationScene {
public:
    WasteDroid() : LocationScene(41) {}

private:
    void build(engine::Object view) override {
        wheelSound_ = loadSound("sounds/medswitch.mp3");
        hatchSound_ = loadSound("sounds/hatchopen.mp3");
        positions_.fill(1);

        kit::picture(view, "images/droid.jpg", {240, 160, 480, 320});
        for (std::size_t w = 0; w < 3; ++w) {
            for (int p = 1; p <= kSymbols; ++p) {
                FlickReel& r = turns_[w][p - 1];
                r = FlickReel::newAnim(view, turnFrames(kWheels[w].name, p), 146, 56);
                r.object().setPosition(240, kWheels[w].y);
                r.object().setVisible(false);
            }
        }
        opening_ = kit::reel(view, "images/droidbottom", 1, 4, kHatch);
        opening_.object().setVisible(false);
        mine_ = kit::picture(view, "images/droidbottom4.jpg", kHatch);
        empty_ = kit::picture(view, "images/droidbottomempty.jpg", kHatch);
        showHatch();

        for (std::size_t w = 0; w < 3; ++w) kit::hotspot(view, {240, kWheels[w].y, 146, 56}, [this, w] { turn(w); });
        kit::hotspot(view, {240, 220, 166, 65}, [this] { takeMine(); },
                     [] { return isOn(Key::droidunlocked) && !isOn(Key::empremove); });
    }

    void turn(std::size_t w) {
        engine::play(wheelSound_);
        const int p = positions_[w];
        turns_[w][(p + kSymbols - 2) % kSymbols].object().setVisible(false);
        FlickReel& r = turns_[w][p - 1];
        r.object().setVisible(true);
        r.play(8, PlayOptions{.startFrame = 1, .endFrame = 6, .loop = 1});
        positions_[w] = nextPosition(p);
        test();
    }

    void test() {
        if (isOn(Key::droidunlocked)) return;
        for (std::size_t w = 0; w < 3; ++w)
            if (positions_[w] != kWheels[w].unlocks) return;
        engine::play(hatchSound_);
        progress(Key::droidunlocked, 1);
        opening_.object().setVisible(true);
        opening_.play(8, PlayOptions{.startFrame = 1, .endFrame = 4, .loop = 1});
    }

    void takeMine() {
        kit::giveitem("emp");
        showHatch();
    }

    // The open hatch, with or without the mine; over the opening's last frame.
    void showHatch() {
        const bool open = isOn(Key::droidunlocked), taken = isOn(Key::empremove);
        mine_.setVisible(open && !taken);
        empty_.setVisible(open && taken);
    }

    engine::Sound wheelSound_, hatchSound_;
    std::array<int, 3> positions_{};
    std::array<std::array<FlickReel, kSymbols>, 3> turns_{};
    FlickReel opening_;
    engine::Object mine_, empty_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeWastedroid() { return std::make_unique<WasteDroid>(); }

}  // namespace game
