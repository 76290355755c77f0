// "planetcavesymbols" (scene 74): the symbol wall of the cave. Each of its
// three symbols switches a pair of the grid's beams; once the emitter has been
// taken from the laser control the wall is dead and the grid stays off.

#include <array>
#include <iterator>
#include <string>
#include <string_view>

#include "planet/surface/lasergrid.h"
#include "scenekit/hotspot.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

struct SymbolRow {
    lasergrid::Symbol symbol;
    std::string_view image;
    kit::Area area;
    std::string_view sound;
    Key tapped;
};
const SymbolRow kSymbols[] = {
    {lasergrid::Symbol::top, "images/cavesymboltop.jpg", {240, 84, 102, 116}, "sounds/armswitch1.mp3",
     Key::cavetopsymbol},
    {lasergrid::Symbol::bottomLeft, "images/cavesymbolbotleft.jpg", {180, 193, 106, 100}, "sounds/armswitch3.mp3",
     Key::caveleftsymbol},
    {lasergrid::Symbol::bottomRight, "images/cavesymbolboright.jpg", {302, 193, 106, 100}, "sounds/armswitch2.mp3",
     Key::caverightsymbol},
};
constexpr std::size_t kSymbolCount = std::size(kSymbols);

class PlanetCaveSymbols : public LocationScene {
public:
    PlanetCaveSymbols() : LocationScene(74) {}

private:
    void build(engine::Object view) override {
        kit::picture(view, "images/cavesymbols.jpg", {240, 160, 480, 320});
        // The lit symbols are the hotspots; none is lit when the wall is entered.
        for (std::size_t i = 0; i < kSymbolCount; ++i) {
            sounds_[i] = loadSound(std::string(kSymbols[i].sound));
            lit_[i] = kit::hiddenHotspot(
                kit::picture(view, std::string(kSymbols[i].image), kSymbols[i].area), kit::Hidden::invisible,
                [this, i] { tap(i); }, [] { return !isOn(Key::laserremove); });
        }
    }

    void tap(std::size_t i) {
        engine::play(sounds_[i]);
        for (std::size_t j = 0; j < kSymbolCount; ++j) lit_[j].setVisible(j == i);
        progress(kSymbols[i].tapped, 1);
        lasergrid::switchBeams(kSymbols[i].symbol);
    }

    std::array<engine::Sound, kSymbolCount> sounds_;
    std::array<engine::Object, kSymbolCount> lit_;
};

}  // namespace

std::unique_ptr<engine::Scene> makePlanetcavesymbols() { return std::make_unique<PlanetCaveSymbols>(); }

}  // namespace game
