// Every scene's particles show: drawn over every picture of their scene,
// whenever the scene made its emitter, and beneath all that lies above the
// scene (the bar and icons, the curtain, the covers, an overlay). An emitter
// that a scene places in a group of its own draws there instead, beneath
// the picture its room puts over it; the table below names each one, and an
// emitter in a group it does not name is a fault.
//
// Every scene of the scene table (shell/scenes.cpp) is visited in a new
// game and looked at 500 ms after its creation; then every emitter it made
// is started, as its taps and timers would, and the screen is looked at
// again 100 ms, 1 s and 2.5 s later. A scene registered there is visited by
// itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/testing.h"
#include "shell/scenes.h"
#include "tests/shell/faultlist.h"
#include "tests/shell/gamefixture.h"

using engine::testing::ShownObject;
using engine::testing::ShownParticle;

namespace {

// The emitters that their rooms place in a group, drawn over one picture
// and beneath another.
struct Placed {
    const char* scene;
    const char* emitter;
    const char* over;
    const char* beneath;
};
constexpr Placed kPlaced[] = {
    {"introtwo", "starfieldE1", "images/introstarbg.jpg", "images/introbg2.jpg"},  // seen through the mask
    {"introfour", "JetE1", "images/introstarbg.jpg", "images/intro4vessel.png"},   // behind the ship
    {"introfour", "JetE2", "images/introstarbg.jpg", "images/intro4vessel.png"},
    {"scenepodlaunch", "JetE1", "images/introstarbg.jpg", "images/podlaunched.png"},  // under the pod
    // The drill at each bolt stands in front of its welding, which shows over the cover.
    {"shuttlecompartment", "flareE1", "images/shuttlecompcover.jpg", "images/drilltopleft.png"},
};

const Placed* placedIn(const std::string& scene, const std::string& emitter) {
    for (const Placed& p : kPlaced)
        if (scene == p.scene && emitter == p.emitter) return &p;
    return nullptr;
}

// An object and its parents, from the top down: [0] is the layer of scene
// views or a global object, [1] a scene's view.
std::vector<engine::Object> lineOf(engine::Object o) {
    std::vector<engine::Object> line;
    for (; o; o = o.parent()) line.push_back(o);
    std::reverse(line.begin(), line.end());
    return line;
}

bool inside(const std::vector<engine::Object>& line, const engine::Object& group) {
    return std::find(line.begin(), line.end(), group) != line.end();
}

std::string nameOf(const ShownObject& o) {
    const std::string file = o.object.imageFile();
    if (!file.empty()) return file;
    return o.kind == ShownObject::Kind::text ? "the text \"" + o.object.text() + "\"" : "a rectangle";
}

class ParticleCheck {
public:
    // What the screen shows now: each fault once, whichever moment found it.
    void look(const std::string& scene, const std::string& when) {
        const auto objects = engine::testing::shownObjects();
        std::vector<std::vector<engine::Object>> lines;
        for (const ShownObject& o : objects) lines.push_back(lineOf(o.object));
        const auto particles = engine::testing::shownParticles();
        std::set<std::string> emitters;
        for (const ShownParticle& p : particles) emitters.insert(p.emitter);
        for (const std::string& emitter : emitters) {
            std::size_t first = objects.size(), last = 0;
            engine::Object group;
            for (const ShownParticle& p : particles) {
                if (p.emitter != emitter) continue;
                first = std::min(first, p.drawnAfter);
                last = std::max(last, p.drawnAfter);
                group = p.group;
            }
            check(scene, when, emitter, group, first, last, objects, lines);
        }
    }

    const std::vector<std::string>& faults() const { return faults_.lines(); }
    std::string report() const { return faults_.report("particle effects do not show as they should"); }

private:
    // Particles are drawn after `first` to `last` of the objects.
    void check(const std::string& scene, const std::string& when, const std::string& emitter,
               const engine::Object& group, std::size_t first, std::size_t last, const std::vector<ShownObject>& objects,
               const std::vector<std::vector<engine::Object>>& lines) {
        const std::string what = scene + ": the particles of " + emitter;
        const auto own = lineOf(group);
        if (own.size() < 2) {
            fault(what + " belong to no scene");
            return;
        }
        const engine::Object views = own[0], view = own[1];
        const Placed* placed = placedIn(scene, emitter);
        if (!(group == view) && !placed) fault(what + " are made in a group of the scene's own, which the room does not ask for");
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const auto& line = lines[i];
            const bool ofTheScene = line.size() >= 2 && line[0] == views && line[1] == view;
            const bool aboveTheScenes = !(line[0] == views);
            const std::string name = nameOf(objects[i]);
            if (ofTheScene && group == view && i >= first)
                fault(what + " are drawn beneath " + name + " (" + when + ")");
            if (aboveTheScenes && i < last)
                fault(what + " are drawn over the global " + name + " (" + when + ")");
            if (placed && ofTheScene && !inside(line, group)) {
                const std::string file = objects[i].object.imageFile();
                if (file == placed->over && i >= first) fault(what + " are drawn beneath " + file + " (" + when + ")");
                if (file == placed->beneath && i < last) fault(what + " are drawn over " + file + " (" + when + ")");
            }
        }
    }

    void fault(const std::string& line) {
        std::string key = line;
        if (const auto at = key.find(" ("); at != std::string::npos) key.erase(at);
        faults_.add(key, line);
    }

    gametest::FaultList faults_;
};

class ParticlesShow : public gametest::GameTest {
protected:
    void visit(const std::string& scene) {
        TearDown();
        startGame();
        for (const auto& [name, make] : extraScenes_) engine::registerScene(name, make);
        engine::gotoScene(scene);
        eng->wait(500);
        check.look(scene, "500 ms after creation");
        for (const std::string& emitter : engine::testing::emitterNames()) engine::particles::start(emitter);
        double at = 0;
        for (double moment : {100.0, 1000.0, 2500.0}) {
            eng->wait(moment - at);
            at = moment;
            check.look(scene, std::to_string(static_cast<int>(moment)) + " ms after its emitters started");
        }
    }

    ParticleCheck check;
    std::vector<std::pair<std::string, engine::SceneFactory>> extraScenes_;
};

TEST_F(ParticlesShow, EveryScenesParticlesShowOverItsPictures) {
    for (std::string_view scene : game::sceneNames()) visit(std::string(scene));
    EXPECT_TRUE(check.faults().empty()) << check.report();
}

// The check itself: a room that hides a spark in a group of its own beneath
// its wall, and one whose smoke sits in a group under the global bar.
class HiddenSparkRoom : public game::LocationScene {
public:
    HiddenSparkRoom() : LocationScene(5) {}

protected:
    void build(engine::Object view) override {
        engine::newImage(view, "images/room.jpg", 480, 320).setPosition(240, 160);
        engine::Object behind = engine::newGroup(view);
        engine::newImage(view, "images/wall.jpg", 100, 100).setPosition(240, 160);
        engine::ParticleType spark;
        spark.image = "images/spark.png";
        spark.lifeMs = 100000;
        engine::particles::defineType("spark", spark);
        engine::particles::createEmitter("hiddenE1", behind, 240, 160, 0, false);
        engine::particles::attach("hiddenE1", "spark", 1, 0, 0);
        engine::particles::createEmitter("openE1", view, 240, 300, 0, false);
        engine::particles::attach("openE1", "spark", 1, 0, 0);
    }
};

TEST_F(ParticlesShow, TheCheckFindsParticlesHiddenInAGroup) {
    extraScenes_.push_back({"hiddensparkroom", [] { return std::make_unique<HiddenSparkRoom>(); }});
    visit("hiddensparkroom");
    const auto& all = check.faults();
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const std::string& f) {
        return f.find("hiddenE1 are made in a group") != std::string::npos;
    })) << check.report();
    for (const std::string& f : all) EXPECT_EQ(f.find("openE1"), std::string::npos) << f;
}

}  // namespace
