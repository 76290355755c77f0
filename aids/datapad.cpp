// "datapad": the clue pictures the player has recorded, one page at a time,
// or a blinking notice while none is recorded. Reached from either map and
// back to the map of the player's side of the journey.

#include <array>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/display.h"
#include "engine/time.h"
#include "frontend/fullscreenkit.h"
#include "shell/interface.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "shell/translations.h"

namespace game {

namespace {

struct Page {
    Key flag;
    const char* image;
    float w, h;
};
// In page order. Each page opens for good the first time its clue is seen.
constexpr std::array<Page, 6> kPages = {{
    {Key::servicevisordatapad, "images/datavisorship.jpg", 238, 198},
    {Key::hallbvisordatapad, "images/datavisorhall.jpg", 238, 198},
    {Key::serviceknobsdatapad, "images/dataserviceknobs.jpg", 238, 198},
    {Key::servicescopedatapad, "images/datasword.jpg", 238, 198},
    {Key::engdatapad, "images/dataengpower.jpg", 238, 198},
    {Key::bridgenavicombodatapad, "images/bridgenavicombo.jpg", 218, 188},
}};
// The pages are stacked in this order, page 4 above page 5.
constexpr std::array<std::size_t, 6> kStacking = {0, 1, 2, 4, 3, 5};

class Datapad : public FullScreen {
    void build(engine::Object view) override {
        ui().uihint.setAlpha(0);
        // The bar, the map button and the touch areas stay as the map left them.
        hideinventoryui(ChromeForm::datapad);
        index_ = 1;
        blinkReady_ = true;
        read_ = loadSound("sounds/read.mp3");

        engine::newImage(view, "images/datapad.jpg", 480, 320).setPosition(240, 160);
        for (std::size_t i : kStacking) {
            pages_[i] = engine::newImage(view, kPages[i].image, kPages[i].w, kPages[i].h);
            pages_[i].setPosition(240, 159);
            pages_[i].setAlpha(0);
            engine::nameObject("datapadpage" + std::to_string(i + 1), pages_[i]);
        }
        arrowArea_ = engine::newRect(view, 385, 158, 61, 61);
        arrowArea_.setVisible(false);
        arrowArea_.setHitTestable(true);
        empty_ = engine::newText(view, tr("Nothing to display", state().language), 240, 160, 18);
        empty_.setAlpha(0);
        engine::nameObject("datapadempty", empty_);
        back_ = screenbackbutton(view, {.leave = leaveTo(value(Key::podlaunched) == 0 ? "map" : "mapplanet",
                                                         "onTouchobackdata"),
                                        .sound = sounds().touchsound,
                                        .pulses = false});
        engine::nameObject("datapadback", back_);
        arrow_ = engine::newImage(view, "images/datapadright.png", 42, 50);
        arrow_.setPosition(386, 161);
        arrow_.setAdditive(true);
        engine::nameObject("datapadright", arrow_);

        tallphoneshift({{back_, 267}});
        isEmpty_ = true;
        for (const Page& p : kPages) isEmpty_ = isEmpty_ && !isOn(p.flag);
        if (isEmpty_) empty_.setAlpha(1);
        // The arrow slides in step with the back icon's pulse.
        pulsecycle({back_, 61, 47}, {{.image = arrow_, .smallW = 0, .smallH = 0, .slides = true, .fromX = 386, .toX = 371}},
                   "datapadgrowd1", "datapadgrowd2");
        pagewalk();
    }

    // From the index on, wrapping after page 6, the first page recorded comes in.
    void pagewalk() {
        for (int step = 0; step < 6; ++step) {
            const int n = (index_ - 1 + step) % 6 + 1;
            if (!isOn(kPages[n - 1].flag)) continue;
            index_ = n;
            for (std::size_t i = 0; i < pages_.size(); ++i)
                engine::transitionTo(pages_[i], engine::Prop::Alpha, static_cast<int>(i) + 1 == n ? 1 : 0, 400);
            return;
        }
    }

    void righttouch() {
        if (!isEmpty_) {
            engine::play(sounds().touchsound);
            index_ = index_ % 6 + 1;
            pagewalk();
            return;
        }
        if (!blinkReady_) return;
        blinkReady_ = false;
        timerStash().put("onTouchleftb", engine::startTimer(1000, [this] { blinkReady_ = true; }));
        engine::play(read_);
        empty_.setAlpha(0);
        timerStash().put("blinkdisplayb", engine::startTimer(200, [this] { empty_.setAlpha(1); }));
        timerStash().put("blinkdisplayc", engine::startTimer(400, [this] { empty_.setAlpha(0); }));
        timerStash().put("blinkdisplayd", engine::startTimer(600, [this] { empty_.setAlpha(1); }));
    }

    void onEnter() override {
        arrowArea_.setTouchListener([this](const engine::TouchEvent& e) {
            if (e.phase == engine::TouchPhase::Began && value(Key::transitioninprogress) == 0) righttouch();
            return true;
        });
    }

    void onExit() override {
        arrowArea_.clearTouchListener();
        back_.clearTouchListener();
    }

    std::array<engine::Object, 6> pages_;
    engine::Object arrowArea_, empty_, back_, arrow_;
    engine::Sound read_;
    int index_ = 1;
    bool blinkReady_ = true, isEmpty_ = false;
};

}  // namespace

std::unique_ptr<engine::Scene> makeDatapad() { return std::make_unique<Datapad>(); }

}  // namespace game
