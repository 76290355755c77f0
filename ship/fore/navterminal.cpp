// "navterminal" (scene 57): the navigation centre's terminal. It shows the
// navigation input, the clue to the core's configuration, and, while the
// chromo cube powers the centre, the ring configurator: a dot at each corner
// of the ring adds a ring there, 0 to 3 and round, and Engage copies the four
// counts into the core. It never tells whether they are right.

#include <array>
#include <string>

#include "engine/audio.h"
#include "engine/time.h"
#include "scenekit/datapadrecord.h"
#include "scenekit/hotspot.h"
#include "scenekit/terminalscreen.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/textstates.h"
#include "shell/sounds.h"
#include "shell/state.h"

namespace game {

namespace {

enum Page { menu = 0, configure = 1, navinput = 2, engaged = 3 };

// One corner of the configurator: the dot that counts, the count it sets,
// the core's count that Engage copies it to, and its three ring quarters
// from the innermost out.
struct Corner {
    const char* name;
    Key ring, cube;
    kit::Area dot;
    std::array<kit::Area, 3> pieces;
};
constexpr Corner kCorners[] = {
    {"topleft", Key::ringtopleft, Key::cubetopleft, {221, 76, 22, 22},
     {{{262, 110, 28, 28}, {258, 105, 38, 38}, {253, 100, 48, 48}}}},
    {"topright", Key::ringtopright, Key::cubetopright, {343, 76, 22, 22},
     {{{302, 110, 28, 28}, {307, 105, 38, 38}, {312, 101, 48, 48}}}},
    {"botright", Key::ringbotright, Key::cubebotright, {343, 187, 22, 22},
     {{{302, 150, 28, 28}, {307, 155, 38, 38}, {312, 160, 48, 48}}}},
    {"botleft", Key::ringbotleft, Key::cubebotleft, {221, 187, 22, 22},
     {{{262, 150, 28, 28}, {258, 155, 38, 38}, {253, 160, 48, 48}}}},
};
constexpr const char* kRingNames[] = {"1st", "2nd", "3rd"};
constexpr int kRingsPerCorner = 3;
constexpr double kDotLockMs = 500;
constexpr double kPieceFadeMs = 500;
constexpr double kArrowHalfMs = 800;

class NavTerminal : public LocationScene {
public:
    NavTerminal() : LocationScene(57) {}

private:
    void build(engine::Object view) override {
        engine::Sound recordSound = loadSound(kit::kDatapadSound);
        dotLock_ = false;
        const bool cubePlaced = isOn(Key::chromocubeplacedincenter);

        terminal_ = kit::TerminalScreen(view, {
            .entries = {
                {.text = TextKey("Configure Navigation Core"),
                 .box = {246, 123, 300, 25},
                 .page = kit::OwnPage{.open = [this, cubePlaced] {
                     if (!cubePlaced) return kit::Beep::deny;
                     showRings();
                     return kit::Beep::select;
                 }}},
                {.text = TextKey("View Navigation Input"),
                 .box = {221, 174, 250, 43},
                 .page = kit::OwnPage{.open = [this] {
                     record_.record(Key::bridgenavicombodatapad);
                     return kit::Beep::select;
                 }}},
            },
            .back = kit::kWideBack,
            .ownPageOnly = true,
            .deafWhileLeaving = true,
            .inputAfterMs = 1400,
            .ownImages = [this](engine::Object v) { buildConfigurator(v); },
        });

        refusal_ = kit::terminalLine(view, TextKey("Please insert the appropriate device"), 240, 135);
        engage_ = kit::terminalText(view, TextKey("Engage Configuration"), {133, 131, 107, 65});
        confirmation_ = kit::terminalLine(view, TextKey("Cube configuration engaged"), 240, 135);
        // Shown on the configuration page once the cube is in; through the page's own fade, so none of its others undoes it.
        textstate(engage_, [this] { terminal_.fadePart(engage_, 1, 1); });
        textstate(confirmation_, [this] { confirmation_.setAlpha(1); });
        kit::makeHotspot(engage_, [this] {
            if (terminal_.inputOn() && terminal_.page() == configure) engageConfiguration();
        });

        const kit::Condition withCube = [cubePlaced] { return cubePlaced; };
        const kit::Condition withoutCube = [cubePlaced] { return !cubePlaced; };
        std::vector<kit::PagePart> parts = {
            {.obj = engageArrow_, .page = configure, .when = withCube},
            {.obj = ringFrame_, .page = configure, .when = withCube, .outMs = 500},
            {.obj = engage_, .page = configure, .when = withCube, .outMs = 500},
            {.obj = refusal_, .page = configure, .when = withoutCube},
            {.obj = clue_, .page = navinput},
            {.obj = confirmation_, .page = engaged},
        };
        for (const engine::Object& dot : dots_)
            parts.push_back({.obj = dot, .page = configure, .when = withCube, .outMs = 500});
        for (const engine::Object& piece : pieces_)
            parts.push_back({.obj = piece, .page = configure, .fadesIn = false, .outMs = 500});
        terminal_.addParts(std::move(parts));

        // Above everything of the terminal.
        record_ = kit::DatapadRecord(view, recordSound);
        engageArrowOut();
    }

    // Outermost rings first, then the dots, and the ring's frame over them all.
    void buildConfigurator(engine::Object view) {
        engageArrow_ = kit::picture(view, "images/terminalarrow.png", {67, 107, 19, 23});
        engageArrow_.setAlpha(0);
        pieces_.assign(std::size(kCorners) * kRingsPerCorner, {});
        for (int ring = kRingsPerCorner - 1; ring >= 0; --ring)
            for (std::size_t c = 0; c < std::size(kCorners); ++c) {
                const std::string file =
                    std::string("images/nav") + kRingNames[ring] + kCorners[c].name + ".png";
                engine::Object piece = kit::picture(view, file, kCorners[c].pieces[static_cast<std::size_t>(ring)]);
                piece.setAlpha(0);
                pieces_[c * kRingsPerCorner + static_cast<std::size_t>(ring)] = piece;
            }
        for (std::size_t c = 0; c < std::size(kCorners); ++c) {
            engine::Object dot = kit::picture(view, "images/terminaldot.png", kCorners[c].dot);
            dot.setAlpha(0);
            // A dot at opacity 0 takes no taps; on its page it counts outside the lock.
            kit::makeHotspot(dot, [this, c] {
                if (terminal_.page() == configure && !dotLock_) ringStep(c);
            });
            engine::nameObject(std::string("navdot") + kCorners[c].name, dot);
            dots_[c] = dot;
        }
        ringFrame_ = kit::picture(view, "images/terminalring.png", {282, 131, 138, 138});
        ringFrame_.setAlpha(0);
        clue_ = kit::picture(view, "images/navinput.png", {240, 137, 132, 132});
        clue_.setAlpha(0);
    }

    void ringStep(std::size_t c) {
        engine::play(sounds().terminalselectsound);
        const Key ring = kCorners[c].ring;
        progress(ring, (static_cast<int>(value(ring)) + 1) % (kRingsPerCorner + 1));
        showRings();
    }

    // A count of n lights the n innermost quarters of its corner.
    void showRings() {
        dotLock_ = true;
        kit::after("dotlock", kDotLockMs, [this] { dotLock_ = false; });
        for (std::size_t c = 0; c < std::size(kCorners); ++c) {
            const int count = static_cast<int>(value(kCorners[c].ring));
            for (int ring = 0; ring < kRingsPerCorner; ++ring) {
                // From 1 to 2 the outermost is already dark and keeps its fade.
                if (count == 2 && ring == 2) continue;
                const float alpha = ring < count ? 1.0f : 0.0f;
                const std::size_t i = c * kRingsPerCorner + static_cast<std::size_t>(ring);
                terminal_.fadePart(pieces_[i], alpha, kPieceFadeMs);
            }
        }
    }

    void engageConfiguration() {
        for (const Corner& c : kCorners) progress(c.cube, value(c.ring));
        terminal_.openPage(engaged, kit::Beep::granted);
    }

    // The engage arrow bobs against the menu arrows, over the same halves.
    void engageArrowOut() { bobEngageArrow(60, &NavTerminal::engageArrowBack); }
    void engageArrowBack() { bobEngageArrow(67, &NavTerminal::engageArrowOut); }
    void bobEngageArrow(float x, void (NavTerminal::*then)()) {
        transitionStash().put("engagearrow", engine::transitionTo(engageArrow_, engine::Prop::X, x, kArrowHalfMs,
                                                                  engine::Ease::Linear, [this, then] { (this->*then)(); }));
    }

    kit::TerminalScreen terminal_;
    kit::DatapadRecord record_;
    engine::Object engageArrow_, ringFrame_, clue_, refusal_, engage_, confirmation_;
    std::array<engine::Object, 4> dots_;
    std::vector<engine::Object> pieces_;
    bool dotLock_ = false;
};

}  // namespace

std::unique_ptr<engine::Scene> makeNavterminal() { return std::make_unique<NavTerminal>(); }

}  // namespace game
