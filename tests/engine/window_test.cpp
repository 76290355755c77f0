// The window loop, on SDL's offscreen video driver: what it draws and when.

#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/display.h"
#include "engine/time.h"
#include "../../engine/src/runtime.h"
#include "virtual_display.h"

namespace fs = std::filesystem;

namespace {

// Runs the engine's real loop through runApp with two tiny games and compares the frame clock with
// the count of frames drawn. The first game hides and shows its own window from timers, notes both
// counters before each step and then quits; the test reads the notes once runApp has returned. The
// second game draws a still picture for three frames on a private X server, after which the test
// asks the process which libraries it holds. The SDL environment has to be set before runApp,
// since SDL reads it when it starts its video.
struct Sample {
    long long frame = 0;
    long long drawn = 0;
};

// Hides its window for a second, shows it again, then closes it.
class HidingGame : public engine::Game {
public:
    // The samples belong to the test, which reads them after runApp has returned, when the game
    // can no longer be asked.
    explicit HidingGame(std::vector<Sample>& samples) : samples_(samples) {}
    void start() override {
        engine::newRect({}, 240, 160, 100, 100);
        // Each timer samples first and acts second, so the difference between two samples covers
        // exactly one state of the window: hidden from 300 to 1300 ms, shown from 1300 to 1600 ms.
        engine::startTimer(300, [this] {
            sample();
            SDL_HideWindow(window());
        });
        engine::startTimer(1300, [this] {
            sample();
            SDL_ShowWindow(window());
        });
        engine::startTimer(1600, [this] {
            sample();
            // The same event SDL sends when the user closes the program, so the loop ends in the
            // ordinary way and runApp can return 0.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
    }
    // This game keeps no state: a read finds nothing, a write reports false, and each text key
    // stands for its own text.
    std::optional<std::string> readState(std::string_view) const override { return std::nullopt; }
    bool writeState(std::string_view, std::string_view) override { return false; }
    std::string translate(std::string_view key) const override { return std::string(key); }

private:
    static SDL_Window* window() {
        // SDL numbers windows upwards from 1, so trying the low ids finds the engine's window
        // without the engine handing it out. Null comes back if there is none.
        for (Uint32 id = 1; id < 16; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
        return nullptr;
    }
    // Both counters are taken in one go, so they describe the same moment.
    void sample() { samples_.push_back({engine::frameCount(), engine::detail::framesRendered()}); }
    std::vector<Sample>& samples_;
};

// The window on SDL's offscreen video driver, drawn in software all the way:
// the offscreen driver's OpenGL is a JIT that deadlocks under the sanitizers' unwinder.
void useOffscreenWindow() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
}

}  // namespace

TEST(Window, AHiddenWindowDrawsNothingWhileTheClockGoesOn) {
    useOffscreenWindow();
    const fs::path dir = fs::temp_directory_path() / ("engine-window-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::string> args = {"windowtest", "--store", dir.string(), "--assets", dir.string(), "--language", "en"};
    // The pointers lead into the strings of args, which must neither change nor move until runApp
    // returns.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::vector<Sample> samples;
    const engine::AppInfo info{"windowtest", "1", "window test", "enginetests", {}};
    const int status = engine::runApp(static_cast<int>(argv.size()), argv.data(), info,
                                      [&] { return std::make_unique<HidingGame>(samples); });
    fs::remove_all(dir);
    EXPECT_EQ(status, 0);
    // One sample for each timer. The test stops here if one is missing, as the lines below index
    // all three.
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_GT(samples[0].drawn, 0) << "drawn while shown";
    EXPECT_EQ(samples[1].drawn, samples[0].drawn) << "drawn while hidden";
    // The two samples lie 1300 - 300 = 1000 ms apart, so 29 frames allow about 34 ms for each.
    EXPECT_GE(samples[1].frame - samples[0].frame, 29) << "the clock went on while hidden";
    EXPECT_GT(samples[2].drawn, samples[1].drawn) << "drawn again once shown";
}

namespace {

// Has no timers and never quits by itself; the run ends through the --frames argument.
class StillGame : public engine::Game {
public:
    void start() override { engine::newRect({}, 240, 160, 100, 100); }
    std::optional<std::string> readState(std::string_view) const override { return std::nullopt; }
    bool writeState(std::string_view, std::string_view) override { return false; }
    std::string translate(std::string_view key) const override { return std::string(key); }
};

}  // namespace

// OpenGL on such a server could only rasterise on the processor, slower than
// the engine's own drawing; the window tells so without loading OpenGL at all.
TEST(Window, AnXServerWithoutAGraphicsProcessorIsDrawnWithoutLoadingOpenGL) {
    // Stays alive until the test ends, so the server outlasts the window. The lines below also
    // unset the renderer settings that the test above leaves in the process, so that the engine
    // has to choose its way of drawing itself.
    VirtualDisplay display;
    if (!display.up()) GTEST_SKIP() << "no Xvfb to start";
    ::setenv("DISPLAY", display.name().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::unsetenv("SDL_RENDER_DRIVER");
    ::unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    const fs::path dir = fs::temp_directory_path() / ("engine-xwindow-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::string> args = {"xwindowtest", "--store", dir.string(), "--assets", dir.string(), "--frames", "3"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    const engine::AppInfo info{"xwindowtest", "1", "x window test", "enginetests", {}};
    // The counter runs on for the whole process and may already hold another test's frames, so
    // only the difference counts.
    const long long before = engine::detail::framesRendered();
    const int status = engine::runApp(static_cast<int>(argv.size()), argv.data(), info,
                                      [] { return std::make_unique<StillGame>(); });
    fs::remove_all(dir);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(engine::detail::framesRendered() - before, 3);
    // With RTLD_NOLOAD, dlopen returns a handle only for a library already in the process and
    // loads nothing itself, so null means it is not there.
    EXPECT_EQ(dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD), nullptr) << "OpenGL was loaded";
    EXPECT_EQ(dlopen("libEGL.so.1", RTLD_LAZY | RTLD_NOLOAD), nullptr) << "OpenGL was loaded";
}
