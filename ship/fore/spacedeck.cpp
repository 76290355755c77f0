// "spacedeck" (scene 58): the outer deck under the stars, with a ladder up
// the hull.

#include "scenekit/hotspot.h"
#include "scenekit/twinklestars.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

class SpaceDeck : public LocationScene {
public:
    SpaceDeck() : LocationScene(58) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/spacedeck.jpg", {240, 160, 480, 320});
        kit::twinklestars(view, kit::StarField::spacedeck);
        kit::hotspot(view, {133, 87, 99, 174}, kit::leadsTo("spaceladder"));
    }
};

}  // namespace

std::unique_ptr<engine::Scene> makeSpacedeck() { return std::make_unique<SpaceDeck>(); }

}  // namespace game
