#pragma once
// A headless engine for unit tests: a virtual clock, no window, no audio
// device. One may exist at a time; it tears everything down when it goes.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/display.h"

namespace engine::testing {

struct Options {
    std::filesystem::path storeDir;   // default: a fresh temporary folder
    std::filesystem::path assetsDir;  // default: a folder with no art
    unsigned seed = 1;
    // The device the game is told it runs on, as talvex's --model,
    // --pixel-height and --language set it.
    std::string model = "Linux";
    int pixelHeight = 640;
    std::vector<std::string> languages{"en"};
};

// A rectangle on the logical screen.
struct ScreenRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// One thing the screen shows now.
struct ShownObject {
    enum class Kind { image, rect, text } kind = Kind::image;
    Object object;
    // What it covers on the screen. For a text, the letters of its laid-out
    // lines, with the font and line breaking that draw it: a line centred on
    // its point, or a text box's lines from the top left corner of its box.
    ScreenRect area;
    ScreenRect box;   // a text box's own box; else the same as `area`
    float alpha = 1;  // with its parents'
    bool masked = false;  // it or a parent is clipped by a mask
    // For an image, where the label of its placeholder lies, that shows in
    // its place while its art is missing (nothing when the box has no room).
    ScreenRect placeholderLabel;
};
// Every image, rectangle and text that is visible with all its parents and
// not fully transparent, bottom to top as they are drawn.
std::vector<ShownObject> shownObjects();
// Every text object of the tree, shown or not.
std::vector<Object> textObjects();

// One live particle as the screen draws it.
struct ShownParticle {
    std::string emitter;
    Object group;        // what its emitter was made in: a scene's view, or a group
    float x = 0, y = 0;  // its centre on the logical screen
    float alpha = 0;     // with its emitter's parents'
    // Its place in the drawing order: after this many of shownObjects().
    std::size_t drawnAfter = 0;
};
// Every live particle of an emitter shown through all its parents, bottom to top.
std::vector<ShownParticle> shownParticles();
// Every emitter of the particle facility, by name.
std::vector<std::string> emitterNames();

class HeadlessEngine {
public:
    explicit HeadlessEngine(Options opts = {});
    ~HeadlessEngine();
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    // Advances the clock by whole display frames covering `ms`.
    void wait(double ms);
    void frames(int n);
    void tap(float x, float y);
    void down(float x, float y, int id = 0);
    void move(float x, float y, int id = 0);
    void up(float x, float y, int id = 0);
    void systemEvent(SystemEvent e);
    const std::vector<std::string>& openedUrls() const;
    const std::filesystem::path& storeDir() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The screen box of an object that takes touches.
struct TouchTarget {
    float x0, y0, x1, y1;
};

// The headless driver, one script line at a time, for programs that play the
// game by themselves: the commands, checks and failures of `--headless
// --script`, so what such a program played can be written out as a script
// that replays it. `storeDir` must be given. One may exist at a time.
class ScriptPlayer {
public:
    ScriptPlayer(Options opts, std::function<std::unique_ptr<Game>()> makeGame);
    ~ScriptPlayer();
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    // Runs one line; false, with the reason, when it is malformed or its check fails.
    bool run(const std::string& line, std::string& why);
    // The game of the current run (a `restart` makes a new one).
    Game& game();
    // After `event exit`, until `restart`.
    bool ended() const;
    const std::filesystem::path& storeDir() const;
    // What a touch can reach now (its bounding box, clipped to the screen).
    std::vector<TouchTarget> touchTargets();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::testing
