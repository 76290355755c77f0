/*
 * Gives engine benchmarks their workloads, clocks and result rows. Art is painted into a temporary
 * folder, scenes built from it are registered by name, and a stage is then drawn through a
 * software SDL renderer, through the compositor straight into a surface, or as plain SDL calls
 * that serve as a yardstick. For that last way, record() turns the node tree into a command list
 * and draw() replays it, so record() has to come first. Pixel comparisons work on the finished
 * surfaces. Result rows pass through one shared report, from which the overall verdict is read.
 */
#include "workloads.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ctime>
#include <numeric>
#include <thread>

#include "engine/display.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "engine/time.h"
#include "compositor.h"
#include "render_internal.h"
#include "report.h"

// POSIX leaves this declaration to the program; it lets the spawned Xvfb inherit the current
// environment.
extern char** environ;

namespace bench {

using engine::Color;
using engine::Ease;
using engine::Object;
using engine::Prop;
using engine::TouchEvent;
using engine::TouchPhase;
namespace detail = engine::detail;

namespace fs = std::filesystem;

// Counts CPU time of the calling thread, so sleeping and work on other threads are left out. Both
// readings of an interval must come from the same thread.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// The steady clock is not moved by changes to the system time, but its zero point is arbitrary, so
// a reading has meaning only when subtracted from another.
double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes the samples by value because it sorts them, leaving the caller's order alone. An empty
// list returns the default Stats, which also keeps front() and the divisions below off an empty
// vector.
Stats statsOf(std::vector<double> v) {
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    s.min = v.front();
    s.max = v.back();
    // With 4 samples this averages v[1] and v[2]; with 5 it takes v[2].
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(n);
    // Nearest-rank percentile: 50 samples give ceil(47.5) - 1 = 47, the 48th smallest. With few
    // samples it is the maximum, as for 10, where ceil(9.5) - 1 = 9.
    s.p95 = v[std::min(n - 1, static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(n))) - 1)];
    return s;
}

// ------------------------------------------------------------------ folders and art

namespace {
// Shared by the row functions below and by allWithin(), so the verdict covers what has been
// reported up to the moment it is asked for.
Report gReport;
}  // namespace

// held() both enters the result in the shared report and returns the text to print, so dropping
// the call would lose more than a line of output.
void row(const char* what, const std::string& measured, const std::string& limit, bool within) {
    std::fputs(gReport.held(what, measured, limit, within).c_str(), stdout);
}

void peer(const char* what, const std::string& measured) { std::fputs(gReport.peer(what, measured).c_str(), stdout); }

void peer(const char* what, const std::string& measured, const std::string& limit, bool within) {
    std::fputs(gReport.peer(what, measured, limit, within).c_str(), stdout);
}

// Goes through a static function of Report and so, unlike row() and peer(), does not involve
// gReport.
void note(const char* what, const std::string& measured) { std::fputs(Report::note(what, measured).c_str(), stdout); }

bool allWithin() { return gReport.allHeldWithin(); }

// Pass the field name without its colon. The colon is checked separately so that a name that is
// merely the beginning of a longer one does not match. atol skips the blanks before the number and
// stops at the unit after it. The result is -1 if the file cannot be read or has no such field.
long statusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::atol(line.c_str() + n + 1);
    return -1;
}

// The process id keeps concurrent runs apart and the atomic counter keeps folders within one run
// apart, even when made on several threads. A folder left behind by an earlier process with the
// same id is removed first, so the new one starts empty. Failures here throw.
TempFolder::TempFolder(const std::string& stem, const fs::path& base) {
    static std::atomic<int> counter{0};
    const fs::path root = base.empty() ? fs::temp_directory_path() : base;
    dir_ = root / (stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
}

TempFolder::~TempFolder() {
    // With an error code, a failed removal is ignored instead of throwing out of a destructor.
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

// Indices wrap, so scenes may ask for more pictures than there are: 9 gives bench_small_1. The
// index must not be negative, as % would then keep the sign and name a file that ArtFolder does
// not write. wideArt() wraps at 4 in the same way.
std::string smallArt(int i) { return "images/bench_small_" + std::to_string(i % 8) + ".png"; }
std::string wideArt(int i) { return "images/bench_wide_" + std::to_string(i % 4) + ".png"; }

namespace {

// A rounded blob in a colour of its own, fading out to transparent edges, as
// cut-out sprites are.
void writeArt(const fs::path& file, int w, int h, int seed) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s) return;
    // Each channel lands in 80 to 239, so no blob is near black and the values fit a byte. Seed 3
    // gives red 80 + 159 = 239.
    const Uint8 cr = static_cast<Uint8>(80 + (seed * 53) % 160), cg = static_cast<Uint8>(80 + (seed * 97) % 160),
                cb = static_cast<Uint8>(80 + (seed * 31) % 160);
    SDL_LockSurface(s.get());
    for (int y = 0; y < h; ++y) {
        // The pitch is in bytes and may exceed w * 4, so the row is found through a byte pointer
        // before it is treated as 32-bit pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            // Pixel centres are mapped to -1..1 on both axes separately, which makes the blob an
            // ellipse when the picture is wider than high.
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Fully opaque up to a distance of about 0.88, then a linear fade that reaches zero at
            // 1.05. The corners, at about 1.4, clamp to transparent.
            const float a = std::clamp((1.05f - d) * 6.0f, 0.0f, 1.0f);
            const Uint8 shade = static_cast<Uint8>(std::clamp(255.0f * (1.0f - 0.3f * d), 0.0f, 255.0f));
            row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>(cr * shade / 255), static_cast<Uint8>(cg * shade / 255),
                                 static_cast<Uint8>(cb * shade / 255), static_cast<Uint8>(a * 255));
        }
    }
    SDL_UnlockSurface(s.get());
    if (IMG_SavePNG(s.get(), file.c_str()) != 0) std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), IMG_GetError());
}

}  // namespace

// Paints the whole set at the given pixel density; the scenes give sizes in points, so the same
// layouts work at each density. The seeds differ between the pictures, which gives them different
// colours. A picture that cannot be written is reported on stderr and the rest still follow.
ArtFolder::ArtFolder(int pixelsPerPoint) : folder_("talvex-bench-art") {
    const int k = pixelsPerPoint;
    fs::create_directories(path() / "images");
    for (int i = 0; i < 8; ++i) writeArt(path() / smallArt(i), 64 * k, 64 * k, i);
    for (int i = 0; i < 4; ++i) writeArt(path() / wideArt(i), 120 * k, 80 * k, 10 + i);
    writeArt(path() / kSparkArt, 8 * k, 8 * k, 20);
    writeArt(path() / kSmokeArt, 16 * k, 16 * k, 21);
    // A backdrop as photographs and paintings come: no alpha channel.
    SurfacePtr backdrop(SDL_CreateRGBSurfaceWithFormat(0, 480 * k, 320 * k, 24, SDL_PIXELFORMAT_RGB24));
    if (backdrop) {
        for (int y = 0; y < 320 * k; ++y) {
            const SDL_Rect band{0, y, 480 * k, 1};
            // Brings the row back to a scale of 0 to 639 whatever the density, so the gradient
            // looks the same. Red then runs from 0 to 127 and blue from 120 down to 41, both
            // within a byte.
            const int y2 = y * 2 / k;
            SDL_FillRect(backdrop.get(), &band, SDL_MapRGB(backdrop->format, static_cast<Uint8>(y2 / 5), 40, static_cast<Uint8>(120 - y2 / 8)));
        }
        if (IMG_SavePNG(backdrop.get(), (path() / kBackdropArt).c_str()) != 0)
            std::fprintf(stderr, "cannot write %s: %s\n", kBackdropArt.c_str(), IMG_GetError());
    }
}

// ------------------------------------------------------------------ software screen

void RendererFree::operator()(SDL_Renderer* r) const {
    detail::dropRendererCache(r);
    SDL_DestroyRenderer(r);
}

// The renderer draws into surface_, so surface_ must be declared ahead of renderer_ in the class:
// members are initialised in declaration order and destroyed in reverse. Without a renderer there
// is nothing to measure, so failure ends the process.
SoftwareScreen::SoftwareScreen(int w, int h)
    : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
      renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_.get()) : nullptr) {
    if (!renderer_) {
        std::fprintf(stderr, "cannot make a software renderer: %s\n", SDL_GetError());
        std::exit(1);
    }
}

void SoftwareScreen::drawStage(detail::Runtime& rt) {
    detail::renderFrame(renderer(), rt, viewport());
    SDL_RenderPresent(renderer());
}

// Uses the display that DISPLAY names if there is one, and otherwise starts an Xvfb on a free
// number from 90 to 99. ok_ becomes true once DISPLAY can be used.
VirtualDisplay::VirtualDisplay() {
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
        ok_ = true;
        return;
    }
    for (int n = 90; n < 100 && !ok_; ++n) {
        const std::string name = ":" + std::to_string(n), socket = "/tmp/.X11-unix/X" + std::to_string(n);
        // An existing socket means the number is in use, or was and left its socket behind; either
        // way the next one is tried.
        if (fs::exists(socket)) continue;
        const std::vector<std::string> args{"Xvfb", name, "-screen", "0", "1280x800x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        // The pointers refer to the strings in args, which therefore has to stay unchanged until
        // the spawn call is done. The cast is needed because the spawn interface takes non-const
        // char pointers.
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        // Sends the server's stdout and stderr to /dev/null, so its messages do not mix with the
        // result rows.
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int rc = posix_spawnp(&pid, "Xvfb", &quiet, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        // A program that cannot be started would fail for the other numbers too, so the search
        // ends here and ok_ is not set.
        if (rc != 0) return;
        xvfb_ = pid;
        // The socket's appearance is the sign that the server is up. The wait is bounded at 100
        // steps of 20 ms, 2 seconds.
        for (int i = 0; i < 100 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // WNOHANG returns at once: the pid if the server has already exited, 0 if it is still
        // running. This also reaps the exited child, and resetting xvfb_ keeps the destructor from
        // signalling a pid that is no longer ours.
        if (waitpid(xvfb_, nullptr, WNOHANG) == xvfb_) {  // the number was taken after all
            xvfb_ = -1;
            continue;
        }
        setenv("DISPLAY", name.c_str(), 1);
        ok_ = true;
    }
}

VirtualDisplay::~VirtualDisplay() {
    // Applies just to a server started by this object; a display that was already there is left
    // running and DISPLAY stays set. Waiting after the signal reaps the child, so no zombie
    // remains.
    if (xvfb_ > 0) {
        kill(xvfb_, SIGTERM);
        waitpid(xvfb_, nullptr, 0);
        unsetenv("DISPLAY");
    }
}

CompositorScreen::CompositorScreen(int w, int h) : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
    if (!surface_) {
        std::fprintf(stderr, "cannot make a surface: %s\n", SDL_GetError());
        std::exit(1);
    }
}

// drawStage() passes this object's address to composeFrame() as the cache key. The entry must go
// before the address can be reused by another screen, which would otherwise find stale data under
// it.
CompositorScreen::~CompositorScreen() { detail::dropRendererCache(this); }

// Composes into the surface's own pixels with no SDL renderer involved. The viewport is fitted
// anew for each frame.
void CompositorScreen::drawStage(detail::Runtime& rt) {
    detail::Canvas canvas = detail::Canvas::of(surface_.get());
    detail::composeFrame(canvas, this, rt, detail::Viewport::fit(surface_->w, surface_->h), true);
}

// ------------------------------------------------------------------ tour scenes

namespace {

// Counts scene creations over the whole process and is not reset, so compare two readings of
// tourVisits() to measure one run.
int gTourVisits = 0;

const char* const kTourTitles[] = {"Cargo hold", "Bridge", "Engine room", "Airlock"};
const char* const kTourNotes[] = {
    "Crates strapped to the floor, one of them open.",
    "The captain's chair faces a dead screen.",
    "A low hum comes from behind the grating.",
    "The outer door shows a red light.",
};

// One stop of a tour through four scenes that keeps itself going: each stop fades in, keeps
// several transitions, a blinking light and an emitter busy, and sets a timer that opens the next.
// Listeners, transitions and the blink timer capture this, so none of them may run after the scene
// is destroyed.
class TourScene final : public engine::Scene {
public:
    explicit TourScene(int index) : index_(index) {}

    void create(Object view) override {
        ++gTourVisits;
        view.setAlpha(0);
        engine::transitionTo(view, Prop::Alpha, 1, 300, Ease::OutQuad);
        for (int i = 0; i < 6; ++i) {
            Object item = engine::newImage(view, smallArt(index_ + i), 64, 64);
            item.setPosition(50 + 76 * static_cast<float>(i), 150);
            item.setTouchListener([this](const TouchEvent& e) {
                // Only the start of a touch counts, though the text is set again in each phase.
                // Wrapping at 4 limits the label to four different strings, "Looked 0" to "Looked
                // 3", however long the tour runs.
                if (e.phase == TouchPhase::Began) taps_ = (taps_ + 1) % 4;
                hint_.setText("Looked " + std::to_string(taps_));
                return true;
            });
            // The durations run from 600 to 850 ms, so the six pictures drift out of step instead
            // of turning round in the same frame.
            bob(item, 135, 165, 600 + 50 * i);
        }
        engine::newImage(view, wideArt(index_), 120, 80).setPosition(240, 250);
        engine::newText(view, kTourTitles[index_], 240, 24, 18);
        engine::newTextBox(view, kTourNotes[index_], 240, 300, 400, 30, 11);
        hint_ = engine::newText(view, "Looked 0", 60, 24, 12);
        light_ = engine::newRect(view, 460, 20, 12, 12, Color{1, 0.2f, 0.2f});
        blink();

        // The emitter is named after the scene index, so the four stops do not share one emitter,
        // while the particle type is common to them and defined again on each visit.
        const std::string emitter = "tour_dust" + std::to_string(index_);
        engine::ParticleType dust;
        dust.image = kSparkArt;
        dust.width = dust.height = 8;
        dust.lifeMs = 1000;
        dust.speed = 40;
        dust.directionSpread = 90;
        dust.fadeOutSpeed = -1;
        engine::particles::defineType("tour_dust", dust);
        engine::particles::createEmitter(emitter, view, 240, 320, 0, true);
        engine::particles::attach(emitter, "tour_dust", 30, 1000, 0);
        engine::particles::start(emitter);

        // After scene 3 the index wraps to 0, so the tour has no end of its own. The callback
        // holds the next index by value and does not touch the scene.
        engine::startTimer(kTourSceneMs, [next = (index_ + 1) % 4] { engine::gotoScene("tour" + std::to_string(next)); });
    }

private:
    // Each finished leg starts the next with its ends swapped. The start value is not applied,
    // just handed on: an item placed at 150 first moves to 165, then to 135, and from there covers
    // the full range.
    void bob(Object item, float from, float to, double ms) {
        engine::transitionTo(item, Prop::Y, to, ms, Ease::InOutQuad, [this, item, from, to, ms] { bob(item, to, from, ms); });
    }
    void blink() {
        // The callback arms the next timer itself, so the light changes state every 250 ms for as
        // long as the scene's timers run.
        engine::startTimer(250, [this] {
            light_.setVisible(!light_.visible());
            blink();
        });
    }

    int index_;
    int taps_ = 0;
    Object hint_, light_;
};

const char* const kFrameLabels[] = {"Inventory", "Talk", "Look", "Use", "Ship's log", "Door code",
                                    "Power 73 %", "Deck 2"};

// A single crowded screen for measuring frame cost: 60 pictures, of which 12 move, ten texts and
// two particle emitters. particleFactor scales the emitters and lively makes their particles turn,
// grow and change colour, so the particle load can be varied while the rest stays the same.
class FrameScene final : public engine::Scene {
public:
    FrameScene(int particleFactor, bool lively) : factor_(static_cast<float>(particleFactor)), lively_(lively) {}
    void create(Object view) override {
        for (int i = 0; i < 45; ++i) {
            Object o = engine::newImage(view, smallArt(i), 64, 64);
            // Nine columns by five rows: i = 10 lands in column 1, row 1, at 87, 95. Spacing of 51
            // by 55 for pictures of 64 makes neighbours overlap.
            o.setPosition(36 + 51 * static_cast<float>(i % 9), 40 + 55 * static_cast<float>(i / 9));
            // Picks 9 of the 45 pictures; in the loop below, i % 5 == 2 picks the middle column, 3
            // of 15.
            if (i % 5 == 0) sway(o, o.x() - 20, o.x() + 20);
        }
        for (int i = 0; i < 15; ++i) {
            Object o = engine::newImage(view, wideArt(i), 120, 80);
            o.setPosition(70 + 85 * static_cast<float>(i % 5), 90 + 90 * static_cast<float>(i / 5));
            if (i % 5 == 2) sway(o, o.x() - 30, o.x() + 30);
        }
        for (int i = 0; i < 8; ++i)
            engine::newText(view, kFrameLabels[i], 60 + 120 * static_cast<float>(i % 4), 20 + 280 * static_cast<float>(i / 4), 14);
        engine::newTextBox(view, "The hatch is sealed from the other side. Someone wanted to keep something in.", 240,
                           150, 300, 60, 12);
        engine::newTextBox(view, "Tap an object to look at it, or drag it onto another to use them together.", 240,
                           220, 300, 60, 12);

        engine::ParticleType spark;
        spark.image = kSparkArt;
        spark.width = spark.height = 8;
        spark.lifeMs = 1000;
        spark.speed = 120;
        spark.speedVariation = 40;
        spark.directionSpread = 120;
        spark.weight = 0.2f;
        spark.fadeOutSpeed = -1;
        spark.additive = true;
        engine::ParticleType smoke;
        smoke.image = kSmokeArt;
        smoke.width = smoke.height = 16;
        smoke.lifeMs = 1000;
        smoke.speed = 30;
        smoke.directionSpread = 40;
        smoke.opacity = 0.7f;
        smoke.fadeOutSpeed = -0.7f;
        smoke.shape = engine::EmissionShape::Line;
        smoke.shapeExtent = 200;
        if (lively_) {
            // Both types get the same changes, and before defineType() is called, as the
            // definitions are passed on there.
            for (engine::ParticleType* t : {&spark, &smoke}) {
                t->rotationSpread = 180;
                t->rotationChange = 90;
                t->scaleChange = 0.8f;
                t->color[0] = 255;
                t->color[1] = 180;
                t->color[2] = 90;
                t->colorChange[2] = 120;
            }
        }
        engine::particles::defineType("frame_spark", spark);
        engine::particles::defineType("frame_smoke", smoke);

        engine::particles::createEmitter("frame_sparks", view, 120, 200, 0, true);
        // The factor multiplies the amount for both emitters alike: a factor of 4 turns 150 into
        // 600 for each.
        engine::particles::attach("frame_sparks", "frame_spark", 150 * factor_, 1000, 0);
        engine::particles::start("frame_sparks");
        engine::particles::createEmitter("frame_smoke", view, 340, 290, 0, true);
        engine::particles::attach("frame_smoke", "frame_smoke", 150 * factor_, 1000, 0);
        engine::particles::start("frame_smoke");
    }

private:
    float factor_;
    bool lively_;
    // Works like TourScene::bob() along x. The first leg starts at the picture's own place, midway
    // between the ends, and is therefore half as long but takes the same 1500 ms.
    void sway(Object o, float a, float b) {
        engine::transitionTo(o, Prop::X, b, 1500, Ease::InOutQuad, [this, o, a, b] { sway(o, b, a); });
    }
};

// ------------------------------------------------------------------ the demo-like game

class DemoLikeScene final : public engine::Scene {
public:
    void create(Object view) override {
        picture_ = engine::newImage(view, "images/startup_picture.png", 200, 120);
        picture_.setPosition(240, 140);
        label_ = engine::newText(view, "Tap the picture", 240, 240, 18);
        picture_.setTouchListener([this](const TouchEvent& e) {
            // The count does not wrap here, so each new tap gives the label a text it has not
            // shown before.
            if (e.phase == TouchPhase::Began) label_.setText("Tapped " + std::to_string(++taps_));
            return true;
        });
    }

private:
    Object picture_, label_;
    int taps_ = 0;
};

// The least a game must provide to start: it opens its store, then registers its scene before
// going to it by name. It keeps no state of its own, so reads yield nothing and writes are
// refused, and translate() returns the key as the text.
class DemoLikeGame final : public engine::Game {
public:
    void start() override {
        engine::openStore("startup");
        engine::registerScene("startup", [] { return std::make_unique<DemoLikeScene>(); });
        engine::gotoScene("startup");
    }
    std::optional<std::string> readState(std::string_view) const override { return std::nullopt; }
    bool writeState(std::string_view, std::string_view) override { return false; }
    std::string translate(std::string_view key) const override { return std::string(key); }
};

}  // namespace

// The names must match those TourScene builds for its timer, and all four must be registered
// before the tour starts. Each factory keeps its own copy of the index.
void registerTourScenes() {
    for (int i = 0; i < 4; ++i) engine::registerScene("tour" + std::to_string(i), [i] { return std::make_unique<TourScene>(i); });
}

int tourVisits() { return gTourVisits; }

void registerFrameScene(int particleFactor, bool lively) {
    engine::registerScene("frame", [=] { return std::make_unique<FrameScene>(particleFactor, lively); });
}

void registerBackdropScene() {
    struct Backdrop final : engine::Scene {
        void create(Object view) override { engine::newImage(view, kBackdropArt, 480, 320).setPosition(240, 160); }
    };
    engine::registerScene("backdrop", [] { return std::make_unique<Backdrop>(); });
}

std::unique_ptr<engine::Game> makeDemoLikeGame() { return std::make_unique<DemoLikeGame>(); }

// ------------------------------------------------------------------ raw drawing

// Particles draw themselves through a painter; this one writes them down.
class RawDrawing::Recorder final : public detail::Painter {
public:
    // Holds a reference, so it must not outlive the RawDrawing; walk() makes one on the stack for
    // each custom node.
    explicit Recorder(RawDrawing& out) : out_(out) {}
    void image(const std::string& file, float w, float h, const detail::Affine& world, float alpha, bool additive,
               Color tint, float pivotX, float pivotY) override {
        const Tex& t = out_.image(file);
        // Corners are given relative to the pivot, which puts the pivot at the origin of the world
        // transform. A 16 by 16 particle with its pivot at 8, 8 spans -8 to 8. Images that failed
        // to load are passed over.
        if (t.tex) out_.quad(t, Part::Particles, -pivotX, -pivotY, w - pivotX, h - pivotY, world, alpha, additive, tint);
    }

private:
    RawDrawing& out_;
};

RawDrawing::RawDrawing(SDL_Renderer* renderer, fs::path assets, Options options)
    : renderer_(renderer), assets_(std::move(assets)), options_(options) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // The viewport is worked out once, so an output resized later needs a new RawDrawing.
    vp_ = detail::Viewport::fit(w, h);
}

// Returns an empty Tex for a null surface, so callers test tex and need not check the load
// themselves.
RawDrawing::Tex RawDrawing::load(SDL_Surface* s) const {
    Tex t;
    if (!s) return t;
    SurfacePtr converted;
    if (options_.screenFormat) {
        converted.reset(SDL_ConvertSurfaceFormat(s, s->format->Amask ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888, 0));
        // s now points into converted, which has to live until the size and format have been read
        // below. If the conversion fails, the original surface is used.
        if (converted) s = converted.get();
    }
    t.tex.reset(SDL_CreateTextureFromSurface(renderer_, s));
    if (t.tex) SDL_SetTextureBlendMode(t.tex.get(), SDL_BLENDMODE_BLEND);
    t.w = s->w;
    t.h = s->h;
    // Judged by the pixel format, not the pixels: a picture with an alpha channel counts as not
    // opaque even if each pixel is solid.
    t.opaque = s->format->Amask == 0;
    return t;
}

const RawDrawing::Tex& RawDrawing::image(const std::string& file) {
    auto it = images_.find(file);
    if (it == images_.end()) {
        SurfacePtr s{IMG_Load((assets_ / file).c_str())};
        // A failed load is stored as well, as an empty entry, so a missing file is tried once and
        // not again at each frame.
        it = images_.emplace(file, load(s.get())).first;
    }
    return it->second;
}

const RawDrawing::Tex& RawDrawing::text(const detail::Node& n) {
    const int px = static_cast<int>(std::lround(n.fontSize * vp_.scale));
    // Zero for unwrapped text, so that its box width does not split the cache into needless
    // entries.
    const int wrapPx = n.wrapped ? static_cast<int>(n.w * vp_.scale) : 0;
    // Colour is not part of the key: text is rendered white and tinted through colour modulation
    // when drawn, so one texture serves all colours.
    auto key = std::make_tuple(n.text, px, n.wrapped, wrapPx);
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        SurfacePtr s;
        if (TTF_Font* f = detail::FontLibrary::instance().font(px)) {
            const SDL_Color white{255, 255, 255, 255};
            s.reset(n.wrapped ? TTF_RenderUTF8_Blended_Wrapped(f, n.text.c_str(), white, static_cast<Uint32>(std::max(1, wrapPx)))
                              : TTF_RenderUTF8_Blended(f, n.text.c_str(), white));
        }
        it = texts_.emplace(std::move(key), load(s.get())).first;
    }
    return it->second;
}

// Rounds outwards so that partly covered pixels are kept. At scale 1.5 with no offset, 1 to 3
// becomes 1.5 to 4.5, thus x = 1 and w = 5 - 1 = 4. An inverted rectangle gets size 0 instead of a
// negative one.
SDL_Rect RawDrawing::pixelClip(const detail::ClipRect& c) const {
    SDL_Rect r{static_cast<int>(std::floor(vp_.offX + c.x0 * vp_.scale)), static_cast<int>(std::floor(vp_.offY + c.y0 * vp_.scale)), 0, 0};
    r.w = std::max(0, static_cast<int>(std::ceil(vp_.offX + c.x1 * vp_.scale)) - r.x);
    r.h = std::max(0, static_cast<int>(std::ceil(vp_.offY + c.y1 * vp_.scale)) - r.y);
    return r;
}

// The same rectangle, rotation and modulation the engine's renderer asks SDL for.
void RawDrawing::quad(const Tex& tex, Part part, float x0, float y0, float x1, float y1, const detail::Affine& world,
                      float alpha, bool additive, Color tint) {
    // Rounds to the nearest step, so an alpha below about 0.002 becomes 0 and the quad is left
    // out. The tint below is truncated instead: 0.5 becomes 127.
    const Uint8 a = static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
    if (a == 0) return;
    Command c;
    c.texture = tex.tex.get();
    c.part = part;
    c.alpha = a;
    c.r = static_cast<Uint8>(tint.r * 255);
    c.g = static_cast<Uint8>(tint.g * 255);
    c.b = static_cast<Uint8>(tint.b * 255);
    c.blend = additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    // Copying without blending gives the same pixels here, but just when nothing can shine
    // through: no alpha channel, full alpha and no additive mode.
    if (options_.opaqueUnblended && tex.opaque && !additive && a == 255) c.blend = SDL_BLENDMODE_NONE;
    float cx, cy;
    // SDL turns a copy around the centre of its target rectangle when given no other point. So the
    // centre alone is transformed, and the scaled but unrotated box is laid around it.
    world.apply((x0 + x1) / 2, (y0 + y1) / 2, cx, cy);
    const float w = (x1 - x0) * world.scaleX() * vp_.scale, h = (y1 - y0) * world.scaleY() * vp_.scale;
    const float px = vp_.offX + cx * vp_.scale, py = vp_.offY + cy * vp_.scale;
    c.dst = SDL_FRect{px - w / 2, py - h / 2, w, h};
    // A negative determinant means the transform mirrors, which the scale and angle alone do not
    // convey to SDL.
    if (world.a * world.d - world.b * world.c < 0) c.flip = SDL_FLIP_HORIZONTAL;
    c.angle = world.rotationDeg();
    c.clipped = clipped_;
    c.clip = clip_;
    commands_.push_back(c);
}

// Goes depth first with children in their stored order, so later ones are painted over earlier
// ones. Alpha multiplies down the tree, 0.5 inside 0.5 giving 0.25, and a hidden or fully
// transparent group drops its whole subtree.
void RawDrawing::walk(const detail::Node& n, const detail::Affine& parentWorld, float parentAlpha) {
    if (!n.alive || !n.visible) return;
    const float alpha = parentAlpha * n.alpha;
    if (alpha <= 0) return;
    const detail::Affine world = n.localTransform().then(parentWorld);
    switch (n.kind) {
        case detail::NodeKind::Group:
            for (const auto& ch : n.children) walk(*ch, world, alpha);
            break;
        case detail::NodeKind::Image:
            if (const Tex& t = image(n.file); t.tex) {
                // The anchor is a fraction of the size: 0.5 on a width of 64 spans -32 to 32, and
                // 0 starts at the origin.
                const float x0 = -n.ax * n.w, y0 = -n.ay * n.h;
                quad(t, Part::Images, x0, y0, x0 + n.w, y0 + n.h, world, alpha, n.additive, Color{});
            }
            break;
        case detail::NodeKind::Text: {
            const Tex& t = text(n);
            if (!t.tex) break;
            float x0, y0, x1, y1;
            n.contentRect(x0, y0, x1, y1);
            // Converts texture pixels back to stage units. quad() multiplies by the same scale
            // again, so text in an unscaled node is drawn pixel for pixel.
            const float w = static_cast<float>(t.w) / vp_.scale, h = static_cast<float>(t.h) / vp_.scale;
            // Unwrapped text is centred in its content box, while wrapped text starts at the top
            // left corner and is clipped to the box.
            const float bx0 = n.wrapped ? x0 : (x0 + x1 - w) / 2, by0 = n.wrapped ? y0 : (y0 + y1 - h) / 2;
            if (n.wrapped) {
                float wx0, wy0, wx1, wy1;
                world.apply(x0, y0, wx0, wy0);
                world.apply(x1, y1, wx1, wy1);
                const detail::ClipRect screen{0, 0, engine::kScreenWidth, engine::kScreenHeight};
                clipped_ = true;
                // The minimum and maximum put the two transformed corners in order, as mirroring
                // may have swapped them. The intersection keeps the clip inside the stage, since
                // it replaces the stage clip while drawing.
                clip_ = pixelClip(screen.intersect(
                    {std::min(wx0, wx1), std::min(wy0, wy1), std::max(wx0, wx1), std::max(wy0, wy1)}));
            }
            quad(t, Part::Texts, bx0, by0, bx0 + w, by0 + h, world, alpha, false, n.color);
            // quad() copies the clip state into each command, so it must be cleared here or the
            // nodes that follow would be clipped too.
            clipped_ = false;
            break;
        }
        case detail::NodeKind::Custom:
            if (n.customDraw) {
                Recorder rec(*this);
                // The callback gets the parent's transform, not the one including this node's own,
                // while the alpha it gets already includes the node's.
                n.customDraw(rec, parentWorld, parentAlpha * n.alpha);
            }
            break;
        case detail::NodeKind::Rect:
            break;  // the scenes measured draw none
    }
}

// Rebuilds the list from scratch. The commands hold bare texture pointers, which stay valid
// through the caches in this object that own the textures.
void RawDrawing::record(const detail::Runtime& rt) {
    commands_.clear();
    walk(*rt.stage, detail::Affine{}, 1.0f);
}

// Replays the recorded list without changing it, so the same frame can be drawn repeatedly.
// Choosing a part skips other commands but still clears and presents, so those costs are in each
// measurement.
void RawDrawing::draw(Part part) const {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    const SDL_Rect screen = pixelClip({0, 0, engine::kScreenWidth, engine::kScreenHeight});
    SDL_RenderSetClipRect(renderer_, &screen);
    for (const Command& c : commands_) {
        if (part != Part::All && c.part != part) continue;
        if (c.clipped) SDL_RenderSetClipRect(renderer_, &c.clip);
        // The modulation and blend mode belong to the texture, which several commands may share,
        // so they are set again before each copy.
        SDL_SetTextureAlphaMod(c.texture, c.alpha);
        SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
        SDL_SetTextureBlendMode(c.texture, c.blend);
        // Unrotated, unmirrored quads take the plain copy call, which has no rotation to deal
        // with.
        if (std::fabs(c.angle) < 0.01 && c.flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(renderer_, c.texture, nullptr, &c.dst);
        else
            SDL_RenderCopyExF(renderer_, c.texture, nullptr, &c.dst, c.angle, nullptr, static_cast<SDL_RendererFlip>(c.flip));
        // Puts the stage clip back for the commands that follow, which may have no clip of their
        // own.
        if (c.clipped) SDL_RenderSetClipRect(renderer_, &screen);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderPresent(renderer_);
}

// Returns the share of pixels that are not identical, alpha byte included: 3 of 12 gives 0.25.
// Surfaces of unequal size count as wholly different. Both must have 32-bit pixels in the same
// format.
double differingPixels(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return 1;
    long differ = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
        const auto* rb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; ++x) differ += ra[x] != rb[x];
    }
    return static_cast<double>(differ) / (static_cast<double>(a->w) * a->h);
}

// Gives the mean difference per colour channel and the share of clearly different pixels. Unequal
// sizes return the largest value of both. As in differingPixels(), the pixels must be 32-bit and
// of one format.
Difference differenceOf(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return {255, 1};
    long long sum = 0, visible = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
        const auto* rb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; ++x) {
            int worst = 0;
            // Covers the low three bytes; the top one, alpha in ARGB8888, is left out.
            for (int shift = 0; shift < 24; shift += 8) {
                const int d = std::abs(static_cast<int>((ra[x] >> shift) & 0xff) - static_cast<int>((rb[x] >> shift) & 0xff));
                sum += d;
                worst = std::max(worst, d);
            }
            // One channel off by more than 48 is enough. Differences of 10, 0 and 60 add 70 to the
            // sum and count as visible, while 48 in each channel adds 144 and does not.
            visible += worst > 48;
        }
    }
    const double n = static_cast<double>(a->w) * a->h;
    return {static_cast<double>(sum) / (3.0 * n), static_cast<double>(visible) / n};
}

void fillStore400(engine::Store& store) {
    for (int i = 0; i < 400; ++i) {
        // The running number makes each key unique, while the seven decks give groups of keys a
        // common prefix.
        const std::string key = "ship.deck" + std::to_string(i % 7) + ".item" + std::to_string(i);
        // Multiples of 3 get strings, 134 in all, and the other 266 get numbers: ship.deck3.item10
        // holds 12.5. The strings end in bytes outside ASCII, so the store has to handle those as
        // well.
        if (i % 3)
            store.set(key, i * 1.25);
        else
            store.set(key, "state of item " + std::to_string(i) + " \xed\x95\x9c");
    }
}

}  // namespace bench
