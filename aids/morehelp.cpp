// "morehelp": behind the hint screen, the way to the game's walkthrough video.

#include <memory>
#include <string_view>

#include "engine/app.h"
#include "engine/display.h"
#include "frontend/fullscreenkit.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/sounds.h"
#include "shell/state.h"

namespace game {

namespace {

// A placeholder page of the publisher, to be pointed at the real video.
constexpr std::string_view kWalkthroughUrl = "https://games.example.com/watch/walkthrough";

class MoreHelp : public FullScreen {
    void build(engine::Object view) override {
        hideinventoryui();
        engine::newImage(view, "images/optionslaunguagebg.jpg", 480, 320).setPosition(240, 160);
        picture_ = engine::newImage(view, "images/walkthrough.jpg", 149, 99);
        picture_.setPosition(240, 160);
        engine::nameObject("morehelppicture", picture_);
        engine::newImage(view, "images/walkthroughtext.png", 264, 33).setPosition(240, 80);
        // The icon keeps its place on a tall phone too.
        back_ = screenbackbutton(view, {.leave = leaveTo("hints", "onTouchhalledoor"),
                                        .sound = sounds().backsound,
                                        .channel = 2});
        engine::nameObject("morehelpback", back_);
    }

    // The page opens outside the game; the screen stays as it is.
    void onEnter() override {
        picture_.setTouchListener([](const engine::TouchEvent& e) {
            if (e.phase == engine::TouchPhase::Began && value(Key::transitioninprogress) == 0)
                engine::openUrl(kWalkthroughUrl);
            return true;
        });
    }

    void onExit() override {
        picture_.clearTouchListener();
        back_.clearTouchListener();
    }

    engine::Object picture_, back_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeMorehelp() { return std::make_unique<MoreHelp>(); }

}  // namespace game
