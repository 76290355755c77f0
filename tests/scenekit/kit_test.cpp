// The location-scene kit as the player meets it: which touches a hotspot takes
// and when it acts, two-tap and gated doors, items used on the right and the
// wrong hotspot, the popup's timing, far views and the light cycles.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../shell/gamefixture.h"
#include "engine/audio.h"
#include "engine/display.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "frontend/fullscreenkit.h"
#include "inventory/inventory.h"
#include "inventory/items.h"
#include "inventory/takeitem.h"
#include "scenekit/counter.h"
#include "scenekit/farview.h"
#include "scenekit/hotspot.h"
#include "scenekit/itemuse.h"
#include "scenekit/lights.h"
#include "scenekit/particlefx.h"
#include "scenekit/popup.h"
#include "scenekit/timeline.h"
#include "shell/interface.h"
#include "shell/scenechange.h"
#include "shell/state.h"

using namespace game;

namespace {

// A location scene whose pictures and hotspots each test lays out itself.
class KitRoom : public LocationScene {
public:
    KitRoom() : LocationScene(3) {}
    // The registered factory builds the room without arguments, so a test passes its layout in
    // through this static. It is called again at each creation of the room, including a return
    // from another scene, so anything its lambda captures by reference must outlive the last
    // visit, not just the first.
    static inline std::function<void(engine::Object)> builder;

protected:
    void build(engine::Object view) override {
        // An empty builder is allowed and leaves the room bare; calling an empty std::function
        // would throw instead.
        if (builder) builder(view);
    }
};

double stored(Key k) { return box().get(keyName(k)).number(); }

bool playing(std::string_view file) {
    // Channels count from 1 up to and including kChannelCount. Both conditions are needed: the
    // file name alone would also match a channel that still names its sound after the sound has
    // ended.
    for (int ch = 1; ch <= engine::kChannelCount; ++ch)
        if (engine::isChannelPlaying(ch) && engine::channelFile(ch) == file) return true;
    return false;
}

class Kit : public gametest::GameTest {
protected:
    void SetUp() override {
        startGame();
        engine::registerScene("kitroom", [] { return std::make_unique<KitRoom>(); });
        addRoom("elsewhere", 7, "kitroom");  // its middle leads back
    }
    void TearDown() override {
        GameTest::TearDown();
        // The static outlives the test body while its lambda refers to the test's locals. Emptied
        // here, it cannot be called by a room that a later test creates.
        KitRoom::builder = {};
    }
    // Goes straight to the room and waits out the scene start.
    void open(std::function<void(engine::Object)> build) {
        // The builder has to be in place before gotoScene, which builds the room before it
        // returns. Calling open() again while already in the room builds it anew, which the tests
        // with several cases rely on to see changed flags.
        KitRoom::builder = std::move(build);
        engine::gotoScene("kitroom");
        // Hotspots are dead until 400 ms after the creation, so 800 ms leaves them live with room
        // to spare. Tests of timed effects count from here: what began in the builder has already
        // run for 800 ms when open() returns.
        eng->wait(800);
    }
    // Holds the items in slots 1, 2, ... as a scene would have given them.
    void hold(const std::vector<std::string>& ids) {
        // The loop counts from 0 and the slots from 1, so the first id lands in slot 1. The ids
        // must be ones itemFlagKey knows, as its result is dereferenced at once.
        for (std::size_t i = 0; i < ids.size(); ++i) {
            progressSlot(static_cast<int>(i) + 1, ids[i]);
            // The two flags part ways later: pickup says the item is held now and falls back to 0
            // once it is used up, while remove stays 1 because the item has left its place in the
            // world for good.
            progress(*itemFlagKey(ids[i], ItemFlag::pickup), 1);
            progress(*itemFlagKey(ids[i], ItemFlag::remove), 1);
        }
        // The interface is brought up to date after the loop, when the slots and flags are
        // complete. Tests then rely on the icons being where selectSlot taps.
        checkpickupvisible();
        updateuiposition();
    }
    // k counts from 1 like the slots, while kSlotX is indexed from 0: slot 2 is tapped at
    // kSlotX[1]. Passing 0 would index outside the array.
    void selectSlot(int k) { eng->tap(static_cast<float>(kSlotX[static_cast<std::size_t>(k - 1)]), kSlotY); }
};

// ---------------------------------------------------------------- hotspots

TEST_F(Kit, AHotspotSwallowsTheTouchDownAlsoWhenItRefuses) {
    int below = 0, above = 0;
    bool allowed = false;
    engine::Object lid;
    // Drawn later, the lid lies over the full-screen hotspot and is offered the touch first. It
    // spans x 190 to 290 and y 110 to 210, so the tap at (400, 200) misses it and reaches the
    // hotspot below.
    open([&](engine::Object view) {
        kit::hotspot(view, {240, 160, 480, 320}, [&] { ++below; });
        lid = kit::picture(view, "images/lid.jpg", {240, 160, 100, 100});
        // The condition is asked at the touch, not at the build: `allowed` is captured by
        // reference, and setting it after open() is enough to make the same tap act.
        kit::makeHotspot(lid, [&] { ++above; }, [&] { return allowed; });
    });
    eng->tap(240, 160);
    EXPECT_EQ(above, 0);
    EXPECT_EQ(below, 0);
    allowed = true;
    eng->tap(240, 160);
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    eng->tap(400, 200);
    EXPECT_EQ(below, 1);
    // Made transparent without the take-touches mark, the picture lets taps through.
    lid.setAlpha(0);
    eng->tap(240, 160);
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 2);
}

TEST_F(Kit, MovesAndReleasesAreLeftToWhatLiesBelow) {
    int acted = 0, belowBegan = 0, belowMoved = 0, belowEnded = 0;
    open([&](engine::Object view) {
        engine::Object under = engine::newRect(view, 240, 160, 480, 320);
        // This listener answers true to whatever phase reaches it, so its counters show exactly
        // what the hotspot above let pass. The press is taken by the hotspot and stays at 0 here;
        // the move and the release each arrive once, although both happen inside the hotspot's
        // area.
        under.setTouchListener([&](const engine::TouchEvent& e) {
            if (e.phase == engine::TouchPhase::Began) ++belowBegan;
            if (e.phase == engine::TouchPhase::Moved) ++belowMoved;
            if (e.phase == engine::TouchPhase::Ended) ++belowEnded;
            return true;
        });
        kit::hotspot(view, {240, 160, 100, 100}, [&] { ++acted; });
    });
    eng->down(240, 160);
    eng->move(250, 170);
    eng->up(250, 170);
    EXPECT_EQ(acted, 1);
    EXPECT_EQ(belowBegan, 0);
    EXPECT_EQ(belowMoved, 1);
    EXPECT_EQ(belowEnded, 1);
}

TEST_F(Kit, HotspotsActOnlyWhileNoSceneChangeRuns) {
    int acted = 0, below = 0;
    auto build = [&](engine::Object view) {
        // This full-screen layer is a leak detector: a touch that a dead hotspot failed to swallow
        // would raise `below`, so it has to stay 0 in the whole test.
        kit::hotspot(view, {240, 160, 480, 320}, [&] { ++below; });
        kit::hotspot(view, {100, 160, 100, 100}, [&] { ++acted; });
        kit::hotspot(view, {380, 160, 100, 100}, kit::leadsTo("elsewhere"));
    };
    // open() is not used here, since it waits until the room is live. The room is entered through
    // a real way out instead, so that taps can be tried while the scene change is still under way.
    KitRoom::builder = build;
    engine::gotoScene("elsewhere");
    eng->wait(800);
    eng->tap(240, 160);  // leaves for the kit room
    eng->wait(400);
    ASSERT_EQ(engine::currentScene(), "kitroom");
    // Dead, and swallowing, until the reset 400 ms after the creation.
    eng->tap(100, 160);
    eng->wait(300);
    eng->tap(100, 160);
    EXPECT_EQ(acted, 0);
    EXPECT_EQ(below, 0);
    eng->wait(100);
    eng->tap(100, 160);
    EXPECT_EQ(acted, 1);

    // Two quick taps on a way out start one scene change; nothing acts meanwhile.
    eng->tap(380, 160);
    eng->tap(380, 160);
    eng->tap(100, 160);
    EXPECT_EQ(value(Key::transitioninprogress), 1);
    EXPECT_EQ(acted, 1);
    EXPECT_EQ(below, 0);
    eng->wait(400);
    EXPECT_EQ(engine::currentScene(), "elsewhere");
    // One creation comes from gotoScene at the top and one from the way out. Had the second quick
    // tap started a change of its own, the count would have gone past 2.
    EXPECT_EQ(gametest::TestRoom::creations, 2);
}

// ---------------------------------------------------------------- doors

TEST_F(Kit, ATwoTapDoorOpensThenLeaves) {
    FlickReel anim;
    kit::TwoTapDoor door;
    // The reel and the door live outside the builder and are assigned inside it, so after a return
    // to the room they stand for the new visit's objects. This is how the later checks can find
    // the door shut again through the same variables.
    auto build = [&](engine::Object view) {
        anim = kit::reel(view, "images/testdoor", 1, 5, {240, 160, 100, 100});
        anim.object().setVisible(false);
        door = kit::TwoTapDoor(
            {.animation = anim, .speed = 10, .channel = 4, .to = "elsewhere", .openFlagInState = Key::hangardooropen});
    };
    // A flag left over from an earlier visit: building the door has to clear it, or the state
    // would call a shut door open.
    setState(Key::hangardooropen, 1);
    open(build);
    EXPECT_EQ(value(Key::hangardooropen), 0);

    // Never shown, the door still takes taps over its whole frame.
    eng->tap(195, 115);
    EXPECT_TRUE(door.isOpen());
    EXPECT_EQ(value(Key::hangardooropen), 1);
    // The open flag is kept in the running state alone. The saved box still reads 0, unlike a gate
    // flag, which is saved and survives the visit.
    EXPECT_EQ(stored(Key::hangardooropen), 0);
    EXPECT_TRUE(anim.object().visible());
    EXPECT_EQ(anim.object().alpha(), 1);
    EXPECT_EQ(engine::channelFile(4), "sounds/door.mp3");
    EXPECT_EQ(value(Key::transitioninprogress), 0);
    eng->wait(600);
    EXPECT_EQ(anim.currentFrame(), 5);
    EXPECT_FALSE(anim.stepping());
    eng->tap(240, 160);
    EXPECT_EQ(value(Key::transitioninprogress), 1);
    eng->wait(400);
    EXPECT_EQ(engine::currentScene(), "elsewhere");

    // Back again: closed, and two quick taps leave while it still opens.
    eng->wait(400);
    eng->tap(240, 160);
    eng->wait(800);
    ASSERT_EQ(engine::currentScene(), "kitroom");
    EXPECT_FALSE(door.isOpen());
    EXPECT_EQ(value(Key::hangardooropen), 0);
    EXPECT_FALSE(anim.object().visible());
    eng->tap(240, 160);
    eng->tap(240, 160);
    // Leaving does not wait for the animation. The first tap makes the door count as open at once,
    // so the second already starts the scene change while the reel is still stepping.
    EXPECT_TRUE(anim.stepping());
    EXPECT_EQ(value(Key::transitioninprogress), 1);
    eng->wait(400);
    EXPECT_EQ(engine::currentScene(), "elsewhere");
}

TEST_F(Kit, AGatedDoorTakesItsItemAndOpensInTheSameTap) {
    FlickReel anim;
    kit::TwoTapDoor door;
    int refusals = 0;
    hold({"yellowcard", "battery"});
    open([&](engine::Object view) {
        // The reel spans y 60 to 260 and the touch area below only y 110 to 210. The tap at (240,
        // 80) therefore lies on the reel but outside the target, and not even a refusal may
        // follow.
        anim = kit::reel(view, "images/testdoor", 1, 5, {240, 160, 160, 200});
        anim.object().setAlpha(0);
        door = kit::TwoTapDoor({.animation = anim,
                                .target = kit::touchArea(view, {240, 160, 100, 100}),
                                .speed = 10,
                                .to = "elsewhere",
                                .gate = Key::engdooropened,
                                .whileGated = [&] {
                                    // While the gate flag is 0 a tap comes here instead of opening
                                    // the door. applyitem picks one of two ways: a refusal for no
                                    // item or the wrong one, or the use, whose effect opens the
                                    // door itself. Without that call in the effect, the tap would
                                    // unlock the door but leave it shut. `door` is captured by
                                    // reference and read at the tap, when the assignment is long
                                    // done.
                                    kit::applyitem({.item = "yellowcard",
                                                    .progress = Key::engdooropened,
                                                    .refusal = [&] { ++refusals; },
                                                    .effect = [&] { door.open(); }});
                                }});
    });
    // The animation itself takes no taps; only the target does.
    eng->tap(240, 80);
    EXPECT_EQ(refusals, 0);
    eng->tap(240, 160);
    EXPECT_EQ(refusals, 1);
    selectSlot(2);
    eng->tap(240, 160);
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(value(Key::batteryselected), 1);
    EXPECT_FALSE(door.isOpen());

    selectSlot(1);
    ASSERT_EQ(value(Key::yellowcardselected), 1);
    eng->tap(240, 160);
    EXPECT_EQ(refusals, 2);
    EXPECT_TRUE(door.isOpen());
    EXPECT_EQ(anim.object().alpha(), 1);
    EXPECT_EQ(value(Key::engdooropened), 1);
    EXPECT_EQ(stored(Key::engdooropened), 1);
    EXPECT_EQ(value(Key::yellowcardselected), 0);
    EXPECT_EQ(stored(Key::yellowcardpickup), 0);
    // The used card leaves a hole: the battery keeps slot 2 and does not move up. The next item
    // given would take the hole.
    EXPECT_EQ(slot(1), "none");
    EXPECT_EQ(slot(2), "battery");
    EXPECT_FALSE(ui().icon("yellowcard").visible());
    EXPECT_TRUE(playing("sounds/door.mp3"));
    EXPECT_EQ(value(Key::transitioninprogress), 0);
    eng->tap(240, 160);
    EXPECT_EQ(value(Key::transitioninprogress), 1);

    // Once unlocked it is a plain door, shut again at the next visit.
    eng->wait(800);
    eng->tap(240, 160);
    eng->wait(800);
    ASSERT_EQ(engine::currentScene(), "kitroom");
    EXPECT_FALSE(door.isOpen());
    eng->tap(240, 160);
    EXPECT_TRUE(door.isOpen());
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(value(Key::transitioninprogress), 0);
}

TEST_F(Kit, ADoorWithItsOwnSoundAndFramesPlaysThoseInstead) {
    FlickReel anim;
    kit::TwoTapDoor door;
    open([&](engine::Object view) {
        // The reel has 12 frames but the door asks for 9, so the opening must come to rest at
        // frame 9 and not run on to the reel's end.
        anim = kit::reel(view, "images/testdoor", 1, 12, {240, 160, 100, 100});
        anim.object().setVisible(false);
        door = kit::TwoTapDoor({.animation = anim,
                                .speed = 10,
                                .channel = 3,
                                .sound = engine::loadSound("sounds/bigdoor.mp3"),
                                .frames = 9,
                                .to = "elsewhere"});
    });
    eng->tap(240, 160);
    EXPECT_EQ(engine::channelFile(3), "sounds/bigdoor.mp3");
    EXPECT_FALSE(playing("sounds/door.mp3"));
    eng->wait(1500);
    EXPECT_EQ(anim.currentFrame(), 9);
    EXPECT_FALSE(anim.stepping());
}

// A door that leads nowhere (an empty pod bay) or only on a condition runs
// its own step when tapped open; a scene may sound the opening elsewhere.
TEST_F(Kit, AnOpenDoorCanRunItsOwnStepAndSoundOnAnotherChannel) {
    FlickReel anim;
    kit::TwoTapDoor door;
    int through = 0;
    open([&](engine::Object view) {
        anim = kit::reel(view, "images/testdoor", 1, 5, {240, 160, 100, 100});
        anim.object().setVisible(false);
        // With no `to`, the open door has nowhere to lead, and throughOpen runs in its place. It
        // runs again at each further tap, twice here, and no scene change begins.
        door = kit::TwoTapDoor({.animation = anim, .channel = 5, .throughOpen = [&] { ++through; }});
    });
    // Opened by code and not by a tap. The argument overrides the channel of the spec for this
    // opening, so the sound is on 3 and channel 5 stays silent.
    door.open(3);
    EXPECT_EQ(engine::channelFile(3), "sounds/door.mp3");
    EXPECT_FALSE(engine::isChannelPlaying(5));
    EXPECT_TRUE(door.isOpen());
    eng->tap(240, 160);
    eng->tap(240, 160);
    EXPECT_EQ(through, 2);
    EXPECT_EQ(value(Key::transitioninprogress), 0);
    EXPECT_EQ(engine::currentScene(), "kitroom");
}

TEST_F(Kit, AHiddenHotspotTakesTapsInEitherHiddenForm) {
    for (kit::Hidden form : {kit::Hidden::invisible, kit::Hidden::transparent}) {
        int taps = 0, below = 0;
        engine::Object pic;
        open([&](engine::Object view) {
            kit::hotspot(view, {240, 160, 480, 320}, [&] { ++below; });
            pic = kit::hiddenHotspot(kit::picture(view, "images/compartment.jpg", {240, 160, 100, 100}), form,
                                     [&] { ++taps; });
        });
        // Either form of hiding is enough to fail this: invisible clears the visible mark and
        // transparent sets alpha to 0. For the same reason both properties are set when the
        // picture is shown below, whichever form it had.
        EXPECT_FALSE(pic.visible() && pic.alpha() > 0);
        eng->tap(240, 160);
        EXPECT_EQ(taps, 1);
        EXPECT_EQ(below, 0);
        // Shown later, it goes on taking them.
        pic.setVisible(true);
        pic.setAlpha(1);
        eng->tap(240, 160);
        EXPECT_EQ(taps, 2);
        eng->tap(400, 160);
        EXPECT_EQ(below, 1);
    }
}

// ---------------------------------------------------------------- item use

TEST_F(Kit, AnItemWorksOnlyOnTheHotspotThatAcceptsIt) {
    int batteryRefusals = 0, diskRefusals = 0, used = 0;
    bool iconGoneAtEffect = false;
    // Both values are read inside the effect to pin down the order: by the time it runs, the
    // progress flag is set and the icon is gone, so a scene's effect may rely on them. The start
    // value of -1 tells an effect that never ran from one that saw the flag at 0.
    double flagAtEffect = -1;
    hold({"battery", "codedisk"});
    open([&](engine::Object view) {
        kit::itemHotspot(view, {120, 160, 100, 100},
                         {.item = "battery",
                          .progress = Key::cargogripperbatteryplaced,
                          .refusal = [&] { ++batteryRefusals; },
                          .effect = [&] {
                              ++used;
                              flagAtEffect = value(Key::cargogripperbatteryplaced);
                              iconGoneAtEffect = !ui().icon("battery").visible();
                          }});
        kit::itemHotspot(view, {360, 160, 100, 100},
                         {.item = "codedisk", .progress = Key::hangarcrateopen, .refusal = [&] { ++diskRefusals; }});
    });
    // Nothing selected: the refusal.
    eng->tap(120, 160);
    EXPECT_EQ(batteryRefusals, 1);
    // The battery on the disk's hotspot: refused, and it stays selected and held.
    selectSlot(1);
    eng->tap(360, 160);
    EXPECT_EQ(diskRefusals, 1);
    EXPECT_EQ(value(Key::batteryselected), 1);
    EXPECT_EQ(value(Key::batterypickup), 1);
    EXPECT_EQ(value(Key::hangarcrateopen), 0);
    // The disk on the battery's hotspot: refused too.
    selectSlot(2);
    eng->tap(120, 160);
    EXPECT_EQ(batteryRefusals, 2);
    EXPECT_EQ(value(Key::codediskselected), 1);
    EXPECT_EQ(used, 0);

    selectSlot(1);
    eng->tap(120, 160);
    EXPECT_EQ(used, 1);
    EXPECT_EQ(batteryRefusals, 2);
    EXPECT_EQ(flagAtEffect, 1);
    EXPECT_TRUE(iconGoneAtEffect);
    EXPECT_EQ(stored(Key::cargogripperbatteryplaced), 1);
    EXPECT_EQ(value(Key::batteryselected), 0);
    EXPECT_EQ(stored(Key::batterypickup), 0);
    EXPECT_EQ(stored(Key::batteryremove), 1);
    EXPECT_EQ(box().get("items[1]").string(), "none");
    EXPECT_EQ(slot(2), "codedisk");
    EXPECT_FALSE(ui().uiselect.visible());
    // Used once: neither the use nor the refusal runs again.
    eng->tap(120, 160);
    EXPECT_EQ(used, 1);
    EXPECT_EQ(batteryRefusals, 2);
}

TEST_F(Kit, AnItemThatStaysIsStillHeldAndSelected) {
    int used = 0;
    hold({"visor"});
    open([&](engine::Object view) {
        // `stays` holds back the using up alone. The progress flag is saved as for other items,
        // while the visor keeps its slot, its icon and its selection.
        kit::itemHotspot(view, {240, 160, 100, 100},
                         {.item = "visor", .progress = Key::hallbvisordatapad, .stays = true, .effect = [&] { ++used; }});
    });
    selectSlot(1);
    eng->tap(240, 160);
    EXPECT_EQ(used, 1);
    EXPECT_EQ(stored(Key::hallbvisordatapad), 1);
    EXPECT_EQ(value(Key::visorselected), 1);
    EXPECT_EQ(stored(Key::visorpickup), 1);
    EXPECT_EQ(slot(1), "visor");
    EXPECT_TRUE(ui().icon("visor").visible());
}

TEST_F(Kit, AnItemPictureGivesItsItemWhileItsConditionHolds) {
    // The underscore matters: a local called `open` would hide the fixture's method that is called
    // a few lines down.
    bool open_ = false;
    engine::Object pic;
    // The wrench occupies slot 1, so the battery has to go to slot 2 and its icon to kSlotX[1].
    // With an empty bar a wrong slot choice could pass unseen.
    hold({"wrench"});
    open([&](engine::Object view) {
        pic = kit::itemPicture(view, "battery", "images/battery_pickup.jpg", {240, 160, 100, 100},
                               [&] { return open_; });
    });
    eng->tap(240, 160);
    EXPECT_EQ(value(Key::batterypickup), 0);
    open_ = true;
    eng->tap(240, 160);
    EXPECT_EQ(stored(Key::batterypickup), 1);
    EXPECT_EQ(stored(Key::batteryremove), 1);
    EXPECT_EQ(slot(2), "battery");
    EXPECT_FALSE(pic.visible());
    EXPECT_EQ(ui().icon("battery").x(), kSlotX[1]);
    EXPECT_TRUE(playing("sounds/pickup.mp3"));
    // Taken for good: the next visit shows no picture.
    engine::gotoScene("kitroom");
    // No wait is needed: gotoScene has rebuilt the room by now and the builder has assigned `pic`
    // anew, so this looks at the new visit's picture and not at the one already taken.
    EXPECT_FALSE(pic.visible());
}

TEST_F(Kit, GivingAnItemFillsTheFirstHoleAndPlacesItsIconWithTheSound) {
    hold({"wrench", "battery"});
    // Using up the wrench empties slot 1 while the battery stays in slot 2. The wire must fill
    // that hole and not go behind the battery in slot 3.
    useupitem("wrench");
    int hidden = 0;
    kit::giveitem("wire", [&] { ++hidden; });
    EXPECT_EQ(slot(1), "wire");
    EXPECT_EQ(box().get("items[1]").string(), "wire");
    EXPECT_EQ(stored(Key::wirepickup), 1);
    EXPECT_EQ(stored(Key::wireremove), 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(ui().icon("wire").visible());
    EXPECT_EQ(ui().icon("wire").x(), kSlotX[0]);
    EXPECT_TRUE(playing("sounds/pickup.mp3"));
    // Held already: nothing changes and the scene's step does not run.
    kit::giveitem("wire", [&] { ++hidden; });
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(slot(3), "none");
}

// A dripping pipe: the empty vial fills any number of times, the cutter
// works once; one message for everything else, but not with the cutter held up.
struct ChoiceCase {
    const char* name;
    int selectSlot;  // 0: nothing selected
    bool cut;        // the cutter's use is done
    // How often each callback is expected to run after a single tap. At most one of the three is 1
    // in a row, as a tap leads to one use, one refusal or nothing.
    int vials, cuts, refusals;
};

TEST_F(Kit, AHotspotOfSeveralItemsRunsTheSelectedOnesUseOrItsOneRefusal) {
    const ChoiceCase cases[] = {
        {"nothing selected", 0, false, 0, 0, 1},
        {"another item", 3, false, 0, 0, 1},
        {"the vial", 1, false, 1, 0, 0},
        {"the cutter", 2, false, 0, 1, 0},
        {"the vial after the cut", 1, true, 1, 0, 0},
        {"nothing, after the cut", 0, true, 0, 0, 0},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A case uses up items and sets the pipe flag, so each one starts from a reset game. The
        // items come after the reset, which would wipe them, and the flag before open(), so that
        // the room is built with it.
        resetSavedState();
        hold({"emptyvial", "plasmacutter", "battery"});
        if (c.cut) progress(Key::engpipecut, 1);
        int vials = 0, cuts = 0, refusals = 0;
        open([&](engine::Object view) {
            kit::itemsHotspot(view, {240, 160, 100, 100},
                              {.uses = {{.item = "emptyvial", .effect = [&] { ++vials; }},
                                        {.item = "plasmacutter", .progress = Key::engpipecut, .effect = [&] { ++cuts; }}},
                               .refusalWhen = [] { return !isOn(Key::engpipecut); },
                               .refusal = [&] { ++refusals; }});
        });
        if (c.selectSlot) selectSlot(c.selectSlot);
        eng->tap(240, 160);
        EXPECT_EQ(vials, c.vials);
        EXPECT_EQ(cuts, c.cuts);
        EXPECT_EQ(refusals, c.refusals);
        if (c.vials) {
            EXPECT_EQ(slot(1), "none");
            EXPECT_EQ(value(Key::emptyvialselected), 0);
            EXPECT_FALSE(ui().uiselect.visible());
        }
        if (c.cuts) {
            EXPECT_EQ(stored(Key::engpipecut), 1);
            EXPECT_EQ(stored(Key::plasmacutterpickup), 0);
        }
        // A refused item stays selected.
        if (c.refusals && c.selectSlot) {
            // The battery is named outright because the table has one case with both a selection
            // and a refusal, the one that selects slot 3.
            EXPECT_EQ(value(Key::batteryselected), 1);
        }
    }
}

TEST_F(Kit, WithAFullBarAnItemPictureStaysAndNothingSounds) {
    // Ten items fill the bar, so there is no hole for the battery. Neither of its flags may be
    // set, or it would count as taken without being held and the player could not get it any more.
    hold({"scope", "blaster", "chain", "purgegun", "powercrystal", "knife", "pliers", "wrench", "magnet", "tube"});
    engine::stopChannel(0);
    engine::Object pic;
    open([&](engine::Object view) {
        pic = kit::itemPicture(view, "battery", "images/battery_pickup.jpg", {240, 160, 100, 100}, [] { return true; });
    });
    eng->tap(240, 160);
    EXPECT_TRUE(pic.visible());
    EXPECT_EQ(stored(Key::batterypickup), 0);
    EXPECT_EQ(stored(Key::batteryremove), 0);
    EXPECT_FALSE(ui().icon("battery").visible());
    EXPECT_FALSE(playing("sounds/pickup.mp3"));
}

// ---------------------------------------------------------------- popup

TEST_F(Kit, APopupShowsFadesInAndHidesAtOnceAfterItsDelay) {
    kit::Popup popup;
    int under = 0;
    open([&](engine::Object view) {
        kit::hotspot(view, {240, 160, 100, 100}, [&] { popup.show(); });
        kit::hotspot(view, {240, 47, 200, 40}, [&] { ++under; });
        // The popup is built last and so lies over both hotspots; that is what gives the tap on
        // its band below a meaning. The first hotspot's lambda may still name it, since it reads
        // `popup` when tapped, after this assignment.
        popup = kit::Popup(view, {.message = "This door requires a key card to open", .name = "door"});
    });
    EXPECT_EQ(popup.band().alpha(), 0);
    eng->tap(240, 160);
    EXPECT_TRUE(popup.shown());
    EXPECT_EQ(engine::channelFile(7), "sounds/message.mp3");
    eng->wait(100);
    EXPECT_GT(popup.text().alpha(), 0);
    EXPECT_LT(popup.text().alpha(), 1);
    eng->wait(200);
    // The band fades in to 0.7 and stays see-through, while the text goes to full opacity. At 100
    // ms the fade was still under way; at 300 ms it is over.
    EXPECT_FLOAT_EQ(popup.band().alpha(), 0.7f);
    EXPECT_FLOAT_EQ(popup.text().alpha(), 1);
    // The pending hide waits in the timer stash under a name made from the popup's own: "door"
    // gives "showdoortext". Two popups of one scene therefore need different names to keep their
    // timers apart.
    EXPECT_TRUE(timerStash().holds("showdoortext"));
    // The band takes no touches: the hotspot beneath it still gets the tap.
    eng->tap(240, 47);
    EXPECT_EQ(under, 1);
    eng->wait(1666);  // 1966 ms
    EXPECT_TRUE(popup.shown());
    // One display frame is about 33 ms, so this step crosses the 2000 ms mark. Band and text are
    // both at 0 in that same frame: the popup fades in but not out.
    eng->frames(1);  // 2000 ms
    EXPECT_FALSE(popup.shown());
    EXPECT_EQ(popup.band().alpha(), 0);
    EXPECT_EQ(popup.text().alpha(), 0);
}

TEST_F(Kit, ShowingAgainCountsTheDelayFromTheLastShow) {
    kit::Popup popup;
    open([&](engine::Object view) {
        kit::hotspot(view, {240, 160, 100, 100}, [&] { popup.show(); });
        popup = kit::Popup(view, {.message = "This door requires a key card to open", .name = "door"});
    });
    eng->tap(240, 160);
    eng->wait(1500);
    eng->tap(240, 160);
    EXPECT_EQ(engine::channelFile(7), "sounds/message.mp3");
    eng->wait(500);  // 2000 ms after the first show
    // The first show's hide was due now. It must have been dropped by the second show at 1500 ms,
    // whose own hide falls at 3500; the next wait stops at 3466, one frame short of it.
    EXPECT_TRUE(popup.shown());
    EXPECT_FLOAT_EQ(popup.text().alpha(), 1);
    eng->wait(1466);
    EXPECT_TRUE(popup.shown());
    eng->frames(1);  // 2000 ms after the second
    EXPECT_FALSE(popup.shown());
    EXPECT_EQ(popup.text().alpha(), 0);
}

// A view opened over a fading-in message hides it at once; neither its fade
// nor its old hide timer acts afterwards.
TEST_F(Kit, HidingAPopupStopsItsFadeAndDropsItsPendingHide) {
    kit::Popup popup;
    open([&](engine::Object view) {
        kit::hotspot(view, {240, 160, 100, 100}, [&] { popup.show(); });
        popup = kit::Popup(view, {.message = "This door requires a key card to open", .name = "door"});
    });
    eng->tap(240, 160);
    eng->wait(100);
    popup.hide();
    EXPECT_FALSE(popup.shown());
    EXPECT_EQ(popup.text().alpha(), 0);
    eng->wait(300);
    // A fade that was still running would have brought the alpha back up within these 300 ms, even
    // though hide() had set it to 0.
    EXPECT_EQ(popup.band().alpha(), 0);
    EXPECT_EQ(popup.text().alpha(), 0);
    // Shown again before the first show's hide was due, it keeps its full delay.
    eng->wait(1000);
    // This show comes 1400 ms after the first, whose hide would fall due 600 ms from now. Being
    // still shown 1966 ms later proves that hide() dropped the old timer.
    eng->tap(240, 160);
    eng->wait(1966);
    EXPECT_TRUE(popup.shown());
    EXPECT_FLOAT_EQ(popup.text().alpha(), 1);
}

// One band, two wordings: the second may come in a size of its own (the hall
// square's loose plate), and the text is set anew at that size.
TEST_F(Kit, APopupsOtherWordingCanTakeItsOwnSize) {
    kit::Popup popup;
    open([&](engine::Object view) {
        popup = kit::Popup(view, {.message = "The pipe is leaking hazardous gas, you cannot pass.", .name = "pipe", .size = 12});
    });
    // Measured before the change, at size 12, because setMessage works on the same text object and
    // its old height is gone afterwards.
    const float small = popup.text().height();
    popup.setMessage("The scrap metal is unsecured. The pipe continues to leak.", 14);
    EXPECT_EQ(popup.text().text(), "The scrap metal is unsecured. The pipe continues to leak.");
    EXPECT_GT(popup.text().height(), small);
    popup.show();
    EXPECT_EQ(engine::channelFile(7), "sounds/message.mp3");
}

// ---------------------------------------------------------------- timelines

TEST_F(Kit, ATimelineRunsEachStepAtItsTimeAndStopsWhenTheSceneIsLeft) {
    std::vector<std::pair<int, double>> ran;
    // `n` is captured by value because it is a parameter that ends when mark returns, long before
    // the step runs. `ran` is shared by reference so that the steps add to one list in the order
    // they run.
    auto mark = [&](int n) { return [&ran, n] { ran.emplace_back(n, engine::nowMs()); }; };
    double start = 0;
    open([&](engine::Object) {});
    start = engine::nowMs();
    // The step at 0 runs inside this call, before any frame passes. The one at 3000 is there to be
    // lost: the scene is left at 1000 ms, and the wait after that goes on to 4000.
    kit::timeline("run", {{0, mark(1)}, {400, mark(2)}, {400, mark(3)}, {1000, mark(4)}, {3000, mark(5)}});
    ASSERT_EQ(ran.size(), 1u);  // at once, in the same tap
    eng->wait(1000);
    ASSERT_EQ(ran.size(), 4u);
    EXPECT_EQ(ran[1].first, 2);
    EXPECT_EQ(ran[2].first, 3);  // same time, in table order
    // The tolerance of 34 ms is one display frame: timers are served frame by frame, so a step may
    // come up to a frame after its time.
    EXPECT_NEAR(ran[1].second - start, 400, 34);
    EXPECT_NEAR(ran[3].second - start, 1000, 34);
    EXPECT_TRUE(timerStash().holds("run"));
    engine::gotoScene("elsewhere");
    eng->wait(3000);
    EXPECT_EQ(ran.size(), 4u);
}

TEST_F(Kit, ATimelineCanStartItselfAgainFromItsLastStep) {
    int passes = 0;
    bool goOn = true;
    // A std::function declared ahead of its body, so that the body can call it again by name. It
    // must outlive the timeline, whose last step refers to it.
    std::function<void()> pass;
    open([&](engine::Object) {});
    pass = [&] {
        ++passes;
        // The step at 500 has an empty function and must be passed over without a call. The last
        // step starts a timeline under the same name "drip" from within itself, so the restart has
        // to cope with the old run not having returned yet.
        kit::timeline("drip", {{500, {}}, {1000, [&] {
                                   if (goOn) pass();
                               }}});
    };
    pass();
    eng->wait(3100);
    // Passes begin at 0, 1000, 2000 and 3000 ms, which makes four by 3100. Cleared after that,
    // goOn is read by the fourth pass at 4000 and no fifth begins.
    EXPECT_EQ(passes, 4);
    goOn = false;
    eng->wait(3000);
    EXPECT_EQ(passes, 4);
}

// ---------------------------------------------------------------- saved counters

TEST_F(Kit, ASavedCounterStepsRoundItsRangeAndSavesEachStep) {
    kit::SavedCounter level(Key::engbarlevel, 1, 4);
    EXPECT_EQ(level.value(), 1);
    // From 1 the steps go 2, 3, 4, then round to 1 and on to 2. The loop compares the returned
    // value, the state and the saved box after each step, so none of the three may lag behind.
    const int expected[] = {2, 3, 4, 1, 2};
    for (int e : expected) {
        EXPECT_EQ(level.step(), e);
        EXPECT_EQ(value(Key::engbarlevel), e);
        EXPECT_EQ(stored(Key::engbarlevel), e);
    }
    level.set(4);
    EXPECT_EQ(stored(Key::engbarlevel), 4);
    // 7 is outside 1 to 4 and is ignored, not clamped or wrapped, which is why the value stays at
    // the 4 set just before.
    level.set(7);
    EXPECT_EQ(level.value(), 4);
    // One that names no key touches none.
    kit::SavedCounter none;
    none.step();
    none.set(1);
    EXPECT_EQ(none.value(), 1);
    EXPECT_EQ(value(Key::titleintrodone), 0);
}

TEST_F(Kit, ACounterThatStartsBelowItsRoundNeverComesBackToTheStart) {
    // A safe panel: 0 (no colour) in a new game, then red, blue, green, red ...
    EXPECT_EQ(value(Key::armorysafeleftcolor), 0);
    // The range is 0 to 3, and the last argument is where a round begins again: after 3 comes 1.
    // Left to the lower bound, the panel would return to 0, a colour it has only in a new game.
    kit::SavedCounter panel(Key::armorysafeleftcolor, 0, 3, 1);
    EXPECT_EQ(panel.value(), 0);
    EXPECT_EQ(stored(Key::armorysafeleftcolor), 0);
    const int expected[] = {1, 2, 3, 1, 2, 3, 1};
    for (int e : expected) {
        EXPECT_EQ(panel.step(), e);
        EXPECT_EQ(stored(Key::armorysafeleftcolor), e);
    }
}

TEST_F(Kit, ACounterOutsideItsRangeReadsAsNewGameAndIsWrittenBack) {
    struct Case {
        double saved;
        int reads;
    };
    // The rotater's stops of a three-stop puzzle over a key that allows 1 to 4.
    const Case cases[] = {{1, 1}, {3, 3}, {4, 1}, {0, 1}, {2.5, 1}, {-3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        setState(Key::engrotaterposition, c.saved);
        kit::SavedCounter stop(Key::engrotaterposition, 1, 3);
        EXPECT_EQ(stop.value(), c.reads);
        EXPECT_EQ(value(Key::engrotaterposition), c.reads);
        // A value in range needs no correction, so the box is checked just where the counter had
        // to replace what it found.
        if (c.saved != c.reads) {
            EXPECT_EQ(stored(Key::engrotaterposition), c.reads);
        }
    }
}

// ---------------------------------------------------------------- particles

TEST_F(Kit, AScenesPresetsAreCleanedUpWhenItIsLeftWithoutAskingForIt) {
    open([&](engine::Object view) {
        kit::sparkfx(view, {.x = 219, .y = 103}).start();
        // Made but not started, unlike the spark. Both must be gone once the room is left, so the
        // cleanup cannot go by which effects are running.
        kit::explosionfx(view, {.x = 281, .y = 197});
    });
    eng->wait(300);
    ASSERT_GT(engine::particles::liveParticles(), 0);
    engine::gotoScene("elsewhere");
    EXPECT_EQ(engine::particles::liveParticles(), 0);
    for (const char* n : {"flareE1", "normalsparkE1", "explosionE1"})
        EXPECT_EQ(engine::particles::status(n), engine::particles::Status::Absent) << n;
    // The next room builds under the same names.
    open([&](engine::Object view) { kit::sparkfx(view, {.x = 216, .y = 128}); });
    // Stopped, not Absent: the effect exists again under the old name but has not been started. A
    // leftover from the first visit would have stood in the way of that name.
    EXPECT_EQ(engine::particles::status("normalsparkE1"), engine::particles::Status::Stopped);
}

// ---------------------------------------------------------------- far views

struct FarCase {
    const char* name;
    std::vector<std::pair<Key, double>> flags;
    std::vector<bool> shown;  // per far image, in table order
};

// The cargo bay's rules, with the hall's reverse-sense sign at the end.
const kit::FarImage kFarImages[] = {
    {"images/repairguntakenafar.jpg", {418, 185, 44, 44}, kit::Hidden::transparent, {{Key::repairgunremove, 1}}},
    {"images/cargogrip21.jpg",
     {227, 116, 80, 146},
     kit::Hidden::invisible,
     {{Key::grippercompleted, 1}, {Key::gripperexploded, 0}, {Key::plasmadrillremove, 0}},
     1},
    {"images/cargogripfinish.jpg",
     {227, 116, 80, 146},
     kit::Hidden::invisible,
     {{Key::grippercompleted, 1}, {Key::gripperexploded, 0}, {Key::plasmadrillremove, 1}},
     1},
    {"images/gripperdestroyed.jpg",
     {242, 164, 160, 248},
     kit::Hidden::transparent,
     {{Key::corrupteddiskinterminal, 1}, {Key::gripperexploded, 1}}},
    {"images/hallb_offline.jpg", {240, 160, 100, 100}, kit::Hidden::invisible, {{Key::sectortwoactivated, 0}}},
};

TEST_F(Kit, FarViewsShowWhatTheSavedFlagsSay) {
    const FarCase cases[] = {
        {"new game", {}, {false, false, false, false, true}},
        {"repair gun taken", {{Key::repairgunremove, 1}}, {true, false, false, false, true}},
        {"gripper run, drill in place", {{Key::grippercompleted, 1}}, {false, true, false, false, true}},
        {"gripper run, drill taken",
         {{Key::grippercompleted, 1}, {Key::plasmadrillremove, 1}},
         {false, false, true, false, true}},
        {"disk in, not yet exploded", {{Key::corrupteddiskinterminal, 1}}, {false, false, false, false, true}},
        {"exploded",
         {{Key::grippercompleted, 1}, {Key::corrupteddiskinterminal, 1}, {Key::gripperexploded, 1}},
         {false, false, false, true, true}},
        {"sector two on", {{Key::sectortwoactivated, 1}}, {false, false, false, false, false}},
    };
    for (const FarCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetSavedState();
        // Flags are set before open(), since farview decides during the build. In the exploded
        // case the gripper has run, but both gripper images ask for gripperexploded 0 and stay
        // hidden, so the destroyed one shows. The last image asks for a flag to be 0 and so shows
        // from a new game on.
        for (auto [k, v] : c.flags) progress(k, v);
        std::vector<engine::Object> far;
        open([&](engine::Object view) { far = kit::farview(view, kFarImages); });
        ASSERT_EQ(far.size(), c.shown.size());
        for (std::size_t i = 0; i < far.size(); ++i) {
            SCOPED_TRACE(kFarImages[i].file);
            // An image counts as seen if both properties allow it, because each row hides through
            // just one of them.
            const bool seen = far[i].visible() && far[i].alpha() > 0;
            EXPECT_EQ(seen, c.shown[i]);
            // Each stays in its own hidden form: the other property is left alone.
            if (kFarImages[i].hidden == kit::Hidden::transparent) EXPECT_TRUE(far[i].visible());
            else EXPECT_EQ(far[i].alpha(), 1);
            EXPECT_EQ(far[i].x(), kFarImages[i].area.x);
        }
    }
}

TEST_F(Kit, InAChainOnlyTheFirstImageWhoseFlagsHoldShows) {
    const kit::FarImage positions[] = {
        {"images/far1.jpg", {100, 100, 20, 20}, kit::Hidden::invisible, {{Key::grippercompleted, 1}}, 2},
        {"images/far2.jpg", {100, 100, 20, 20}, kit::Hidden::invisible, {}, 2},
        {"images/far3.jpg", {200, 100, 20, 20}, kit::Hidden::invisible, {{Key::grippercompleted, 0}}, 3},
    };
    std::vector<engine::Object> far;
    // The last number of a row is its chain. With the flag at 1 the first image wins chain 2, and
    // the second, which has no conditions and would hold at any time, is left out. With the flag
    // at 0 the first fails and the second takes over. The third is in chain 3, so it shows beside
    // the second and answers to its own flag alone.
    progress(Key::grippercompleted, 1);
    open([&](engine::Object view) { far = kit::farview(view, positions); });
    EXPECT_TRUE(far[0].visible());
    EXPECT_FALSE(far[1].visible());
    EXPECT_FALSE(far[2].visible());
    progress(Key::grippercompleted, 0);
    open([&](engine::Object view) { far = kit::farview(view, positions); });
    EXPECT_FALSE(far[0].visible());
    EXPECT_TRUE(far[1].visible());
    EXPECT_TRUE(far[2].visible());
}

// A hub that changes a flag while it is built (the explosion it plays on
// entry) shows its far images by the flags as they stand once applied.
TEST_F(Kit, FarImagesShowByTheFlagsAtTheirApplyNotAtTheirBuild) {
    const kit::FarImage gripper[] = {
        {"images/far1.jpg", {100, 100, 20, 20}, kit::Hidden::invisible,
         {{Key::grippercompleted, 1}, {Key::gripperexploded, 0}}},
    };
    progress(Key::grippercompleted, 1);
    engine::Object far;
    open([&](engine::Object view) {
        kit::FarImages built(view, gripper);
        // Hidden although its flags hold at this moment (completed 1, exploded 0): building
        // decides nothing, apply() does. Judged at the build, the image would show and the last
        // check would fail.
        EXPECT_FALSE(built.objects()[0].visible());
        progress(Key::gripperexploded, 1);
        built.apply();
        // `built` ends with the builder, so the object's handle is copied out for the check after
        // the scene start.
        far = built.objects()[0];
    });
    EXPECT_FALSE(far.visible());
}

// ---------------------------------------------------------------- lights

TEST_F(Kit, TheConsoleLightBlinksTwiceEvery1200Ms) {
    engine::Object light;
    open([&](engine::Object view) {
        light = kit::picture(view, "images/light.jpg", {100, 100, 20, 20});
        light.setVisible(false);
        kit::terminalblink(light);
    });
    // open() waited 800 ms: the light has shown 200-400 and 700-800 so far.
    struct At {
        double ms;
        bool visible;
    };
    // The cycle lights at 200 to 400 and 700 to 800 and repeats every 1200 ms: the second one
    // gives 1400 to 1600 and 1900 to 2000, and the third lights at 2600 and is dark by 2800.
    const At timeline[] = {{900, false}, {1000, false}, {1300, false}, {1400, true}, {1500, true},
                           {1600, false}, {1900, true}, {2100, false}, {2600, true}, {2800, false}};
    double now = 800;
    for (const At& a : timeline) {
        // The table holds times since the creation, so the wait is the difference from the row
        // before. Rows must be in rising order, or the wait would turn negative.
        eng->wait(a.ms - now);
        now = a.ms;
        EXPECT_EQ(light.visible(), a.visible) << "at " << a.ms << " ms";
    }
}

TEST_F(Kit, WallLampsFlickerAndTheCyclesTakeTheirNamesInTurn) {
    std::vector<engine::Object> lamps;
    open([&](engine::Object view) {
        lamps = {kit::picture(view, "images/lamp1.jpg", {100, 100, 20, 20}),
                 kit::picture(view, "images/lamp2.jpg", {200, 100, 20, 20})};
        lamps[0].setAlpha(0);
        lamps[1].setAlpha(0);
        // One set of five timer names serves one cycle, and the sets take turns: next1 is held
        // during the first cycle and next2 during the second. A single set is allowed too, and
        // then serves each cycle again.
        kit::lightflicker(lamps, {{"a1", "b1", "c1", "d1", "next1"}, {"a2", "b2", "c2", "d2", "next2"}});
    });
    // Started at 0: lit at 600, dark at 800, lit again at 850.
    EXPECT_EQ(lamps[0].alpha(), 0);
    eng->wait(100);  // 900
    EXPECT_EQ(lamps[0].alpha(), 1);
    EXPECT_EQ(lamps[1].alpha(), 1);
    EXPECT_TRUE(timerStash().holds("next1"));
    EXPECT_FALSE(timerStash().holds("next2"));
    eng->wait(1100);  // 2000: the second cycle, under the second set of names
    EXPECT_TRUE(timerStash().holds("next2"));
    eng->wait(500);  // 2500
    EXPECT_EQ(lamps[0].alpha(), 0);
    EXPECT_EQ(lamps[1].alpha(), 0);
    eng->wait(100);  // 2600
    EXPECT_EQ(lamps[1].alpha(), 1);
    eng->wait(200);  // 2800
    EXPECT_EQ(lamps[0].alpha(), 0);
    // The second cycle began at 2000, so its second lighting falls at 2850, as the first one's did
    // at 850. 2866 is the first frame after it.
    eng->wait(66);  // 2866
    EXPECT_EQ(lamps[0].alpha(), 1);
}

// An alarm lamp lit at the start of its cycle is lit in the frame that
// starts it, and again the moment each cycle begins.
TEST_F(Kit, ABlinkThatStartsLitIsLitInTheFrameThatStartsIt) {
    engine::Object lamp;
    open([&](engine::Object view) {
        lamp = kit::picture(view, "images/lamp.jpg", {100, 100, 20, 20});
        lamp.setAlpha(0);
    });
    // Steps are pairs of time and alpha: lit at 0, dark at 400, and round again at 800. The step
    // at 0 runs inside the call; left to a timer, it would come a frame late and the lamp would
    // first show dark.
    kit::lightcycle({.lamps = {lamp}, .steps = {{0, 1}, {400, 0}}, .cycleMs = 800});
    EXPECT_EQ(lamp.alpha(), 1);
    eng->wait(400);
    EXPECT_EQ(lamp.alpha(), 0);
    eng->wait(400);
    EXPECT_EQ(lamp.alpha(), 1);
    eng->wait(400);
    EXPECT_EQ(lamp.alpha(), 0);
}

TEST_F(Kit, NoLightStepRunsAfterTheSceneIsLeft) {
    engine::Object lamp;  // on the global layer, so it outlives the room
    open([&](engine::Object) {
        lamp = kit::picture({}, "images/lamp.jpg", {100, 100, 20, 20});
        kit::lightflicker({lamp}, {{"a", "b", "c", "d", "e"}});
    });
    eng->wait(1200);  // 2000: a new cycle has begun
    eng->wait(550);   // 2550: inside a flicker
    // 550 ms into the second cycle the lamp is dark and its lighting at 600 is 50 ms away, so the
    // scene is left with a step about to run.
    ASSERT_EQ(lamp.alpha(), 0);
    engine::gotoScene("elsewhere");
    // Half opacity is a value the flicker does not use, as it sets 0 or 1. Whichever step ran
    // after the exit would therefore show, and 4000 ms is time for two whole cycles.
    lamp.setAlpha(0.5f);
    eng->wait(4000);
    EXPECT_FLOAT_EQ(lamp.alpha(), 0.5f);
    // The lamp has no room view as its parent, so leaving the scene does not take it away and the
    // test has to remove it.
    lamp.remove();
}

// A glow with a stop condition asks it only before a fade-in: told to stop
// while lit, it still fades out and then stays dark.
TEST_F(Kit, AGlowToldToStopWhileLitEndsDark) {
    engine::Object glow;
    bool goOn = true;
    open([&](engine::Object view) {
        glow = kit::picture(view, "images/glow.jpg", {100, 100, 20, 20});
        glow.setAlpha(0);
        // The cycle is 400 ms up and 400 ms down. goOn is captured by reference, so that the
        // change made later in the test reaches the running glow.
        glowcycle({.lead = glow, .halfMs = 400, .keepGoing = [&goOn] { return goOn; }});
    });
    // open() waited 800 ms: one cycle has run and the next fade-in begins.
    eng->wait(200);
    EXPECT_GT(glow.alpha(), 0.2f);
    // Told to stop at 1000 ms, halfway up. The rise still ends at 1200 and the fall runs to 1600,
    // so at 1400 the glow is about half lit and at 1800 dark. The last wait covers two further
    // cycles, in which it must not light again.
    goOn = false;
    eng->wait(400);
    EXPECT_LT(glow.alpha(), 0.9f);
    EXPECT_GT(glow.alpha(), 0.1f);
    eng->wait(400);
    EXPECT_FLOAT_EQ(glow.alpha(), 0.0f);
    eng->wait(1600);
    EXPECT_FLOAT_EQ(glow.alpha(), 0.0f);
}

}  // namespace
