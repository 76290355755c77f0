// "navigation" (scene 52): the navigation room off hall E. The star chart,
// the core, the suit pod and the navigation centre each have their close-up;
// the room shows from afar what was done in them, and entering it is when an
// engaged core configuration is tested.

#include <string>

#include "frontend/fullscreenkit.h"
#include "scenekit/farview.h"
#include "scenekit/hotspot.h"
#include "scenekit/lights.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "ship/fore/navigationcore.h"

namespace game {

namespace {

const kit::Exit kCloseUps[] = {
    {{111, 91, 136, 115}, "navchart"},
    {{258, 86, 108, 124}, "navcore"},
    {{407, 112, 88, 123}, "navpod"},
    {{287, 203, 107, 95}, "navcenter"},
};

constexpr kit::Picture kStrips[] = {
    {"images/navlightanim1.jpg", {40, 160, 80, 320}},
    {"images/navlightanim2.jpg", {178, 160, 42, 320}},
    {"images/navlightanim3.jpg", {332, 160, 36, 320}},
};

// The core's corners as the room sees them; chain n shows the picture of the engaged count.
struct Corner {
    Key engaged;
    const char* stem;
    kit::Area area;
};
constexpr Corner kCorners[] = {
    {Key::cubetopleft, "images/afarcoretopleft", {230, 61, 52, 50}},
    {Key::cubebotleft, "images/afarcorebotleft", {230, 115, 52, 50}},
    {Key::cubetopright, "images/afarcoretopright", {287, 61, 52, 50}},
    {Key::cubebotright, "images/afarcorebotright", {287, 115, 52, 50}},
};

std::vector<kit::FarImage> farImages() {
    std::vector<kit::FarImage> rows = {
        {.file = "images/cubeincenterafar.jpg",
         .area = {291, 169, 38, 38},
         .shownWhen = {{Key::chromocubeplacedincenter, 1}}},
        {.file = "images/navpodopensuitafar.jpg",
         .area = {401, 113, 96, 132},
         .shownWhen = {{Key::navcoreactivated, 1}, {Key::spacesuitremove, 0}}},
        {.file = "images/navpodopentakenafar.jpg",
         .area = {401, 113, 96, 132},
         .shownWhen = {{Key::navcoreactivated, 1}, {Key::spacesuitremove, 1}}},
        {.file = "images/cubeincoreafar.jpg",
         .area = {258, 87, 22, 22},
         .shownWhen = {{Key::chromocubeplacedincore, 1}}},
    };
    for (const Corner& c : kCorners)
        for (int n = 1; n <= 3; ++n)
            rows.push_back({.file = std::string(c.stem) + std::to_string(n) + ".jpg",
                            .area = c.area,
                            .hidden = kit::Hidden::transparent,
                            .shownWhen = {{Key::chromocubeplacedincore, 1}, {c.engaged, double(n)}}});
    return rows;
}

class Navigation : public LocationScene {
public:
    Navigation() : LocationScene(52) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/navigation.jpg", {240, 160, 480, 320});
        engine::Object console = kit::picture(view, "images/navterminalanimimg.jpg", {249, 190, 40, 30});
        console.setVisible(false);
        std::vector<engine::Object> strips = kit::pictures(view, kStrips);
        kit::exits(view, kCloseUps);

        // Tested before the far views are chosen, so the pod already stands open on the visit that opens it.
        const bool coreMatches = navcoretest();
        glowcycle({.lead = strips[0], .followers = {strips[1], strips[2]}, .halfMs = 800, .first = FirstHalf::out});
        kit::terminalblink(console);
        const std::vector<kit::FarImage> rows = farImages();
        kit::farview(view, rows);
        // The light tells of the counts engaged now, not of the pod opened once.
        engine::Object light = kit::picture(view, "images/navcoreactivatedafar.jpg", {306, 41, 14, 14});
        light.setVisible(coreMatches);
    }
};

}  // namespace

std::unique_ptr<engine::Scene> makeNavigation() { return std::make_unique<Navigation>(); }

}  // namespace game
