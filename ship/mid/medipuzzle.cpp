// "medipuzzle" (scene 27): the medical bay's light panel of nine nodes. A
// tap pulls in the neighbours' facing segments and turns the node a quarter;
// lighting exactly nodes 3 and 4 solves it, which lets the terminal release
// the wall lock. The segments live in the game state only, so every start of
// the app brings back the starting panel; the solved flag is saved.

#include <array>
#include <string>

#include "engine/audio.h"
#include "engine/time.h"
#include "scenekit/hotspot.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"
#include "ship/mid/medinodes.h"

namespace game {

namespace {

struct Node {
    kit::Area hotspot;
    float segX, segY;
    float litX, litY;
};
constexpr std::array<Node, medi::kNodes> kNodes{{
    {{162, 57, 50, 50}, 163, 57, 160, 58},
    {{240, 57, 50, 50}, 240, 57, 237, 58},
    {{317, 57, 50, 50}, 317, 57, 314, 58},
    {{162, 134, 50, 50}, 163, 134, 159, 136},
    {{240, 135, 50, 50}, 240, 134, 236, 136},
    {{317, 135, 50, 50}, 317, 134, 314, 136},
    {{162, 212, 50, 50}, 163, 211, 159, 214},
    {{240, 211, 50, 50}, 240, 211, 236, 214},
    {{317, 211, 50, 50}, 317, 211, 314, 214},
}};

constexpr const char* kSideNames[] = {"top", "right", "bot", "left"};
// Each node's segment pictures are laid in this order.
constexpr int kLayOrder[] = {medi::right, medi::bot, medi::left, medi::top};
constexpr double kTurnMs = 800;

class MediPuzzle : public LocationScene {
public:
    MediPuzzle() : LocationScene(27) {}

private:
    void build(engine::Object view) override {
        medswitchsound_ = loadSound("sounds/medswitch.mp3");
        puzzleactivesound_ = loadSound("sounds/switchconfirm.mp3");

        kit::picture(view, "images/medipuzzle.jpg", {240, 160, 480, 320});
        for (int n = 1; n <= medi::kNodes; ++n)
            kit::hotspot(view, node(n).hotspot, [this, n] { turn(n); }, [this] { return ready_; });
        for (int n = 1; n <= medi::kNodes; ++n) {
            const std::string name = "dot" + std::to_string(n) + "on";
            engine::Object& img = lit_[index(n)];
            img = kit::picture(view, "images/" + name + ".jpg", {node(n).litX, node(n).litY, 60, 60});
            engine::nameObject(name + "img", img);
        }
        medipuzzleactivateimg_ = kit::picture(view, "images/medipuzzleactivated.jpg", {436, 125, 88, 88});
        medipuzzleactivateimg_.setVisible(false);
        engine::nameObject("medipuzzleactivateimg", medipuzzleactivateimg_);
        for (int n = 1; n <= medi::kNodes; ++n)
            for (int k : kLayOrder) {
                engine::Object& seg = segment(n, k);
                seg = kit::picture(view, std::string("images/mediswitch_") + kSideNames[k] + ".png",
                                   {node(n).segX, node(n).segY, 100, 100});
                engine::nameObject("mediswitch" + std::to_string(n) + kSideNames[k], seg);
            }

        endOfTurn();
        const medi::Grid grid = medi::gridFromState();
        for (int n = 1; n <= medi::kNodes; ++n)
            for (int k = 0; k < 4; ++k) segment(n, k).setVisible(grid[index(n)][static_cast<std::size_t>(k)] == 1);
        checkifmedipuzzleon();
    }

    // An accepted tap: the gathering and the turn are decided now; only the
    // pictures take the 800 ms to turn.
    void turn(int n) {
        ready_ = false;
        engine::play(medswitchsound_);
        const int q = quarters_[index(n)];
        for (int k = 0; k < 4; ++k) {
            engine::Object seg = segment(n, k);
            seg.setRotation(90.0f * q);
            transitionStash().put("medidot" + std::to_string(n) + kSideNames[k] + "turn",
                                  engine::transitionTo(seg, engine::Prop::Rotation, 90.0f * (q + 1), kTurnMs));
        }
        timerStash().put("medidotturnend", engine::startTimer(kTurnMs, [this, n] {
                             quarters_[index(n)] = (quarters_[index(n)] + 1) % 4;
                             for (int k = 0; k < 4; ++k) segment(n, k).setRotation(90.0f * quarters_[index(n)]);
                             endOfTurn();
                         }));

        medi::Grid grid = medi::gridFromState();
        for (const medi::Pulled& p : medi::tapNode(grid, n)) coverOf(p.node, p.side).setVisible(false);
        // The node's flags have turned already; its pictures still stand a quarter behind.
        for (int k = 0; k < 4; ++k)
            segment(n, k).setVisible(grid[index(n)][static_cast<std::size_t>((k + q + 1) % 4)] == 1);
        medi::gridToState(grid);
    }

    void endOfTurn() {
        ready_ = true;
        const medi::Grid grid = medi::gridFromState();
        for (int n = 1; n <= medi::kNodes; ++n) lit_[index(n)].setVisible(medi::lit(grid, n));
        // Every time the panel stands solved, also when it was solved before.
        if (medi::solved(grid)) {
            progress(Key::medipuzzleon, 1);
            engine::play(puzzleactivesound_);
            checkifmedipuzzleon();
        }
    }

    void checkifmedipuzzleon() {
        if (isOn(Key::medipuzzleon)) medipuzzleactivateimg_.setVisible(true);
    }

    static std::size_t index(int n) { return static_cast<std::size_t>(n - 1); }
    static const Node& node(int n) { return kNodes[index(n)]; }
    engine::Object& segment(int n, int madeFor) { return segments_[index(n)][static_cast<std::size_t>(madeFor)]; }
    // The picture of node n that now covers `side`.
    engine::Object& coverOf(int n, int side) { return segment(n, (side - quarters_[index(n)] + 4) % 4); }

    engine::Sound medswitchsound_, puzzleactivesound_;
    std::array<engine::Object, medi::kNodes> lit_{};
    std::array<std::array<engine::Object, 4>, medi::kNodes> segments_{};
    std::array<int, medi::kNodes> quarters_{};
    engine::Object medipuzzleactivateimg_;
    bool ready_ = true;
};

}  // namespace

std::unique_ptr<engine::Scene> makeMedipuzzle() { return std::make_unique<MediPuzzle>(); }

}  // namespace game
