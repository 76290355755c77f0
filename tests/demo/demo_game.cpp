// A tiny game that is not the game: one scene with a picture, a text and a
// tap, so the driver and the screenshot can be tried on the engine alone.

#include <memory>
#include <optional>
#include <string>

#include "engine/app.h"
#include "engine/display.h"
#include "engine/scene.h"
#include "engine/store.h"

namespace {

// Runs a one-scene program on the engine: main hands over a factory for the game, whose start
// registers the scene and enters it, and the scene then builds its objects and reacts to touches.
// The tap count is a global because the scene raises it while the game object reads and writes it
// by field name. It is also put in the store at each tap, and saved later on system events.
int gTaps = 0;

class DemoScene : public engine::Scene {
public:
    void create(engine::Object view) override {
        picture_ = engine::newImage(view, "images/demo_picture.png", 200, 120);
        picture_.setPosition(240, 140);
        label_ = engine::newText(view, "Tap the picture", 240, 240, 18);
        picture_.setTouchListener([this](const engine::TouchEvent& e) {
            // The other phases are claimed but not counted, so a press and its release make one
            // tap.
            if (e.phase != engine::TouchPhase::Began) return true;
            ++gTaps;
            label_.setText("Tapped " + std::to_string(gTaps));
            engine::openStore("demo").set("taps", gTaps);
            return true;
        });
        engine::nameObject("label", label_);

        // A knob to drag along the bottom, and a button that opens an address.
        knob_ = engine::newRect(view, 60, 300, 30, 30, engine::Color{0.8f, 0.2f, 0.2f});
        engine::nameObject("knob", knob_);
        knob_.setTouchListener([this](const engine::TouchEvent& e) {
            // Focus ties this touch to the knob, so a drag goes on even when the pointer slips off
            // the 30-point square.
            if (e.phase == engine::TouchPhase::Began) knob_.takeFocus(e.id);
            // Only x follows the touch, which keeps the knob on its line at y = 300.
            knob_.setX(e.x);
            return true;
        });
        engine::Object link = engine::newRect(view, 440, 30, 60, 40, engine::Color{0.2f, 0.2f, 0.8f});
        link.setTouchListener([](const engine::TouchEvent& e) {
            if (e.phase == engine::TouchPhase::Began) engine::openUrl("https://example.com/demo");
            return true;
        });
    }

private:
    engine::Object picture_, label_, knob_;
};

class DemoGame : public engine::Game {
public:
    void start() override {
        gTaps = 0;
        engine::openStore("demo");
        engine::onSystemEvent([](engine::SystemEvent e) {
            // Taps only set the value in the open store, and this is where it is saved.
            if (e != engine::SystemEvent::Resume) engine::openStore("demo").save();
        });
        engine::registerScene("demo", [] { return std::make_unique<DemoScene>(); });
        engine::gotoScene("demo");
    }
    std::optional<std::string> readState(std::string_view field) const override {
        if (field == "taps") return std::to_string(gTaps);
        return std::nullopt;
    }
    bool writeState(std::string_view field, std::string_view value) override {
        if (field != "taps") return false;
        // Only the counter changes here. After writing 5 the label keeps its old text until the
        // next tap, which shows "Tapped 6" and stores 6.
        gTaps = std::stoi(std::string(value));
        return true;
    }
    std::string translate(std::string_view key) const override { return std::string(key); }
};

}  // namespace

int main(int argc, char** argv) {
    engine::AppInfo info{"engine_demo", "1.0", "Engine demo", "talvex", {}};
    return engine::runApp(argc, argv, info, [] { return std::make_unique<DemoGame>(); });
}
