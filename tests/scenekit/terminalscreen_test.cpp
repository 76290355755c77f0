// The terminal screen as the player meets it: the boot timeline, the menu,
// result, picture and log pages, the relock, the sounds, and what quick taps
// leave on the screen.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "../shell/gamefixture.h"
#include "engine/audio.h"
#include "engine/display.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "scenekit/terminalscreen.h"
#include "shell/scenechange.h"
#include "shell/state.h"

using namespace game;

namespace {

// A terminal scene built from whatever table the test gives it.
class TestTerminal : public LocationScene {
public:
    // The spec comes in as a function, not as a finished table, so each build of the scene gets a
    // fresh table with its own lambdas.
    explicit TestTerminal(std::function<kit::TerminalSpec()> spec) : LocationScene(20), spec_(std::move(spec)) {}
    // Static because the engine creates the scene through a factory and the test never holds the
    // scene object itself. It refers to the screen built last.
    static inline kit::TerminalScreen shown;

protected:
    // Runs on each creation of the scene and replaces the screen of the visit before, so after a
    // second visit the tests read the new screen and not the old one.
    void build(engine::Object view) override { shown = kit::TerminalScreen(view, spec_()); }

private:
    std::function<kit::TerminalSpec()> spec_;
};

// Channels count from 1 up to and including kChannelCount. The file name must match on a channel
// that is playing now, so a sound that has ended no longer counts; tests that expect the same
// sound twice must first wait out the first one.
bool playing(std::string_view file) {
    for (int ch = 1; ch <= engine::kChannelCount; ++ch)
        if (engine::isChannelPlaying(ch) && engine::channelFile(ch) == file) return true;
    return false;
}

// These strings are compared with the channel's file name character by character, so they must
// match the paths the screen plays.
constexpr const char* kStart = "sounds/startup.mp3";
constexpr const char* kSelect = "sounds/terminalselect.mp3";
constexpr const char* kGranted = "sounds/terminalgranted.mp3";
constexpr const char* kDeny = "sounds/terminaldeny.mp3";
constexpr const char* kBack = "sounds/terminalback.mp3";

// Where the tests tap.
constexpr float kEntry1X = 296, kEntry1Y = 132;
// Equal to the first two numbers of the second entry's box in relocked() and toggling(). A box
// moved there has to be moved here too.
constexpr float kEntry2X = 221, kEntry2Y = 174;
constexpr float kEntry3X = 221, kEntry3Y = 216;
// Back sits at a different place in each layout: relocked() asks for the narrow one, while tables
// that leave .back unset are tapped at the wide one below.
constexpr float kNarrowBackX = 156, kNarrowBackY = 230;
constexpr float kWideBackX = 225, kWideBackY = 227;
constexpr float kNextX = 384, kNextY = 227;

// Like the shuttle terminal: a result page that tests a flag, a two-page log, relock.
kit::TerminalSpec relocked() {
    // Pages are numbered in entry order and a log takes two numbers: the result page is 1, the log
    // is 2 and 3, and 0 is the menu.
    return {
        .entries = {
            {.text = TextKey("Activate"),
             .box = {296, 132, 400, 43},
             .page = kit::ResultPage{.atCreation = TextKey("Refused"),
                                     .task = [] {
                                         // The flag is read when the entry is tapped, so a test
                                         // may set it after the scene was built. A denial brings
                                         // no text of its own and leaves "Refused" showing; a
                                         // grant hands back its text and the progress to write.
                                         if (value(Key::powercoreready) != 1) return kit::denied();
                                         return kit::granted(TextKey("Granted"), {{Key::powercoreonline, 1}});
                                     }}},
            {.text = TextKey("Logs"),
             .box = {221, 174, 250, 43},
             .page = kit::LogPages{.first = TextKey("Page one"), .second = TextKey("Page two")}},
        },
        .back = kit::kNarrowBack,
        .relock = true,
    };
}

// Like the corridor terminal: a toggle without relock, plus a log.
kit::TerminalSpec toggling() {
    // Leaves .relock and .back at their defaults. Without the relock the entries go on taking taps
    // while they fade out, which the quick-tap tests depend on.
    return {
        .entries = {
            {.text = TextKey("Activate"),
             .box = {221, 132, 250, 43},
             .page = kit::ResultPage{.atCreation = TextKey("Insufficient"),
                                     .task = [] {
                                         // The power flag gates the toggle; with it at 0 the task
                                         // is denied and sectortwoactivated stays as it was.
                                         if (value(Key::powercoreonline) != 1) return kit::denied();
                                         const bool on = value(Key::sectortwoactivated) == 1;
                                         // Text and written value both follow from the flag as it
                                         // was before the tap: at 0 the page says "Activated" and
                                         // 1.0 is written, at 1 it says "Deactivated" and 0.0 is
                                         // written. The label further down names the coming action
                                         // instead, so at 1 it reads "Deactivate".
                                         return kit::granted(on ? TextKey("Deactivated") : TextKey("Activated"),
                                                             {{Key::sectortwoactivated, on ? 0.0 : 1.0}});
                                     }},
             .label = [] { return value(Key::sectortwoactivated) == 1 ? TextKey("Deactivate") : TextKey("Activate"); }},
            {.text = TextKey("Logs"),
             .box = {221, 174, 250, 43},
             .page = kit::LogPages{.first = TextKey("Page one"), .second = TextKey("Page two")}},
        },
    };
}

class TerminalTest : public gametest::GameTest {
protected:
    // The order matters: the game must run before its state can take the language, and the
    // language must be set before gotoScene builds the screen, since texts are placed by language.
    // The scene is registered before the room that names it.
    void open(std::function<kit::TerminalSpec()> spec, const char* language = "en") {
        startGame();
        state().language = language;
        // The spec is captured by value because the factory runs again on later visits, long after
        // the argument of open() is gone.
        engine::registerScene("testterminal", [spec] { return std::make_unique<TestTerminal>(spec); });
        addRoom("testroom", 8, "testterminal");
        engine::gotoScene("testterminal");
    }
    // Input comes on 1400 ms after creation, so 1500 ms leaves a small margin, and taps right
    // after boot() are taken.
    void boot() { eng->wait(1500); }
    const kit::TerminalScreen& t() const { return TestTerminal::shown; }
    // Both helpers give references into the static screen, so a value read after a page change or
    // a new visit is the current one.
    const kit::TerminalObjects& o() const { return TestTerminal::shown.objects(); }
    // The static outlives the fixture, so it is emptied before the base class ends the game;
    // otherwise it would carry this game's display objects into the next test.
    void TearDown() override {
        TestTerminal::shown = {};
        GameTest::TearDown();
    }
};

// The waits add up from the creation: 700, 800, 1200, 1333 and 1433 ms. The last two lie on either
// side of the moment input comes on, so changing one wait shifts all the checks after it.
TEST_F(TerminalTest, BootTimeline) {
    open(relocked);
    EXPECT_TRUE(playing(kStart));
    EXPECT_FALSE(t().inputOn());
    EXPECT_EQ(t().page(), 0);
    EXPECT_FLOAT_EQ(o().greeting.x(), 161);
    EXPECT_EQ(o().greeting.alpha(), 0);
    EXPECT_FLOAT_EQ(o().flash.x(), -15);
    // The first frame line is visible from the start and grows; the other four stay transparent
    // until their turn.
    EXPECT_FLOAT_EQ(o().frameLines[0].alpha(), 0.5f);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(o().frameLines[i].alpha(), 0) << i;
    for (const auto& e : o().entries) EXPECT_EQ(e.alpha(), 0);

    eng->wait(700);  // the greeting is in; the menu starts to fade in
    EXPECT_FLOAT_EQ(o().greeting.alpha(), 1);
    EXPECT_LT(o().greeting.x(), 350);
    EXPECT_LT(o().heading.alpha(), 0.1f);
    EXPECT_FLOAT_EQ(o().frameLines[1].alpha(), 0);

    eng->wait(100);  // 800 ms: the greeting has arrived, line 1 is drawn, line 2 grows
    EXPECT_FLOAT_EQ(o().greeting.x(), 350);
    EXPECT_FLOAT_EQ(o().frameLines[0].xScale(), 314);
    EXPECT_FLOAT_EQ(o().frameLines[1].alpha(), 0.5f);

    eng->wait(400);  // 1200 ms: the bracket is complete
    EXPECT_FLOAT_EQ(o().frameLines[1].yScale(), 28);
    EXPECT_FLOAT_EQ(o().frameLines[2].xScale(), 34);
    EXPECT_FLOAT_EQ(o().frameLines[3].yScale(), 124);
    // The lines are drawn by scaling, horizontal ones in x and vertical ones in y. A negative
    // scale mirrors the line, so the sign counts as much as the size.
    EXPECT_FLOAT_EQ(o().frameLines[4].xScale(), -30);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(o().frameLines[i].alpha(), 0.5f) << i;

    eng->wait(133);  // 1333 ms: the entries almost show, but take nothing yet
    EXPECT_GT(o().entries[0].alpha(), 0.8f);
    // An entry at more than 0.8 alpha can be hit, so it is the input lock that must stop this tap.
    // A tap let through would be denied, as powercoreready is not set, and would play the deny
    // sound.
    eng->tap(kEntry1X, kEntry1Y);
    EXPECT_EQ(t().page(), 0);
    EXPECT_FALSE(playing(kDeny));

    eng->wait(100);  // 1433 ms
    EXPECT_TRUE(t().inputOn());
    EXPECT_FLOAT_EQ(o().heading.alpha(), 1);
    for (const auto& a : o().menuArrows) EXPECT_FLOAT_EQ(a.alpha(), 1);
    for (const auto& e : o().entries) EXPECT_FLOAT_EQ(e.alpha(), 1);
    EXPECT_EQ(o().back.alpha(), 0);
    EXPECT_EQ(o().next.alpha(), 0);
}

TEST_F(TerminalTest, TheGreetingAndNextSitByLanguage) {
    struct Case {
        const char* language;
        float greetingX, nextX;
    };
    // Only the greeting moves for Japanese and only Next moves for Spanish and German; the arrow
    // beside Next stays at 340 throughout.
    for (const Case& c : {Case{"en", 350, 384}, Case{"ko", 350, 384}, Case{"ja", 400, 384}, Case{"es", 350, 350},
                          Case{"de", 350, 367}}) {
        SCOPED_TRACE(c.language);
        open(relocked, c.language);
        boot();
        EXPECT_FLOAT_EQ(o().greeting.x(), c.greetingX);
        EXPECT_FLOAT_EQ(o().next.x(), c.nextX);
        EXPECT_FLOAT_EQ(o().nextArrow.x(), 340);
        // Each case needs its own game, so the fixture is torn down by hand. The test framework
        // calls TearDown once more after the body, so it has to bear running twice in a row.
        TearDown();
    }
}

TEST_F(TerminalTest, TheFlashCrossesEverySixSeconds) {
    open(relocked);
    eng->wait(2000);
    // A sweep covers 510 units, from -15 to 495, in 4000 ms. After 2000 ms half is done: -15 + 255
    // = 240.
    EXPECT_NEAR(o().flash.x(), -15 + 510 * 0.5f, 1);
    eng->wait(2000);  // 4000 ms: across, waiting off-screen
    EXPECT_FLOAT_EQ(o().flash.x(), 495);
    eng->wait(1900);
    EXPECT_FLOAT_EQ(o().flash.x(), 495);
    eng->wait(134);  // just past 6000 ms: the next sweep has begun at the left
    // At 6034 ms the second sweep is 34 ms old and has moved about 4 units from -15, well below
    // 10. The further 4000 ms then take it to the right end again.
    EXPECT_LT(o().flash.x(), 10);
    eng->wait(4000);
    EXPECT_FLOAT_EQ(o().flash.x(), 495);
}

TEST_F(TerminalTest, TheMenuArrowsBobTogetherOnEveryPage) {
    open(relocked);
    ASSERT_EQ(o().menuArrows.size(), 2u);
    // The arrow stands 14 above its entry's y: 174 - 14 = 160.
    EXPECT_FLOAT_EQ(o().menuArrows[1].y(), 160);
    eng->wait(800);
    // The arrows swing between 79 and 86, 800 ms each way: 86 at 800 ms, 79 at 1600 ms.
    for (const auto& a : o().menuArrows) EXPECT_FLOAT_EQ(a.x(), 86);
    eng->wait(800);
    for (const auto& a : o().menuArrows) EXPECT_FLOAT_EQ(a.x(), 79);
    eng->tap(kEntry2X, kEntry2Y);  // a page: the arrows are transparent but go on
    eng->wait(400);
    // 400 ms into the next swing they are halfway, (79 + 86) / 2 = 82.5. A page change that
    // restarted or stopped the swing would miss this value and the 86 that follows.
    for (const auto& a : o().menuArrows) EXPECT_NEAR(a.x(), 82.5f, 0.5f);
    eng->wait(400);
    for (const auto& a : o().menuArrows) EXPECT_FLOAT_EQ(a.x(), 86);
    EXPECT_FLOAT_EQ(o().backArrow.x(), 115);
    EXPECT_FLOAT_EQ(o().nextArrow.x(), 340);
}

TEST_F(TerminalTest, AGrantedTaskWritesItsProgressAndTheRelockHoldsForHalfASecond) {
    open(relocked);
    // Written after the scene exists, which is enough because the task reads the flag at the tap.
    gamePtr->writeState("powercoreready", "1");
    boot();
    eng->tap(kEntry1X, kEntry1Y);
    EXPECT_EQ(t().page(), 1);
    EXPECT_FALSE(t().inputOn());
    EXPECT_TRUE(playing(kGranted));
    // A page with a task sounds its outcome in place of the select sound.
    EXPECT_FALSE(playing(kSelect));
    EXPECT_EQ(value(Key::powercoreonline), 1);
    // value() reads the running state and box() the store; both must change at the tap itself,
    // before any fade has run.
    EXPECT_EQ(box().get("powercoreonline"), engine::StoreValue::of(1.0));
    EXPECT_EQ(o().results[0].text(), "Granted");

    eng->wait(300);  // the menu is out, the page still fading in
    EXPECT_FLOAT_EQ(o().greeting.alpha(), 0);
    EXPECT_FLOAT_EQ(o().heading.alpha(), 0);
    for (const auto& e : o().entries) EXPECT_FLOAT_EQ(e.alpha(), 0);
    for (const auto& a : o().menuArrows) EXPECT_FLOAT_EQ(a.alpha(), 0);
    // The page fades in over 500 ms, so after 300 ms it stands at 300 / 500 = 0.6, while the menu
    // needs just those 300 ms to vanish.
    EXPECT_NEAR(o().results[0].alpha(), 0.6f, 0.05f);
    EXPECT_GT(o().back.alpha(), 0.5f);
    // Back is already more than half visible here, so without the relock this tap would lead to
    // the menu.
    eng->tap(kNarrowBackX, kNarrowBackY);  // within the relock
    EXPECT_EQ(t().page(), 1);
    EXPECT_FALSE(playing(kBack));

    // 300 + 234 = 534 ms after the tap, just past the relock.
    eng->wait(234);  // past 500 ms
    EXPECT_TRUE(t().inputOn());
    EXPECT_FLOAT_EQ(o().results[0].alpha(), 1);
    EXPECT_FLOAT_EQ(o().back.alpha(), 1);
    EXPECT_FLOAT_EQ(o().backArrow.alpha(), 1);
    EXPECT_EQ(o().next.alpha(), 0);

    eng->tap(kNarrowBackX, kNarrowBackY);
    EXPECT_EQ(t().page(), 0);
    EXPECT_TRUE(playing(kBack));
    // Going back locks input for the same half second as opening a page does.
    EXPECT_FALSE(t().inputOn());
    eng->tap(kEntry1X, kEntry1Y);  // within the relock after Back
    EXPECT_EQ(t().page(), 0);
    eng->wait(534);
    EXPECT_FLOAT_EQ(o().greeting.x(), 350);  // at its moved place
    EXPECT_FLOAT_EQ(o().greeting.alpha(), 1);
    for (const auto& e : o().entries) EXPECT_FLOAT_EQ(e.alpha(), 1);
    EXPECT_FLOAT_EQ(o().results[0].alpha(), 0);
    EXPECT_FLOAT_EQ(o().back.alpha(), 0);
    EXPECT_FLOAT_EQ(o().backArrow.alpha(), 0);
}

TEST_F(TerminalTest, ARefusalKeepsItsTextAndRefusesAgainAfterBack) {
    open(relocked);
    boot();
    // The second round shows that a refusal leaves the entry usable and its text unchanged.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        eng->tap(kEntry1X, kEntry1Y);
        EXPECT_EQ(t().page(), 1);
        EXPECT_TRUE(playing(kDeny));
        EXPECT_FALSE(playing(kGranted));
        EXPECT_EQ(o().results[0].text(), "Refused");
        EXPECT_EQ(value(Key::powercoreonline), 0);
        // Without this wait a deny sound left from the first round could satisfy the check in the
        // second.
        eng->wait(1100);  // the sounds have ended
        eng->tap(kNarrowBackX, kNarrowBackY);
        eng->wait(1100);
    }
    // Neither refusal wrote progress: the store still holds 0.0.
    EXPECT_EQ(box().get("powercoreonline"), engine::StoreValue::of(0.0));
}

TEST_F(TerminalTest, TheLogGoesForwardOnlyByNextAndBackLeadsToTheMenu) {
    open(relocked);
    boot();
    // Next exists from the creation on, since this table has a log, but at alpha 0 it takes no
    // taps.
    eng->tap(kNextX, kNextY);  // transparent on the menu
    EXPECT_EQ(t().page(), 0);
    EXPECT_FALSE(playing(kSelect));

    eng->tap(kEntry2X, kEntry2Y);
    EXPECT_EQ(t().page(), 2);
    EXPECT_TRUE(playing(kSelect));
    eng->wait(600);
    EXPECT_FLOAT_EQ(o().logFirst.alpha(), 1);
    EXPECT_FLOAT_EQ(o().next.alpha(), 1);
    EXPECT_FLOAT_EQ(o().nextArrow.alpha(), 1);
    EXPECT_FLOAT_EQ(o().back.alpha(), 1);
    EXPECT_EQ(o().logSecond.alpha(), 0);
    EXPECT_EQ(o().results[0].alpha(), 0);

    eng->tap(kEntry1X, kEntry1Y);  // the entry has faded out
    EXPECT_EQ(t().page(), 2);

    // Lets the select sound of the first page run out, so that the check after Next hears a new
    // one.
    eng->wait(1000);
    eng->tap(kNextX, kNextY);
    EXPECT_EQ(t().page(), 3);
    EXPECT_TRUE(playing(kSelect));
    eng->wait(600);
    EXPECT_FLOAT_EQ(o().logSecond.alpha(), 1);
    EXPECT_FLOAT_EQ(o().logFirst.alpha(), 0);
    EXPECT_FLOAT_EQ(o().next.alpha(), 0);
    EXPECT_FLOAT_EQ(o().nextArrow.alpha(), 0);
    EXPECT_FLOAT_EQ(o().back.alpha(), 1);  // Back stays
    EXPECT_FLOAT_EQ(o().backArrow.alpha(), 1);

    // Next has faded to 0 by now, so the tap finds nothing and the page number cannot run past 3.
    eng->tap(kNextX, kNextY);  // no Next on page two
    EXPECT_EQ(t().page(), 3);

    eng->tap(kNarrowBackX, kNarrowBackY);
    EXPECT_EQ(t().page(), 0);
    eng->wait(600);
    EXPECT_FLOAT_EQ(o().logSecond.alpha(), 0);
    EXPECT_FLOAT_EQ(o().logFirst.alpha(), 0);
    for (const auto& e : o().entries) EXPECT_FLOAT_EQ(e.alpha(), 1);
}

TEST_F(TerminalTest, WithoutRelockASecondQuickTapRunsTheTaskAgain) {
    open(toggling);
    gamePtr->writeState("powercoreonline", "1");
    boot();
    eng->tap(221, 132);
    // First tap: the flag was 0, so 1 is written. The second tap reads that 1 and writes 0, which
    // shows that the task ran twice and did not just show its page again.
    EXPECT_EQ(value(Key::sectortwoactivated), 1);
    EXPECT_EQ(o().results[0].text(), "Activated");
    eng->wait(100);
    eng->tap(221, 132);  // still fading out, still taking taps
    EXPECT_EQ(value(Key::sectortwoactivated), 0);
    EXPECT_EQ(box().get("sectortwoactivated"), engine::StoreValue::of(0.0));
    EXPECT_EQ(o().results[0].text(), "Deactivated");
    eng->wait(600);
    // The page was opened twice within 100 ms, yet it must end fully visible and the menu fully
    // gone.
    EXPECT_FLOAT_EQ(o().results[0].alpha(), 1);
    EXPECT_FLOAT_EQ(o().entries[0].alpha(), 0);
}

TEST_F(TerminalTest, HeldToItsOwnPageAnEntryFadingOutTakesNoSecondTap) {
    // The same table with one field changed, so the different result of the same two taps comes
    // from ownPageOnly alone.
    open([] {
        kit::TerminalSpec s = toggling();
        s.ownPageOnly = true;
        return s;
    });
    gamePtr->writeState("powercoreonline", "1");
    boot();
    eng->tap(221, 132);
    EXPECT_EQ(value(Key::sectortwoactivated), 1);
    eng->wait(100);
    eng->tap(221, 132);  // still showing as it fades out
    // Still 1: a second run of the task would have put it back to 0.
    EXPECT_EQ(value(Key::sectortwoactivated), 1);
    EXPECT_EQ(box().get("sectortwoactivated"), engine::StoreValue::of(1.0));
    eng->wait(600);
    eng->tap(kWideBackX, kWideBackY);
    EXPECT_EQ(t().page(), 0);
    eng->wait(600);
    // Back on the menu the entry works again and toggles 1 to 0, so it was held off by the page
    // and not switched off for good.
    eng->tap(221, 132);
    EXPECT_EQ(value(Key::sectortwoactivated), 0);
}

TEST_F(TerminalTest, AnEntryThatStopsTakingTapsIsDeadOnTheMenuToo) {
    // Static so that the lambda can read it without a capture, and set to false again below
    // because a static keeps its value if the test runs more than once in a process.
    static bool taken = false;
    taken = false;
    open([] {
        kit::TerminalSpec s = toggling();
        s.entries[0].takesTaps = [] { return !taken; };
        return s;
    });
    gamePtr->writeState("powercoreonline", "1");
    boot();
    eng->tap(221, 132);
    EXPECT_EQ(value(Key::sectortwoactivated), 1);
    // Changed after the screen was built, so the tap on the menu is refused just if the condition
    // is asked anew and not remembered from the creation.
    taken = true;
    eng->wait(600);
    eng->tap(kWideBackX, kWideBackY);
    eng->wait(600);
    eng->tap(221, 132);
    EXPECT_EQ(value(Key::sectortwoactivated), 1);
    EXPECT_EQ(t().page(), 0);
}

TEST_F(TerminalTest, TheScenesOwnPagePartsFadeWithTheirPageWhileTheirConditionHolds) {
    // Static because the parts are created inside ownImages, during open(), and are needed
    // afterwards by addParts and the checks.
    static engine::Object shownPart, heldPart, laterPart;
    static kit::TerminalScreen* screen = nullptr;
    open([] {
        return kit::TerminalSpec{
            .entries = {{.text = TextKey("Activate"),
                         .box = {221, 132, 250, 43},
                         .page = kit::OwnPage{.open = [] { return kit::Beep::deny; }}}},
            .ownImages = [](engine::Object view) {
                shownPart = engine::newRect(view, 300, 150, 20, 20);
                heldPart = engine::newRect(view, 340, 150, 20, 20);
                laterPart = engine::newRect(view, 380, 150, 20, 20);
                // Parts start transparent: the boot does not hide them, and page 0 must not show
                // them.
                for (auto* p : {&shownPart, &heldPart, &laterPart}) p->setAlpha(0);
            },
        };
    });
    screen = &TestTerminal::shown;
    // Must follow open(), as the handles are empty until the scene has been built. The second part
    // shares page 1 with the first but its condition is false, so any difference between them
    // comes from .when.
    screen->addParts({{.obj = shownPart, .page = 1},
                      {.obj = heldPart, .page = 1, .when = [] { return false; }},
                      {.obj = laterPart, .page = 2, .outMs = 500}});
    boot();
    eng->tap(221, 132);
    EXPECT_TRUE(playing(kDeny));
    EXPECT_EQ(screen->page(), 1);
    eng->wait(600);
    EXPECT_FLOAT_EQ(shownPart.alpha(), 1);
    EXPECT_FLOAT_EQ(heldPart.alpha(), 0);
    EXPECT_FLOAT_EQ(laterPart.alpha(), 0);
    // Page 2 belongs to no entry; the scene opens it by code and chooses the sound itself. Back
    // was already showing and must stay at full alpha through the change.
    screen->openPage(2, kit::Beep::granted);
    EXPECT_TRUE(playing(kGranted));
    eng->wait(350);
    EXPECT_FLOAT_EQ(shownPart.alpha(), 0);
    EXPECT_GT(laterPart.alpha(), 0.5f);
    EXPECT_FLOAT_EQ(o().back.alpha(), 1);
    eng->wait(300);
    eng->tap(kWideBackX, kWideBackY);
    EXPECT_EQ(screen->page(), 0);
    eng->wait(350);
    EXPECT_FLOAT_EQ(laterPart.alpha(), 0);
}

TEST_F(TerminalTest, AToggleEntrysLabelFollowsItsFlagAtCreationAndAtBack) {
    open(toggling);
    gamePtr->writeState("powercoreonline", "1");
    gamePtr->writeState("sectortwoactivated", "1");
    // open() built the screen while the flag was still 0. Going to the scene again builds it with
    // the flag at 1, which is what the label at creation has to reflect.
    engine::gotoScene("testterminal");
    EXPECT_EQ(o().entries[0].text(), "Deactivate");
    boot();
    eng->tap(221, 132);
    EXPECT_EQ(o().entries[0].text(), "Deactivate");  // until the menu comes back
    eng->wait(600);
    eng->tap(kWideBackX, kWideBackY);
    // The tap wrote 0, and Back asks for the label again at once, before the menu has faded in.
    EXPECT_EQ(o().entries[0].text(), "Activate");
}

// Two quick taps without the relock: the page change that comes last wins
// outright, so no half-faded page of the earlier one is left showing or
// taking taps.
TEST_F(TerminalTest, QuickTapsLeaveOnlyTheMeantPageShowing) {
    struct Case {
        const char* name;
        std::function<void(engine::testing::HeadlessEngine&)> taps;
    };
    // In both cases Back comes 100 ms after a page change, while some objects are still fading in
    // and others out. Each fade begun by the first change has to give way to the one Back starts.
    const Case cases[] = {
        {"entry, then Back at once",
         [](engine::testing::HeadlessEngine& e) {
             e.tap(221, 132);
             e.wait(100);
             e.tap(kWideBackX, kWideBackY);
         }},
        {"Next, then Back at once",
         [](engine::testing::HeadlessEngine& e) {
             e.tap(kEntry2X, kEntry2Y);
             e.wait(600);
             e.tap(kNextX, kNextY);
             e.wait(100);
             e.tap(kWideBackX, kWideBackY);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(toggling);
        boot();
        c.taps(*eng);
        eng->wait(1100);  // every fade and sound is over
        EXPECT_EQ(t().page(), 0);
        for (const auto& e : o().entries) EXPECT_FLOAT_EQ(e.alpha(), 1);
        EXPECT_FLOAT_EQ(o().greeting.alpha(), 1);
        // Lists the parts of both kinds of page, so a leftover from either case is caught; the
        // text and image file in the message tell which one it was.
        for (engine::Object page : {o().results[0], o().back, o().backArrow, o().logFirst, o().logSecond, o().next,
                                    o().nextArrow})
            EXPECT_FLOAT_EQ(page.alpha(), 0) << page.text() << page.imageFile();

        // Checks taps as well as looks: an object left hittable would play the back sound here.
        eng->tap(kWideBackX, kWideBackY);  // Back is gone: nothing
        EXPECT_FALSE(playing(kBack));
        EXPECT_EQ(t().page(), 0);
        // If an invisible page part still lay over the menu and took taps, the log would not open.
        eng->tap(kEntry2X, kEntry2Y);  // the menu takes the taps
        EXPECT_EQ(t().page(), 2);
        TearDown();
    }
}

TEST_F(TerminalTest, EntriesAnswerWhileTheSceneIsBeingLeftAndTheNextVisitBootsAgain) {
    open(relocked);
    boot();
    changefadescene();  // a chrome button leaves
    // Leaving through changefadescene() does not lock the terminal. The entry still opens its
    // page, and the relock it starts is running when the scene fades away.
    eng->tap(kEntry2X, kEntry2Y);
    EXPECT_EQ(t().page(), 2);
    EXPECT_FALSE(t().inputOn());
    fadetoscene("testroom", "onTouchBack");
    eng->wait(800);
    ASSERT_EQ(engine::currentScene(), "testroom");

    eng->tap(240, 160);  // back to the terminal
    eng->wait(400);      // created just now
    ASSERT_EQ(engine::currentScene(), "testterminal");
    // The visit before ended on page 2 with input locked. Nothing of that may carry over, since
    // the scene is built anew.
    EXPECT_EQ(t().page(), 0);
    EXPECT_FALSE(t().inputOn());
    EXPECT_EQ(o().entries[0].alpha(), 0);
    EXPECT_EQ(o().logFirst.alpha(), 0);
    // 1350 and then 1450 ms stand on either side of the 1400 ms boot, so the second visit takes as
    // long as the first.
    eng->wait(1350);
    EXPECT_FALSE(t().inputOn());
    eng->wait(100);  // 1400 ms after the creation
    EXPECT_TRUE(t().inputOn());
}

// A picture page, a status page that opens with the select sound, a text
// without a page, the scene's own images and steps.
TEST_F(TerminalTest, PictureAndStatusPagesAndTheScenesOwnSteps) {
    static int opened = 0, backs = 0, beneath = 0;
    // Statics keep their values between runs in one process, so the counters start from 0 here.
    opened = backs = beneath = 0;
    open([] {
        return kit::TerminalSpec{
            .entries = {
                {.text = TextKey("View"),
                 .box = {221, 122, 250, 24},
                 .page = kit::PicturePage{.file = "images/coreconfig.jpg", .area = {236, 125, 242, 130}},
                 .onOpen = [] { ++opened; }},
                {.text = TextKey("Write"), .box = {221, 164, 250, 24}, .page = kit::ResultPage{.atCreation = TextKey("Insert")}},
                {.text = TextKey("Shown only"), .box = {221, 216, 250, 43}},
            },
            .ownImages =
                [](engine::Object view) {
                    engine::Object r = engine::newRect(view, 221, 216, 250, 43);
                    // Hidden objects normally take no touches; setHitTestable makes this one take
                    // them while staying unseen.
                    r.setVisible(false);
                    r.setHitTestable(true);
                    r.setTouchListener([](const engine::TouchEvent& e) {
                        // Counts the start of a touch alone, so the later phases of the same tap
                        // do not count twice. Returning true ends the event here.
                        if (e.phase == engine::TouchPhase::Began) ++beneath;
                        return true;
                    });
                },
            .onBack = [] { ++backs; },
        };
    });
    ASSERT_EQ(o().menuArrows.size(), 3u);
    EXPECT_FLOAT_EQ(o().menuArrows[2].y(), 202);
    EXPECT_EQ(o().pictures[0].alpha(), 0);
    // Pictures and results are indexed by entry, and a slot stays empty when its entry has another
    // kind of page. Without a log there is no Next object at all, so code must check these handles
    // before use.
    EXPECT_FALSE(o().pictures[1]);
    EXPECT_FALSE(o().results[0]);
    EXPECT_FALSE(o().next);
    boot();

    eng->tap(kEntry3X, kEntry3Y);  // no handler: the tap goes on to what lies beneath
    EXPECT_EQ(beneath, 1);
    EXPECT_EQ(t().page(), 0);

    eng->tap(221, 122);
    EXPECT_EQ(t().page(), 1);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(playing(kSelect));
    eng->wait(600);
    EXPECT_FLOAT_EQ(o().pictures[0].alpha(), 1);
    EXPECT_FLOAT_EQ(o().back.alpha(), 1);
    eng->tap(kWideBackX, kWideBackY);
    EXPECT_EQ(backs, 1);
    eng->wait(600);
    EXPECT_FLOAT_EQ(o().pictures[0].alpha(), 0);

    eng->wait(600);
    eng->tap(221, 164);
    EXPECT_EQ(t().page(), 2);
    // A result page without a task has no outcome to announce, so it opens with the select sound
    // and keeps its creation text.
    EXPECT_TRUE(playing(kSelect));
    eng->wait(600);
    EXPECT_FLOAT_EQ(o().results[1].alpha(), 1);
    EXPECT_EQ(o().results[1].text(), "Insert");
}

TEST_F(TerminalTest, TheEarliestFormIsSilent) {
    // Silence must change the sounds and nothing else: the flag is still written and Back still
    // leads to the menu.
    open([] {
        kit::TerminalSpec s = relocked();
        s.silent = true;
        return s;
    });
    gamePtr->writeState("powercoreready", "1");
    // Checked right after the creation, the moment at which the boot test finds this sound
    // playing.
    EXPECT_FALSE(playing(kStart));
    boot();
    eng->tap(kEntry1X, kEntry1Y);
    EXPECT_FALSE(playing(kGranted));
    EXPECT_EQ(value(Key::powercoreonline), 1);
    eng->wait(600);
    eng->tap(kNarrowBackX, kNarrowBackY);
    EXPECT_FALSE(playing(kBack));
    EXPECT_EQ(t().page(), 0);
}

}  // namespace
