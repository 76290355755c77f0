#include "frontend/moregames.h"

#include <string_view>
#include <utility>
#include <vector>

#include "engine/app.h"
#include "engine/display.h"
#include "frontend/fullscreenkit.h"
#include "shell/interface.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/sounds.h"
#include "shell/state.h"

namespace game {

namespace {

// The eight links. The addresses are fixed here and nowhere else: placeholder
// pages of the publisher, to be pointed at the real store and service pages.
struct Link {
    const char* icon;  // nullptr: an invisible spot on the games picture
    float x, y, w, h;
    std::string_view url;
};
constexpr Link kLinks[] = {
    {nullptr, 95, 110, 69, 69, "https://games.example.com/store/game-1"},
    {nullptr, 243, 110, 69, 69, "https://games.example.com/store/game-2"},
    {nullptr, 386, 110, 69, 69, "https://games.example.com/store/game-3"},
    {nullptr, 159, 202, 69, 69, "https://games.example.com/store/game-4"},
    {nullptr, 320, 202, 69, 69, "https://games.example.com/store/game-5"},
    {"images/moregamesmicroblog.png", 296, 267, 50, 55, "https://games.example.com/follow/microblog"},
    {"images/moregamessocial.png", 356, 267, 50, 55, "https://games.example.com/follow/social"},
    {"images/moregamesvideo.png", 416, 267, 50, 55, "https://games.example.com/follow/video"},
};

class MoreGames : public FullScreen {
    void build(engine::Object view) override {
        ui().uihint.setAlpha(0);
        engine::newImage(view, "images/moregamesbg.jpg", 480, 320).setPosition(240, 160);
        engine::newImage(view, "images/moregamesiconsbg.jpg", 448, 210).setPosition(244, 140);
        // The spots lie on the picture, the service icons above the back icon.
        for (const Link& l : kLinks) {
            if (l.icon) continue;
            engine::Object spot = engine::newRect(view, l.x, l.y, l.w, l.h);
            spot.setVisible(false);
            spot.setHitTestable(true);
            links_.push_back({spot, l.url});
        }
        backIcon_ = screenbackbutton(view, {leaveTo("title"), sounds().touchsound});
        engine::nameObject("moregamesback", backIcon_);
        for (const Link& l : kLinks) {
            if (!l.icon) continue;
            engine::Object icon = engine::newImage(view, l.icon, l.w, l.h);
            icon.setPosition(l.x, l.y);
            links_.push_back({icon, l.url});
        }
        tallphoneshift({{backIcon_, 267}});
    }

    // The system opens the page outside the game; the screen stays as it is.
    void onEnter() override {
        for (auto& [area, url] : links_) {
            area.setTouchListener([url = url](const engine::TouchEvent& e) {
                if (e.phase == engine::TouchPhase::Began && value(Key::transitioninprogress) == 0) engine::openUrl(url);
                return true;
            });
        }
    }

    void onExit() override {
        for (auto& link : links_) link.first.clearTouchListener();
        backIcon_.clearTouchListener();
    }

    std::vector<std::pair<engine::Object, std::string_view>> links_;
    engine::Object backIcon_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeMoregames() { return std::make_unique<MoreGames>(); }

}  // namespace game
