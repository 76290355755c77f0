/*
 * Sets up a menu whose parts move on their own while it waits for taps. build makes the pictures
 * in stacking order, then starts three independent activities: the letters with their glow sweeps,
 * the hunter's two alternating reels, and the buttons, whose arrival hands over to the pulse.
 * onEnter attaches the touch listeners and onExit takes them off again. Tables and object lists
 * share their indexes: row i of kButtons describes buttons_[i], and row i of kLetters describes
 * letters_[i] and glows_[i]. A tap acts only while no scene change is running.
 */
#include "frontend/title.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio.h"
#include "engine/display.h"
#include "engine/time.h"
#include "frontend/fullscreenkit.h"
#include "frontend/gotosavedscene.h"
#include "shell/flickreel.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/sounds.h"
#include "shell/state.h"

namespace game {

namespace {

struct Size {
    float w, h;
};

// The title's two rows. Each letter slides in from x 700 and has a glow
// image waiting at its final place; the times are from creation (slide) and
// from the start of a glow sweep (fades).
struct Letter {
    const char* file;
    const char* glow;
    float x, y;
    float size;
    // Milliseconds. Each fade lasts kGlowFadeMs, so a letter with 0 and 600 is fully lit at 400,
    // starts to dim at 600 and is dark at 1000. glowOutAt must leave room for the fade in to end
    // first.
    double slideAt, glowInAt, glowOutAt;
};
// The upper row comes first, then the lower. The latest glowOutAt is 2520, so a sweep is over at
// 2920 ms, well before the next one begins at 4000. Keep later times inside that gap, or two
// sweeps would work on the same glow.
constexpr Letter kLetters[] = {
    {"images/talvexmtop.png", "images/talvexmtopglow.png", 264, 45, 30, 100, 0, 600},
    {"images/talvexotop.png", "images/talvexotopglow.png", 288, 45, 30, 200, 300, 900},
    {"images/talvexrtop.png", "images/talvexrtopglow.png", 311, 45, 30, 300, 600, 1200},
    {"images/talvexvtop.png", "images/talvexvtopglow.png", 334, 45, 30, 400, 900, 1500},
    {"images/talvexatop.png", "images/talvexatopglow.png", 356, 45, 30, 500, 1200, 1800},
    {"images/talvexntop.png", "images/talvexntopglow.png", 372, 45, 30, 600, 1500, 2100},
    {"images/talvexetop.png", "images/talvexetopglow.png", 390, 45, 30, 700, 1800, 2520},
    {"images/talvextbot.png", "images/talvextbotglow.png", 210, 72, 65, 100, 0, 720},
    {"images/talvexabot.png", "images/talvexabotglow.png", 257, 72, 65, 200, 360, 1080},
    {"images/talvexlbot.png", "images/talvexlbotglow.png", 304, 72, 65, 300, 720, 1440},
    {"images/talvexvbot.png", "images/talvexvbotglow.png", 351, 72, 65, 400, 1080, 1800},
    {"images/talvexebot.png", "images/talvexebotglow.png", 398, 72, 65, 500, 1440, 2160},
    {"images/talvexxbot.png", "images/talvexxbotglow.png", 445, 72, 65, 600, 1800, 2520},
};
constexpr float kLetterStartX = 700;
// The first sweep starts while letters are still sliding, but a glow waits at the letter's final
// place. The last upper letter lands 1700 ms after creation and its glow begins at 2800.
constexpr double kGlowFirstSweepMs = 1000, kGlowSweepEveryMs = 4000, kGlowFadeMs = 400;

enum class Button { start, continu, options, moregames, howtoplay };
struct Point {
    float x, y;
};
// Where each button's images wait before sliding in to x 332.
constexpr Point startPlace(Button b) {
    // Only x is animated later, so the y given here is also the final one. Start and continue lie
    // almost on the same spot, which works because showLabels shows just one of them.
    switch (b) {
        case Button::start: return {700, 130};
        case Button::continu: return {700, 135};
        case Button::options: return {707, 175};
        case Button::moregames: return {670, 223};
        case Button::howtoplay: return {670, 268};
    }
    return {};
}
constexpr float kButtonX = 332;

// Which layer of the picture an image lies in.
enum class Layer { underLetters, overLetters, overHunter };

// The labels are pictures, one set per language. A few grow back to a size a
// little different from the one they are made with: they pulse between the
// shrunk and full sizes here, not back to their first size.
struct ButtonImage {
    std::string_view language;
    Button button;
    const char* file;
    // made is the size at creation; the pulse runs between shrunk and full. The Japanese continue
    // label is made 82 by 35 but pulses between 74 by 32 and 85 by 36.
    Size made, shrunk, full;
    Layer layer;
};
// The row order sets the stacking within a layer and the number in each transition's name. Every
// language needs a row for each of the five buttons, and the English rows are needed even when
// another language shows, because they take the taps.
constexpr ButtonImage kButtons[] = {
    {"en", Button::start, "images/titlestart.png", {144, 48}, {130, 43}, {144, 48}, Layer::underLetters},
    {"en", Button::continu, "images/titlecontinue.png", {175, 48}, {158, 43}, {175, 48}, Layer::underLetters},
    {"en", Button::options, "images/titleoptions.png", {160, 52}, {144, 47}, {160, 52}, Layer::underLetters},
    {"en", Button::moregames, "images/titlemoregames.png", {230, 48}, {207, 43}, {230, 48}, Layer::underLetters},
    {"ja", Button::start, "images/titlejastart.png", {98, 34}, {88, 31}, {98, 34}, Layer::overLetters},
    {"ja", Button::options, "images/titlejaoptions.png", {123, 36}, {111, 32}, {123, 36}, Layer::overLetters},
    {"ja", Button::moregames, "images/titlejamoregames.png", {134, 36}, {121, 32}, {134, 36}, Layer::overLetters},
    {"ja", Button::howtoplay, "images/titlejahowtoplay.png", {85, 36}, {77, 32}, {85, 36}, Layer::overLetters},
    {"ja", Button::continu, "images/titlejacontinue.png", {82, 35}, {74, 32}, {85, 36}, Layer::overLetters},
    {"es", Button::start, "images/titleesstart.png", {107, 34}, {96, 31}, {107, 34}, Layer::overLetters},
    {"es", Button::options, "images/titleesoptions.png", {110, 34}, {99, 31}, {110, 34}, Layer::overLetters},
    {"es", Button::moregames, "images/titleesmoregames.png", {135, 35}, {122, 31}, {135, 34}, Layer::overLetters},
    {"es", Button::howtoplay, "images/titleeshowtoplay.png", {135, 34}, {119, 31}, {132, 34}, Layer::overLetters},
    {"es", Button::continu, "images/titleescontinue.png", {118, 29}, {106, 26}, {118, 29}, Layer::overLetters},
    {"ko", Button::start, "images/titlekostart.png", {61, 36}, {55, 32}, {61, 36}, Layer::overLetters},
    {"ko", Button::options, "images/titlekooptions.png", {60, 36}, {54, 32}, {60, 36}, Layer::overLetters},
    {"ko", Button::moregames, "images/titlekomoregames.png", {144, 36}, {130, 32}, {144, 36}, Layer::overLetters},
    {"ko", Button::howtoplay, "images/titlekohowtoplay.png", {113, 34}, {102, 31}, {113, 34}, Layer::overLetters},
    {"ko", Button::continu, "images/titlekocontinue.png", {110, 36}, {99, 32}, {110, 36}, Layer::overLetters},
    {"de", Button::start, "images/titledestart.png", {113, 26}, {102, 23}, {113, 26}, Layer::overLetters},
    {"de", Button::options, "images/titledeoptions.png", {162, 26}, {146, 23}, {162, 26}, Layer::overLetters},
    {"de", Button::moregames, "images/titledemoregames.png", {212, 26}, {191, 23}, {212, 26}, Layer::overLetters},
    {"de", Button::howtoplay, "images/titledehowtoplay.png", {299, 26}, {269, 23}, {299, 26}, Layer::overLetters},
    {"de", Button::continu, "images/titledecontinue.png", {217, 26}, {195, 23}, {217, 26}, Layer::overLetters},
    {"en", Button::howtoplay, "images/titlehowtoplay2.png", {247, 36}, {221, 32}, {246, 36}, Layer::overHunter},
};
constexpr std::size_t kButtonCount = std::size(kButtons);

// The labels shown: those of the four other languages, else the English ones.
std::string_view labelLanguage(std::string_view language) {
    // Returns the literal from the list and not the argument, so the result stays valid after the
    // caller's string is gone. The match is exact: "de" gives "de", while "fr" or an empty
    // language gives "en".
    for (std::string_view l : {"ja", "es", "ko", "de"})
        if (language == l) return l;
    return "en";
}

std::vector<std::string> hunterFrames(bool reversed) {
    std::vector<std::string> files;
    // Reversed, i = 1 names picture 16 and i = 16 names picture 1. Both reels can therefore be
    // played from frame 1 to 16.
    for (int i = 1; i <= 16; ++i) files.push_back("images/titlehunter" + std::to_string(reversed ? 17 - i : i) + ".jpg");
    return files;
}

std::vector<std::string> doorFrames() {
    std::vector<std::string> files;
    // The count must agree with the endFrame that dooreasteregg plays to.
    for (int i = 1; i <= 7; ++i) files.push_back("images/titledooranim" + std::to_string(i) + ".jpg");
    return files;
}

// The driver finds the title's pictures by their file's name ("titlestart").
void nameByFile(engine::Object o, std::string_view file) {
    // With no slash, rfind gives npos and adding 1 wraps to 0, so the whole name is kept.
    // "images/titlestart.png" becomes "titlestart.png" here and loses its ending in the next line.
    std::string_view stem = file.substr(file.rfind('/') + 1);
    engine::nameObject(std::string(stem.substr(0, stem.rfind('.'))), o);
}

engine::Object image(engine::Object view, const char* file, Size s, Point at) {
    engine::Object o = engine::newImage(view, file, s.w, s.h);
    o.setPosition(at.x, at.y);
    nameByFile(o, file);
    return o;
}

bool sceneChanging() { return value(Key::transitioninprogress) != 0; }

class Title : public FullScreen {
public:
    Title() { saveAtEntry(); }

private:
    void build(engine::Object view) override {
        // This handle belongs to the scene and is dropped in onDestroy. The confirm sound is
        // instead loaded under a name and played by that name.
        doorsound_ = loadSound("sounds/door.mp3");
        loadOneShot("confirmsound", "sounds/confirm.mp3");
        hideinventoryui(ChromeForm::full);

        dooropen_ = false;
        image(view, "images/titlebg.jpg", {480, 320}, {240, 160});
        door_ = FlickReel::newAnim(view, doorFrames(), 100, 100);
        door_.object().setPosition(169, 159);
        door_.object().setAlpha(0);
        // The reel is transparent until the first tap opens it, so hit testing is switched on
        // explicitly to let that tap reach it.
        door_.object().setHitTestable(true);
        engine::nameObject("titledoor", door_.object());
        shadow_ = image(view, "images/titleshadow.jpg", {66, 64}, {174, 215});
        shadow_.setAlpha(0);

        // Creation order is stacking order, which is why the buttons are built in three passes
        // around the letters and the hunter. Moving one of these calls changes what covers what.
        buildButtons(view, Layer::underLetters);
        for (const Letter& l : kLetters) letters_.push_back(image(view, l.file, {l.size, l.size}, {kLetterStartX, l.y}));
        for (const Letter& l : kLetters) {
            engine::Object glow = image(view, l.glow, {l.size, l.size}, {l.x, l.y});
            glow.setAlpha(0);
            glows_.push_back(glow);
        }
        buildButtons(view, Layer::overLetters);
        hunterreversed_ = FlickReel::newAnim(view, hunterFrames(true), 72, 150);
        hunterreversed_.object().setPosition(57, 184);
        engine::nameObject("titlehunterreversed", hunterreversed_.object());
        hunterforward_ = FlickReel::newAnim(view, hunterFrames(false), 72, 150);
        hunterforward_.object().setPosition(57, 184);
        engine::nameObject("titlehunter", hunterforward_.object());
        buildButtons(view, Layer::overHunter);

        // The timers and transitions come after all the pictures, because they index the filled
        // lists and buttons_. showLabels must also follow every buildButtons call, since those
        // leave the images transparent.
        timerStash().put("titleglowsweep", engine::startTimer(kGlowFirstSweepMs, [this] { glowsweep(); }));
        slideLetters();
        hunterforward();
        showLabels();
        slideButtons();
    }

    void buildButtons(engine::Object view, Layer layer) {
        for (std::size_t i = 0; i < kButtonCount; ++i) {
            const ButtonImage& b = kButtons[i];
            if (b.layer != layer) continue;
            // Stored under the table index and not in order of creation, so the three passes
            // together fill the array without gaps and each image still matches its row.
            buttons_[i] = image(view, b.file, b.made, startPlace(b.button));
            buttons_[i].setAlpha(0);
        }
    }

    void slideLetters() {
        for (std::size_t i = 0; i < letters_.size(); ++i)
            transitionStash().put("titleletter" + std::to_string(i + 1),
                                  engine::transitionTo(letters_[i], engine::Prop::X, kLetters[i].x, 1000,
                                                       engine::Ease::OutQuad, {}, kLetters[i].slideAt));
    }

    // One sweep of light over the name; the next starts 4 s after this one.
    void glowsweep() {
        // Both fades of a glow are scheduled at once and told apart by their delays, so they need
        // separate names in the stash. A glow fades out at least 600 ms after its fade in begins,
        // which leaves 200 ms or more at full light.
        for (std::size_t i = 0; i < glows_.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            transitionStash().put("titleglowin" + n, engine::transitionTo(glows_[i], engine::Prop::Alpha, 1, kGlowFadeMs,
                                                                          engine::Ease::OutQuad, {}, kLetters[i].glowInAt));
            transitionStash().put("titleglowout" + n,
                                  engine::transitionTo(glows_[i], engine::Prop::Alpha, 0, kGlowFadeMs, engine::Ease::OutQuad,
                                                       {}, kLetters[i].glowOutAt));
        }
        // The sweep starts its own successor under the name build used, so the chain needs no
        // repeating timer.
        timerStash().put("titleglowsweep", engine::startTimer(kGlowSweepEveryMs, [this] { glowsweep(); }));
    }

    // The hunter's idle: forward for 2 s, back for 3 s, and again.
    void hunterforward() {
        hunterforward_.object().setAlpha(1);
        hunterreversed_.object().setAlpha(0);
        // Sixteen frames at 8 a second take 2 s, exactly the time until the timer swaps the reels.
        // The reversed reel opens on picture 16, where this one ends, so the swap shows no jump.
        hunterforward_.play(8, PlayOptions{.startFrame = 1, .endFrame = 16, .loop = 1});
        timerStash().put("titlehunter", engine::startTimer(2000, [this] { hunterreversed(); }));
    }
    void hunterreversed() {
        hunterreversed_.object().setAlpha(1);
        hunterforward_.object().setAlpha(0);
        hunterreversed_.play(8, PlayOptions{.startFrame = 1, .endFrame = 16, .loop = 1});
        // The run back also takes 2 s, which leaves a second of rest before the hunter starts
        // forward again from picture 1.
        timerStash().put("titlehunter", engine::startTimer(3000, [this] { hunterforward(); }));
    }

    // The language's labels; continue in place of start once a game has begun.
    void showLabels() {
        const std::string_view language = labelLanguage(state().language);
        // The same test as in startcontinue, so the label agrees with what the tap will do.
        const bool continuing = value(Key::scene) > 0;
        for (std::size_t i = 0; i < kButtonCount; ++i) {
            const ButtonImage& b = kButtons[i];
            // Skips the other languages and the one of start and continue that does not apply,
            // which leaves four labels. Nothing is hidden here: the method relies on all images
            // still having alpha 0.
            if (b.language != language || b.button == (continuing ? Button::start : Button::continu)) continue;
            buttons_[i].setAlpha(1);
        }
    }

    // All 25 slide in, shown or not; the English start image's arrival starts the pulse.
    void slideButtons() {
        for (std::size_t i = 0; i < kButtonCount; ++i) {
            std::function<void()> done;
            // Only one row gets a callback, so the pulse starts once. All the slides have the same
            // length and no delay, so the other images arrive together with this one.
            if (i == englishStart()) done = [this] { pulseButtons(); };
            transitionStash().put("titlebutton" + std::to_string(i + 1),
                                  engine::transitionTo(buttons_[i], engine::Prop::X, kButtonX, 1000, engine::Ease::OutQuad,
                                                       std::move(done)));
        }
    }

    void pulseButtons() {
        // The other 24 images follow the lead, transparent ones included. The English start image
        // leads even when it is not shown, so the pulse works the same in every language and for
        // new and begun games.
        std::vector<PulseMember> followers;
        for (std::size_t i = 0; i < kButtonCount; ++i) {
            if (i == englishStart()) continue;
            const ButtonImage& b = kButtons[i];
            followers.push_back({buttons_[i], b.shrunk.w, b.shrunk.h, b.full.w, b.full.h});
        }
        const ButtonImage& lead = kButtons[englishStart()];
        pulsecycle({buttons_[englishStart()], lead.shrunk.w, lead.shrunk.h, lead.full.w, lead.full.h}, std::move(followers));
    }

    static std::size_t englishImage(Button button) {
        for (std::size_t i = 0; i < kButtonCount; ++i)
            if (kButtons[i].language == "en" && kButtons[i].button == button) return i;
        // Each Button has an English row, so the loop finds its match. If such a row were removed,
        // taps for that button would land on row 0, the start image.
        return 0;
    }
    static std::size_t englishStart() { return englishImage(Button::start); }

    // The English images take the taps in every language, also while
    // transparent; the other labels are pictures only.
    void onEnter() override {
        // The start image takes the tap for continue as well. The continue images have no
        // listener, and startcontinue picks the way by the saved scene.
        listen(Button::start, [this] { startcontinue(); });
        listen(Button::options, [] { leave("options"); });
        listen(Button::moregames, [] { leave("moregames"); });
        listen(Button::howtoplay, [] { leave("howtoplay"); });
        door_.object().setTouchListener([this](const engine::TouchEvent& e) {
            if (e.phase != engine::TouchPhase::Began) return false;
            if (!sceneChanging()) dooreasteregg();
            // The touch is claimed even when a running scene change makes it do nothing, so it
            // goes no further.
            return true;
        });
    }

    void listen(Button button, std::function<void()> tap) {
        engine::Object o = buttons_[englishImage(button)];
        // In the other languages the English image is transparent, and it could not take the tap
        // without this.
        o.setHitTestable(true);
        o.setTouchListener([tap = std::move(tap)](const engine::TouchEvent& e) {
            if (e.phase != engine::TouchPhase::Began) return false;
            if (!sceneChanging()) tap();
            return true;
        });
    }

    void onExit() override {
        // Must name the same buttons as onEnter.
        for (Button b : {Button::start, Button::options, Button::moregames, Button::howtoplay})
            buttons_[englishImage(b)].clearTouchListener();
        door_.object().clearTouchListener();
        engine::stopChannel(3);  // the door
    }

    void onDestroy() override { doorsound_ = {}; }

    // Into the game: the music of where the player is going, then the saved scene.
    void startcontinue() {
        playOneShot("confirmsound", 2);
        changefadescene();
        // Three cases: scene 0 is a new game and gets the intro's music; a scene above 0 with
        // podlaunched 1 gets the planet's; with podlaunched at another value it gets the game's.
        // gotosavedscene follows in all three, the new game included.
        if (value(Key::scene) > 0) {
            if (value(Key::podlaunched) == 1) titletoplanet();
            else titletogame();
        } else {
            titletointro();
        }
        gotosavedscene();
    }

    // Does not check for a running scene change itself; the listeners that call it have already
    // done so.
    static void leave(const char* target) {
        fadetoscene(target, "onTouchhalledoor");
        playOneShot("confirmsound", 2);
    }

    // The door opens once per visit; each tap brings the shadow in.
    void dooreasteregg() {
        if (!dooropen_) {
            door_.object().setAlpha(1);
            door_.play(8, PlayOptions{.startFrame = 1, .endFrame = 7, .loop = 1});
            engine::PlayOptions onThree;
            // A fixed channel lets onExit silence the door if the player leaves while it still
            // sounds.
            onThree.channel = 3;
            engine::play(doorsound_, onThree);
            dooropen_ = true;
        }
        // The delay of 875 ms is the length of the door's run, 7 frames at 8 a second, so the
        // shadow appears as the door stands open. Later taps fade to the same alpha and change
        // nothing once it is full.
        transitionStash().put("titleshadow",
                              engine::transitionTo(shadow_, engine::Prop::Alpha, 1, 400, engine::Ease::Linear, {}, 875));
    }

    engine::Sound doorsound_;
    bool dooropen_ = false;
    FlickReel door_, hunterforward_, hunterreversed_;
    engine::Object shadow_;
    std::vector<engine::Object> letters_, glows_;
    // Has exactly one place for each row of kButtons, because the size is taken from the table.
    std::array<engine::Object, kButtonCount> buttons_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeTitle() { return std::make_unique<Title>(); }

}  // namespace game
