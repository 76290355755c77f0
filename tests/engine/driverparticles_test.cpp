// The driver's `expect particles EMITTER over|under FILE`: whether an
// emitter's particles are drawn above a picture or hidden beneath it, and
// the lines it refuses.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app.h"
#include "engine/display.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/testing.h"

namespace fs = std::filesystem;
namespace fx = engine::particles;

namespace {

// From the bottom: the floor and a frame, the middle emitter in a group of
// its own, the lid and the frame again; the top emitter, made on the view,
// above them all; a quiet emitter that never starts.
class StackScene : public engine::Scene {
public:
    void create(engine::Object view) override {
        engine::newImage(view, "images/floor.png", 480, 320).setPosition(240, 160);
        engine::newImage(view, "images/frame.png", 40, 40).setPosition(20, 20);
        engine::Object middle = engine::newGroup(view);
        engine::newImage(view, "images/lid.png", 200, 200).setPosition(240, 160);
        engine::newImage(view, "images/frame.png", 40, 40).setPosition(460, 20);

        engine::ParticleType dot;
        dot.image = "images/dot.png";
        dot.lifeMs = 100000;
        fx::defineType("dot", dot);
        fx::createEmitter("middleE1", middle, 240, 160, 0, true);
        fx::attach("middleE1", "dot", 10, 1000, 0);
        fx::createEmitter("topE1", view, 240, 160, 0, true);
        fx::attach("topE1", "dot", 10, 1000, 0);
        fx::createEmitter("quietE1", view, 240, 160, 0, true);
        fx::attach("quietE1", "dot", 10, 1000, 0);
        fx::start("middleE1");
        fx::start("topE1");
    }
    void exit() override { fx::cleanUp(); }
};

class StackGame : public engine::Game {
public:
    void start() override {
        engine::registerScene("stack", [] { return std::make_unique<StackScene>(); });
        engine::gotoScene("stack");
    }
    std::optional<std::string> readState(std::string_view) const override { return std::nullopt; }
    bool writeState(std::string_view, std::string_view) override { return false; }
    std::string translate(std::string_view key) const override { return std::string(key); }
};

struct Case {
    const char* line;
    bool holds;
    const char* why;  // part of the reason it does not hold
};

TEST(DriverParticles, OverAndUnderFollowTheDrawingOrder) {
    const fs::path store = fs::temp_directory_path() / ("driverparticles-" + std::to_string(::getpid()));
    fs::remove_all(store);
    fs::create_directories(store);
    {
        engine::testing::Options options;
        options.storeDir = store;
        engine::testing::ScriptPlayer player(options, [] { return std::make_unique<StackGame>(); });
        std::string why;
        ASSERT_TRUE(player.run("wait 500", why)) << why;

        const std::string form = "the form is: expect particles EMITTER over|under FILE";
        const Case cases[] = {
            {"expect particles middleE1 over images/floor.png", true, ""},
            {"expect particles middleE1 under images/lid.png", true, ""},
            {"expect particles middleE1 over images/lid.png", false, "of middleE1 drawn beneath images/lid.png"},
            {"expect particles middleE1 under images/floor.png", false, "of middleE1 drawn over images/floor.png"},
            // A picture shown both below and above the particles: they are neither over nor under it.
            {"expect particles middleE1 over images/frame.png", false, "drawn beneath images/frame.png"},
            {"expect particles middleE1 under images/frame.png", false, "drawn over images/frame.png"},
            {"expect particles topE1 over images/lid.png", true, ""},
            {"expect particles topE1 over images/frame.png", true, ""},
            {"expect particles topE1 under images/lid.png", false, "particles of topE1 drawn over images/lid.png"},
            {"expect particles middleE1 under images/none.png", false, "found images/none.png not shown"},
            {"expect particles quietE1 under images/lid.png", false, "found no particle of quietE1 shown"},
            {"expect particles middleE1 beside images/lid.png", false, form.c_str()},
            {"expect particles middleE1 under", false, form.c_str()},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.line);
            why.clear();
            EXPECT_EQ(player.run(c.line, why), c.holds) << why;
            if (!c.holds) {
                EXPECT_NE(why.find(c.why), std::string::npos) << why;
            }
        }
    }
    fs::remove_all(store);
}

}  // namespace
