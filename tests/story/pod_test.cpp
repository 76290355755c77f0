// The pod launch and flight: the five ship-only items leave the inventory
// and the ship's clues count as done, the launch's and the flight's clocks,
// the music on the way, the first save at the landing site, and no input.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "engine/time.h"
#include "inventory/inventory.h"
#include "inventory/items.h"
#include "inventory/takeitem.h"
#include "shell/interface.h"
#include "shell/scenechange.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "tests/shell/gamefixture.h"

using namespace game;
using gametest::GameTest;
using gametest::TestRoom;

namespace {

engine::Object named(const char* name) { return engine::namedObject(name); }

// Channels count from 1 to kChannelCount inclusive. A match needs the channel to be sounding as
// well as loaded with the file, so a finished sound does not count.
bool playing(const std::string& file) {
    for (int ch = 1; ch <= engine::kChannelCount; ++ch)
        if (engine::isChannelPlaying(ch) && engine::channelFile(ch) == file) return true;
    return false;
}

// Reads the file afresh instead of asking box(), whose values can be ahead of the disk until the
// next save. A missing or non-numeric key gives -1, which keeps it apart from a stored 0.
double saved(const char* key) {
    auto all = engine::Store::readFile(box().file());
    auto it = all.find(key);
    return it == all.end() || !it->second.isNumber() ? -1 : it->second.number();
}

// An absent slot gives the empty string, while an emptied one holds "none", so a test can tell a
// slot that was never written from one that was cleared.
std::string savedSlot(int k) {
    auto all = engine::Store::readFile(box().file());
    auto it = all.find("items[" + std::to_string(k) + "]");
    return it == all.end() || !it->second.isString() ? "" : it->second.string();
}

class PodTest : public GameTest {
protected:
    // As the escape-pod terminal leaves: scene 68 saved, the ship music on.
    void startOnTheShip(const std::vector<const char*>& held) {
        // The save comes last so that the file holds scene 68 and every held item. The tests that
        // read the disk use this as their baseline. Items are taken in list order, and the tests
        // count on the first id landing in slot 1, the second in slot 2 and so on.
        startGame();
        addRoom("planetpodlanded", 69, "planetcave");
        progress(Key::scene, 68);
        titletogame();
        for (const char* id : held) takeitem(id);
        updateuiposition();
        box().save();
    }
    void launch() {
        changefadescene();
        engine::gotoScene("scenepodlaunch");
        // The clock starts once the launch scene has been entered, so the times given to waitUntil
        // are measured from there.
        start_ = engine::nowMs();
    }
    // Takes a time since start_, not a duration: waitUntil(1150) after waitUntil(450) waits 700
    // ms. Small overshoots therefore do not add up, but the times within a test must ascend.
    void waitUntil(double ms) { eng->wait(start_ + ms - engine::nowMs()); }
    double start_ = 0;
};

}  // namespace

TEST_F(PodTest, TheLaunchTakesBackTheFiveShipItemsAndLeavesTheOtherSlots) {
    // A full bar with the visor in slot 2 and the star chart in slot 6.
    startOnTheShip({"battery", "visor", "knife", "pliers", "wrench", "starchart", "magnet", "tube", "wire", "chain"});
    // One selected item is taken by the launch and the other is kept. Both selections must be
    // cleared, while the battery itself stays held.
    setState(Key::visorselected, 1);
    setState(Key::batteryselected, 1);
    launch();
    const std::array<const char*, 10> after{"battery", "none", "knife", "pliers", "wrench",
                                            "none",    "magnet", "tube", "wire",  "chain"};
    // Slots count from 1 and the array from 0, so slot 2 is compared with after[1], "none". Each
    // slot is checked both in the live state and in the store, which must agree.
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(slot(k), after[k - 1]) << k;
        EXPECT_EQ(box().get("items[" + std::to_string(k) + "]"), engine::StoreValue::of(std::string(after[k - 1]))) << k;
    }
    EXPECT_EQ(value(Key::visorpickup), 0);
    EXPECT_EQ(value(Key::starchartpickup), 0);
    EXPECT_EQ(value(Key::visorselected), 0);
    EXPECT_EQ(value(Key::batteryselected), 0);
    EXPECT_EQ(value(Key::batterypickup), 1);
    for (Key k : {Key::servicescopedatapad, Key::visorremove, Key::scoperemove, Key::starchartremove,
                  Key::serviceknobsconfigured}) {
        EXPECT_EQ(value(k), 1) << savedKey(k).name;
        EXPECT_EQ(box().get(savedKey(k).name), engine::StoreValue::of(1.0)) << savedKey(k).name;
    }
    // Every icon stays hidden through the launch, held or not.
    for (const engine::Object& icon : ui().icons) EXPECT_FALSE(icon.visible());

    // At the landing site the rest of the bar shows again where it was, and the
    // next two pickups refill the emptied slots in order.
    eng->wait(6900 + 8400 + 100);
    // The wait adds the launch's 6900 ms, the flight's 8400 ms and 100 ms of margin, 15400 ms in
    // all from the launch.
    ASSERT_EQ(engine::currentScene(), "planetpodlanded");
    EXPECT_TRUE(ui().icon("battery").visible());
    EXPECT_TRUE(ui().icon("chain").visible());
    EXPECT_FALSE(ui().icon("visor").visible());
    EXPECT_FALSE(ui().icon("starchart").visible());
    // The knife was third and stays third, at index 2 of the positions: the gap left by the visor
    // is not closed up.
    EXPECT_EQ(ui().icon("knife").x(), kSlotX[2]);
    takeitem("flaregun");
    takeitem("mirror");
    EXPECT_EQ(slot(2), "flaregun");
    EXPECT_EQ(slot(6), "mirror");
}

TEST_F(PodTest, AllFiveHeldEmptyTheirSlotsButTheWornSuitsKeepTheirFlags) {
    startOnTheShip({"visor", "hazmat", "spacesuit", "starchart", "scope", "blaster"});
    // The suits' remove flags say whether they were ever found; the launch does not touch them.
    progress(Key::hazmatremove, 0);
    // With one suit's flag at 0 and the other's at 1, a launch that forced both to the same value
    // would fail one of the checks below.
    launch();
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(slot(k), "none") << k;
    EXPECT_EQ(slot(6), "blaster");
    for (Key k : {Key::visorpickup, Key::hazmatpickup, Key::spacesuitpickup, Key::starchartpickup, Key::scopepickup})
        EXPECT_EQ(value(k), 0) << savedKey(k).name;
    EXPECT_EQ(value(Key::hazmatremove), 0);
    EXPECT_EQ(value(Key::spacesuitremove), 1);
    EXPECT_EQ(value(Key::scoperemove), 1);
}

// The done flags do not depend on what was held: with nothing to take back, they must still be
// set.
TEST_F(PodTest, WithNoneOfTheFiveTheBarStaysAndTheFlagsAreStillSet) {
    startOnTheShip({"battery", "knife"});
    launch();
    EXPECT_EQ(slot(1), "battery");
    EXPECT_EQ(slot(2), "knife");
    for (int k = 3; k <= 10; ++k) EXPECT_EQ(slot(k), "none") << k;
    EXPECT_EQ(value(Key::visorremove), 1);
    EXPECT_EQ(value(Key::starchartremove), 1);
    EXPECT_EQ(value(Key::scoperemove), 1);
    EXPECT_EQ(value(Key::servicescopedatapad), 1);
    EXPECT_EQ(value(Key::serviceknobsconfigured), 1);
}

TEST_F(PodTest, ThePodRisesForSixSecondsAndTheFlightFollowsAfterTheCurtain) {
    startOnTheShip({"scope"});
    launch();
    // Looked up after launch(), since the scene has to exist first, and used only until the scene
    // changes near 6900 ms.
    engine::Object pod = named("podlaunched"), jets = named("podjets"), glow = named("podlaunchorange");
    EXPECT_EQ(engine::particles::status("JetE1"), engine::particles::Status::Running);
    EXPECT_EQ(jets.y(), 289);
    waitUntil(450);
    EXPECT_EQ(value(Key::transitioninprogress), 0);
    EXPECT_EQ(pod.y(), 260);
    waitUntil(1150);
    EXPECT_FALSE(playing("sounds/launch.mp3"));
    waitUntil(1250);
    EXPECT_TRUE(playing("sounds/launch.mp3"));
    // A six-second climb from 260 to -555 that starts near 500 ms is an eighth done here. Squared,
    // that is 1/64 of 815, about 13, so y is near 247; a linear climb would already be near 158.
    EXPECT_LT(pod.y(), 259);
    EXPECT_GT(pod.y(), 240);  // inQuad: slow off the pad
    // The glow's checks bracket its fades: in between 2650 and 4750, half way at 3700, then held
    // full until 5150 and out by 6250, half way at 5700.
    waitUntil(2650);
    EXPECT_EQ(glow.alpha(), 0);
    waitUntil(3700);
    EXPECT_NEAR(glow.alpha(), 0.5, 0.05);
    waitUntil(4750);
    EXPECT_EQ(glow.alpha(), 1);
    waitUntil(5150);
    EXPECT_EQ(glow.alpha(), 1);
    waitUntil(5700);
    EXPECT_NEAR(glow.alpha(), 0.5, 0.05);
    waitUntil(6250);
    EXPECT_EQ(glow.alpha(), 0);
    // The transition flag must still be down here and up at 6520, which ties the start of the
    // curtain to the end of the climb.
    waitUntil(6450);
    EXPECT_EQ(value(Key::transitioninprogress), 0);
    EXPECT_EQ(engine::currentScene(), "scenepodlaunch");
    waitUntil(6520);
    EXPECT_EQ(pod.y(), -555);
    EXPECT_EQ(jets.y(), -520);
    EXPECT_EQ(pod.x(), 242);
    EXPECT_EQ(value(Key::transitioninprogress), 1);
    // This probe and the next sit on either side of the scene change at 6900 ms.
    waitUntil(6860);
    EXPECT_EQ(engine::currentScene(), "scenepodlaunch");
    waitUntil(6920);
    EXPECT_EQ(engine::currentScene(), "scenepodplanet");
    EXPECT_EQ(engine::particles::status("JetE1"), engine::particles::Status::Absent);
    EXPECT_EQ(value(Key::scene), 68);
    // Nothing of the launch has reached the disk yet.
    EXPECT_EQ(saved("scopepickup"), 1);
    EXPECT_EQ(saved("scoperemove"), 1);
    // In memory the launch has set this flag to 1, so the 0 on disk shows that no save has
    // happened since startOnTheShip.
    EXPECT_EQ(saved("serviceknobsconfigured"), 0);
}

TEST_F(PodTest, TheShipMusicPlaysUntilTheFlightEndsThenThePlanetsAtTheLandingSite) {
    startOnTheShip({"visor"});
    launch();
    waitUntil(6920);
    ASSERT_EQ(engine::currentScene(), "scenepodplanet");
    // Adds 6900 instead of reading the clock, which is already some 20 ms into the flight. From
    // here on, times count from the flight's start.
    start_ += 6900;  // the flight's creation
    EXPECT_TRUE(playing("sounds/podfly.mp3"));
    EXPECT_EQ(engine::particles::status("E1"), engine::particles::Status::Running);
    EXPECT_EQ(named("comet").rotation(), 135);
    waitUntil(4000);
    // Half way to the 8000 ms mark. The position gets a tolerance of 3 because the comet is
    // moving, while the tail's offset from it is held to 0.5, since the two must travel together.
    EXPECT_NEAR(named("comet").x(), 269, 3);
    EXPECT_NEAR(named("comet").y(), 111.5, 3);
    EXPECT_NEAR(named("podtailhead").x() - named("comet").x(), -80, 0.5);
    EXPECT_NEAR(named("podtailhead").y() - named("comet").y(), -73, 0.5);
    // Just before 8000 ms nothing may have changed yet; at 8010 the music, podlaunched and the
    // transition flag must all have switched.
    waitUntil(7950);
    EXPECT_EQ(currentMusic(), Music::game);
    EXPECT_EQ(engine::channelFile(1), "sounds/background.mp3");
    EXPECT_EQ(value(Key::podlaunched), 0);
    EXPECT_EQ(value(Key::transitioninprogress), 0);
    waitUntil(8010);
    EXPECT_EQ(currentMusic(), Music::planet);
    EXPECT_EQ(engine::channelFile(1), "sounds/planet.mp3");
    EXPECT_EQ(value(Key::podlaunched), 1);
    EXPECT_EQ(box().get("podlaunched"), engine::StoreValue::of(1.0));
    // The store already holds 1 while the file still says 0, so setting the flag does not save by
    // itself.
    EXPECT_EQ(saved("podlaunched"), 0);
    EXPECT_EQ(value(Key::transitioninprogress), 1);
    waitUntil(8360);
    EXPECT_EQ(engine::currentScene(), "scenepodplanet");
    waitUntil(8420);
    EXPECT_EQ(engine::currentScene(), "planetpodlanded");
    EXPECT_EQ(engine::particles::status("E1"), engine::particles::Status::Absent);
    // The landing site's entry is the first save after the ship.
    EXPECT_EQ(saved("podlaunched"), 1);
    EXPECT_EQ(saved("visorremove"), 1);
    EXPECT_EQ(saved("scene"), 69);
    EXPECT_EQ(savedSlot(1), "none");
}

TEST_F(PodTest, NoTapHasAnEffectOnTheWayToThePlanet) {
    startOnTheShip({"battery"});
    launch();
    // Where the map, hint, menu and back buttons and the battery's icon would be.
    const std::array<std::array<float, 2>, 5> spots{{{24, 25}, {456, 25}, {450, 300}, {31, 296}, {90, 300}}};
    // Two moments fall in the launch and two in the flight, all clear of the fades. The transition
    // flag is 0 at each of them unless a tap starts a scene change.
    for (double at : {500.0, 3000.0, 6920.0 + 500, 6920.0 + 5000}) {
        waitUntil(at);
        for (const auto& p : spots) eng->tap(p[0], p[1]);
        EXPECT_EQ(value(Key::batteryselected), 0) << at;
        EXPECT_FALSE(engine::isChannelPlaying(2)) << at;
        EXPECT_EQ(engine::currentScene(), at < 6920 ? "scenepodlaunch" : "scenepodplanet") << at;
        EXPECT_EQ(value(Key::transitioninprogress), 0) << at;
    }
    EXPECT_EQ(ui().uibar.alpha(), 0);
    EXPECT_EQ(ui().uimap.alpha(), 0);
    EXPECT_FALSE(ui().menutouch.hitTestable());
    // The flight ends at 6900 + 8400 = 15300 ms, and this waits until 15340.
    waitUntil(6920 + 8420);
    EXPECT_EQ(engine::currentScene(), "planetpodlanded");
    // A single creation shows that the taps neither brought the landing site on early nor entered
    // it twice.
    EXPECT_EQ(TestRoom::creations, 1);
}
