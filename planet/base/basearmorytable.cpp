// "basearmorytable" (scene 102): the armory table, with the lighter and the
// blueprint whose four shapes are the chest's tiles.

#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/popup.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"

namespace game {

namespace {

class BaseArmoryTable : public LocationScene {
public:
    BaseArmoryTable() : LocationScene(102) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/basearmorytable.jpg", {240, 160, 480, 320});
        kit::itemPicture(view, "lighter", "images/lighterpickup.jpg", {146, 61, 60, 60});
        kit::hotspot(view, {235, 151, 388, 99}, [this] { popup_.show(); });
        popup_ = kit::Popup(view, {.message = "A blueprint is laid out on the table.", .name = "blueprint"});
    }

    kit::Popup popup_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeBasearmorytable() { return std::make_unique<BaseArmoryTable>(); }

}  // namespace game
