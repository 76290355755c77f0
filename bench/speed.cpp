// The engine's speed report: every figure the engine must meet, measured on
// this machine and set against its limit. Exits 1 when a figure of a drawer or
// path the game takes misses its limit; SDL's software renderer and pixman,
// which the game never draws with, are shown beside the compositor as peers
// and decide nothing.
//   engine_speed                 everything
//   engine_speed frame memory    only those (startup headless frame draw present title store memory)

#include <malloc.h>
#include <sys/mman.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <set>
#include <signal.h>
#include <sstream>
#include <string>
#include <vector>

#include "app_internal.h"
#include "compositor.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "engine/testing.h"
#include "workloads.h"
#ifdef TALVEX_BENCH_PIXMAN
#include <pixman.h>

#include "pixman_screen.h"
#endif

extern char** environ;

// Every C++ allocation of the program, the engine's included, is counted, so
// the memory figure is exact rather than malloc's rounded view. The counters
// stay out of line, so the compiler never pairs a free() with a new it inlined.
namespace {
std::atomic<long long> gLiveBlocks{0}, gLiveBytes{0};

[[gnu::noinline]] void* counted(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (p) {
        ++gLiveBlocks;
        gLiveBytes += static_cast<long long>(malloc_usable_size(p));
    }
    return p;
}
[[gnu::noinline]] void uncounted(void* p) noexcept {
    if (!p) return;
    --gLiveBlocks;
    gLiveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
}  // namespace

void* operator new(std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { uncounted(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { uncounted(p); }

namespace {

namespace fs = std::filesystem;
using bench::cpuMs;
using bench::statsOf;
using bench::wallMs;

using bench::note;
using bench::peer;
using bench::row;
using bench::statusKiB;

std::string ms(double v) {
    char b[32];
    std::snprintf(b, sizeof b, v < 10 ? "%.3f ms" : "%.1f ms", v);
    return b;
}

std::string cpuModel() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown CPU";
}

engine::detail::Runtime::Options headlessOptions(const fs::path& store, const fs::path& assets) {
    engine::detail::Runtime::Options o;
    o.headless = true;
    o.storeDir = store;
    o.assetsDir = assets;
    o.device.platform = o.device.model = "Linux";
    o.device.languages = {"en"};
    return o;
}

// Wall time of one run of `argv` from spawn to exit, or a negative value.
double timeProcess(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const double t0 = wallMs();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return wallMs() - t0;
}

// ------------------------------------------------------------------ start-up

// Whole runs of a headless program, from spawn to exit, against the limit.
void timeRuns(const char* what, const std::vector<std::string>& args) {
    std::vector<double> runs;
    for (int i = 0; i < 20; ++i) {
        const double t = timeProcess(args);
        if (t < 0) {
            row(what, "failed to run", "<= 100 ms", false);
            return;
        }
        runs.push_back(t);
    }
    const auto s = statsOf(runs);
    row(what, ms(s.median), "<= 100 ms", s.median <= 100);
    char b[64];
    std::snprintf(b, sizeof b, "%.1f / %.1f ms", s.min, s.max);
    note("  fastest / slowest of 20 runs", b);
}

void startUp(const std::string& demo, const std::string& game) {
    std::printf("Start-up to the first frame, without art (limit 100 ms)\n");
    bench::TempFolder store("talvex-bench-startup");
    const fs::path noArt = store.path() / "no-art";
    const auto opts = headlessOptions(store.path(), noArt);
    // The first run in this process pays for the font lookup, as a real start does.
    auto once = [&] {
        const double t0 = wallMs();
        engine::detail::Session session(opts, bench::makeDemoLikeGame);
        session.runtime->step();
        // Drawn as the game draws a screenshot or a window without a GPU.
        bench::CompositorScreen screen;
        screen.drawStage(*session.runtime);
        return wallMs() - t0;
    };
    const double cold = once();
    std::vector<double> warm;
    for (int i = 0; i < 20; ++i) warm.push_back(once());
    row("in process: session, one frame, first drawing", ms(cold), "<= 100 ms", cold <= 100);
    note("  the same again, fonts already open (median)", ms(statsOf(warm).median));

    const fs::path empty = store.path() / "empty.script", oneFrame = store.path() / "one-frame.script";
    std::ofstream(empty).flush();
    std::ofstream(oneFrame) << "wait 1\nexpect text \"Tap the picture\"\n";
    const std::string dir = store.path().string();
    if (!demo.empty() && fs::exists(demo)) {
        timeRuns("engine_demo --headless, empty script (median)", {demo, "--headless", "--store", dir, "--script", empty});
        timeRuns("engine_demo --headless, one frame + text (median)",
                 {demo, "--headless", "--store", dir, "--script", oneFrame});
    }
    // The game itself, as far as it is built: a first launch, then relaunches.
    if (!game.empty() && fs::exists(game))
        timeRuns("talvex --headless, empty script (median)",
                 {game, "--headless", "--store", dir + "/game", "--script", empty});
}

// ------------------------------------------------------------------ headless

void headlessRun(const fs::path& art) {
    std::printf("Headless run: four scenes changing every 2 s, taps, transitions, timers, particles (limit 2000x)\n");
    engine::testing::HeadlessEngine eng(engine::testing::Options{{}, art, 1});
    bench::registerTourScenes();
    engine::gotoScene("tour0");
    eng.wait(1000);  // past the first fade
    const int visits0 = bench::tourVisits();
    const long long frame0 = engine::frameCount();
    const double t0 = wallMs(), c0 = cpuMs();
    // Ten minutes of play: a tap on one of the items twice a second.
    for (int i = 0; i < 1200; ++i) {
        eng.tap(50 + 76 * static_cast<float>(i % 6), 150);
        eng.wait(500);
    }
    const double wall = wallMs() - t0, cpu = cpuMs() - c0;
    const double virtualMs = static_cast<double>(engine::frameCount() - frame0) * 1000.0 / engine::kFramesPerSecond;
    char b[64];
    std::snprintf(b, sizeof b, "%.0fx", virtualMs / wall);
    row("virtual ms advanced / wall ms", b, ">= 2000x", virtualMs / wall >= 2000);
    std::snprintf(b, sizeof b, "%.0f s in %.0f ms", virtualMs / 1000, wall);
    note("  virtual time played, wall time taken", b);
    std::snprintf(b, sizeof b, "%.1f us", cpu * 1000 / ((virtualMs / 1000) * engine::kFramesPerSecond));
    note("  CPU per display frame", b);
    std::snprintf(b, sizeof b, "%d", bench::tourVisits() - visits0);
    note("  scene changes during the run", b);
}

// ------------------------------------------------------------------ the compositor

// One busy frame drawn by the engine's compositor, by SDL's software renderer
// and by pixman, on the same scene: medians of update + draw, CPU.
struct DrawCase {
    const char* what;
    int pixelsPerPoint;  // of the art
    int particleFactor;
    bool lively;
    double limit;  // ms
};

// Each drawer plays the scene from its start on its own, in a process of its
// own, as a game draws with one of them: drawn in turns, or after another
// case in the same process, each would find the caches and the heap as the
// other left them. The engine's clock and random numbers are the same in
// every run, so the frames are the same.
constexpr int kDrawWarmUp = 90, kDrawFrames = 400, kDrawW = 960, kDrawH = 640;

enum class Drawer { Compositor, Sdl, Pixman };

struct DrawRun {
    bool done = false;
    double times[kDrawFrames];
    double noting[kDrawFrames];  // pixman: walking the stage to note its draws, not in `times`
    double particles[kDrawFrames];
    std::uint32_t last[kDrawW * kDrawH];  // the last frame drawn, to compare
};

void drawRunHere(const DrawCase& c, const bench::ArtFolder& art, Drawer drawer, DrawRun& out) {
    engine::testing::HeadlessEngine eng(engine::testing::Options{{}, art.path(), 1});
    auto& rt = engine::detail::Runtime::get();
    bench::registerFrameScene(c.particleFactor, c.lively);
    engine::gotoScene("frame");
    std::optional<bench::CompositorScreen> ours;
    std::optional<bench::SoftwareScreen> sdl;
#ifdef TALVEX_BENCH_PIXMAN
    std::optional<bench::PixmanScreen> pix;
#endif
    SDL_Surface* drawn = nullptr;
    // What is timed after the update. pixman draws the frame the compositor
    // would draw, from the notes the compositor's walk through the stage
    // takes, untimed: only pixman's own drawing counts.
    std::function<void()> draw;
    std::function<void()> untimed = [] {};
    switch (drawer) {
    case Drawer::Compositor:
        drawn = ours.emplace(kDrawW, kDrawH).surface();
        draw = [&] { ours->drawStage(rt); };
        break;
    case Drawer::Sdl:
        drawn = sdl.emplace(kDrawW, kDrawH).surface();
        draw = [&] { sdl->drawStage(rt); };
        break;
    case Drawer::Pixman:
#ifdef TALVEX_BENCH_PIXMAN
        drawn = pix.emplace(kDrawW, kDrawH).surface();
        untimed = [&] { pix->record(rt); };
        draw = [&] { pix->replay(); };
        break;
#else
        return;
#endif
    }
    for (int i = 0; i < kDrawWarmUp; ++i) {  // caches filled, emitters in their steady state
        eng.frames(1);
        untimed();
        draw();
    }
    for (int i = 0; i < kDrawFrames; ++i) {
        const double c0 = cpuMs();
        eng.frames(1);
        const double c1 = cpuMs();
        untimed();
        const double c2 = cpuMs();
        draw();
        out.times[i] = cpuMs() - c2 + (c1 - c0);
        out.noting[i] = c2 - c1;
        out.particles[i] = engine::particles::liveParticles();
    }
    SDL_LockSurface(drawn);
    for (int y = 0; y < kDrawH; ++y)
        std::memcpy(out.last + y * kDrawW, static_cast<const Uint8*>(drawn->pixels) + y * drawn->pitch, kDrawW * 4);
    SDL_UnlockSurface(drawn);
    out.done = true;
}

// One drawer's run in a child process, its figures passed back in shared memory.
struct DrawRunShared {
    DrawRun* run = nullptr;
    DrawRunShared() {
        void* p = mmap(nullptr, sizeof(DrawRun), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) run = new (p) DrawRun;
    }
    ~DrawRunShared() {
        if (run) munmap(run, sizeof(DrawRun));
    }
    DrawRunShared(const DrawRunShared&) = delete;
    DrawRunShared& operator=(const DrawRunShared&) = delete;
};

bool drawRun(const DrawCase& c, const bench::ArtFolder& art, Drawer drawer, DrawRunShared& shared) {
    if (!shared.run) return false;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        drawRunHere(c, art, drawer, *shared.run);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && shared.run->done;
}

// Each drawer runs three times, in turns with the others, and reports the
// median of its runs' medians: on a shared machine one run can land on a busy
// moment. Every run plays the same frames and ends on the same picture.
constexpr int kDrawRuns = 3;

void drawCase(const DrawCase& c) {
    const bench::ArtFolder art(c.pixelsPerPoint);
    DrawRunShared ownRun, theirRun;
    std::vector<double> ownMedians, theirMedians;
    auto medianOf = [](const DrawRunShared& r) {
        return statsOf(std::vector<double>(r.run->times, r.run->times + kDrawFrames)).median;
    };
#ifdef TALVEX_BENCH_PIXMAN
    DrawRunShared pixRun;
    std::vector<double> pixMedians;
    bool pixmanDrew = true;
#endif
    // SDL's renderer and pixman are peers: one that fails to draw is reported, and decides nothing.
    bool sdlDrew = true;
    for (int i = 0; i < kDrawRuns; ++i) {
        if (!drawRun(c, art, Drawer::Compositor, ownRun)) {
            row(c.what, "failed", "", false);
            return;
        }
        ownMedians.push_back(medianOf(ownRun));
        sdlDrew = sdlDrew && drawRun(c, art, Drawer::Sdl, theirRun);
        if (sdlDrew) theirMedians.push_back(medianOf(theirRun));
#ifdef TALVEX_BENCH_PIXMAN
        pixmanDrew = pixmanDrew && drawRun(c, art, Drawer::Pixman, pixRun);
        if (pixmanDrew) pixMedians.push_back(medianOf(pixRun));
#endif
    }
    const std::vector<double> particles(ownRun.run->particles, ownRun.run->particles + kDrawFrames);
    auto surfaceOf = [](DrawRun& r) {
        return bench::SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(r.last, kDrawW, kDrawH, 32, kDrawW * 4, SDL_PIXELFORMAT_ARGB8888));
    };
    const bench::SurfacePtr ours = surfaceOf(*ownRun.run);
    const bench::SurfacePtr sdl = sdlDrew ? surfaceOf(*theirRun.run) : nullptr;
    const double o = statsOf(ownMedians).median;
    char label[160];
    std::snprintf(label, sizeof label, "%s", c.what);
    char limit[32];
    std::snprintf(limit, sizeof limit, "<= %.1f ms", c.limit);
    row(label, ms(o), limit, o <= c.limit);
    char b[128];
    if (sdlDrew) {
        const double t = statsOf(theirMedians).median;
        std::snprintf(b, sizeof b, "%s (%.1fx)", ms(t).c_str(), t / o);
        peer("  the same with SDL's software renderer", b);
    } else {
        peer("  the same with SDL's software renderer", "failed");
    }
#ifdef TALVEX_BENCH_PIXMAN
    bench::SurfacePtr pixPicture;
    if (!pixmanDrew) {
        peer("  the same with pixman", "failed");
    } else {
        const std::vector<double> noting(pixRun.run->noting, pixRun.run->noting + kDrawFrames);
        const double p = statsOf(pixMedians).median;
        std::snprintf(b, sizeof b, "%s (%.1fx)", ms(p).c_str(), p / o);
        peer("  the same with pixman", b, limit, p <= c.limit);
        note("    the walk noting its draws (not counted)", ms(statsOf(noting).median));
        pixPicture = surfaceOf(*pixRun.run);
    }
#endif
    std::snprintf(b, sizeof b, "%.0f", statsOf(particles).median);
    note("  live particles", b);
    if (sdl) {
        std::snprintf(b, sizeof b, "%.3f %%", bench::differingPixels(ours.get(), sdl.get()) * 100);
        note("  pixels that differ at all from SDL's picture", b);
    }
#ifdef TALVEX_BENCH_PIXMAN
    if (pixPicture) {
        std::snprintf(b, sizeof b, "%.3f %%", bench::differingPixels(ours.get(), pixPicture.get()) * 100);
        note("  pixels that differ at all from pixman's picture", b);
        const bench::Difference d = bench::differenceOf(ours.get(), pixPicture.get());
        std::snprintf(b, sizeof b, "%.2f, %.3f %%", d.meanChannel, d.visiblePixels * 100);
        peer("  pixman's picture: mean channel, visible pixels", b, "< 3, < 1 %", d.withinTolerance());
    }
#endif
}

void compositorCost() {
    std::printf("The engine's compositor at 960 x 640, update + draw, CPU (medians of %d runs' medians), against SDL's software renderer, a peer not held\n", kDrawRuns);
    std::printf("  (kernel: %s)\n", engine::detail::kernels::haveAvx2() ? "AVX2" : "SSE2");
#ifdef TALVEX_BENCH_PIXMAN
    std::printf("  (pixman %s beside them, a peer not held, drawing each frame from the compositor's notes of it)\n",
                pixman_version_string());
#else
    std::printf("  pixman: not built\n");
#endif
    const DrawCase cases[] = {
        {"benchmark frame (60 images, 10 texts, 300 particles)", 2, 1, false, 1.2},
        {"the same, art at one pixel a point drawn twice its size", 1, 1, false, 2.0},
        {"300 turning, growing, tinted particles", 2, 1, true, 2.0},
        {"3,000 particles", 2, 10, false, 3.0},
    };
    for (const auto& c : cases) drawCase(c);
}

// The benchmark frame as a window without a GPU shows it: the compositor
// draws what changed since the last frame into the window's surface, and
// only that is presented. CPU of update, draw and present.
void presentedFrame() {
    std::printf("The benchmark frame drawn and presented in a 960 x 640 window without a GPU\n");
    bench::VirtualDisplay display;
    if (!display.ok()) {
        note("  (no display and no Xvfb)", "-");
        return;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        note("  (no window)", SDL_GetError());
        return;
    }
    {
        const bench::ArtFolder art(2);
        engine::testing::HeadlessEngine eng(engine::testing::Options{{}, art.path(), 1});
        auto& rt = engine::detail::Runtime::get();
        bench::registerFrameScene();
        engine::gotoScene("frame");
        SDL_Window* window = SDL_CreateWindow("benchmark frame", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 960, 640, 0);
        SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
        if (!surface || (surface->format->format != SDL_PIXELFORMAT_ARGB8888 && surface->format->format != SDL_PIXELFORMAT_RGB888)) {
            note("  (no 32-bit window surface)", SDL_GetError());
        } else {
            const engine::detail::Viewport vp = engine::detail::Viewport::fit(surface->w, surface->h);
            std::vector<double> times;
            std::vector<double> share;
            for (int i = 0; i < 490; ++i) {
                const double c0 = cpuMs();
                eng.frames(1);
                SDL_LockSurface(surface);
                engine::detail::Canvas canvas = engine::detail::Canvas::of(surface);
                const engine::detail::PixelRect r = engine::detail::composeFrame(canvas, window, rt, vp, false);
                SDL_UnlockSurface(surface);
                if (!r.empty()) {
                    const SDL_Rect changed{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
                    SDL_UpdateWindowSurfaceRects(window, &changed, 1);
                }
                SDL_Event ev;
                while (SDL_PollEvent(&ev)) {
                }
                if (i >= 90) {
                    times.push_back(cpuMs() - c0);
                    share.push_back(static_cast<double>(r.empty() ? 0 : (r.x1 - r.x0) * (r.y1 - r.y0)) / (960.0 * 640.0) * 100);
                }
            }
            const double t = statsOf(times).median;
            row("update, draw what changed and present, CPU (median)", ms(t), "<= 1.2 ms", t <= 1.2);
            char b[32];
            std::snprintf(b, sizeof b, "%.0f %%", statsOf(share).median);
            note("  share of the window drawn again (median)", b);
        }
        engine::detail::dropRendererCache(window);
        if (window) SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The title screen left waiting in a window on a display without a graphics
// processor (a virtual X server when there is no display): its share of one core.
void titleIdle(const std::string& game) {
    std::printf("The title screen in a window without a GPU\n");
    if (game.empty()) {
        note("  (the game is not built)", "-");
        return;
    }
    bench::TempFolder store("talvex-bench-title");
    bench::VirtualDisplay display;
    if (!display.ok()) {
        note("  (no display and no Xvfb)", "-");
        return;
    }
    const std::vector<std::string> args{game, "--store", store.path().string()};
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, game.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        note("  (cannot start the game)", "-");
    } else {
        auto ticks = [pid] {
            std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
            std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::size_t close = stat.rfind(')');
            std::istringstream rest(close == std::string::npos ? "" : stat.substr(close + 2));
            std::string field;
            long long utime = 0, stime = 0;
            for (int i = 3; i <= 15 && rest >> field; ++i) {
                if (i == 14) utime = std::atoll(field.c_str());
                if (i == 15) stime = std::atoll(field.c_str());
            }
            return utime + stime;
        };
        sleep(3);  // past the splash, the title's letters in place
        const long long t0 = ticks();
        const double w0 = wallMs();
        sleep(5);
        const double share = static_cast<double>(ticks() - t0) / static_cast<double>(sysconf(_SC_CLK_TCK)) / ((wallMs() - w0) / 1000) * 100;
        // A game that has already quit (no window) took no time, which is no figure.
        const bool running = waitpid(pid, nullptr, WNOHANG) == 0;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        char b[32];
        std::snprintf(b, sizeof b, "%.1f %%", share);
        row("share of one core", running ? b : "failed: the game quit", "<= 5 %", running && share <= 5);
    }
}

// ------------------------------------------------------------------ frame

// The benchmark frame as the game draws it: with the engine's compositor, the
// drawer of screenshots and of every window without a graphics processor, on
// its own first, as a game draws with one drawer only. SDL's software renderer
// then draws the following frames as a peer, which the game never draws with;
// raw SDL calls on its textures show what the engine adds to a renderer's own
// cost, as it does on the accelerated renderer of a GPU.
void frameCost(const fs::path& art) {
    using Part = bench::RawDrawing::Part;
    std::printf("Frame: 60 images, 10 texts, 300 particles at 960 x 640, by the compositor (limit 2 ms);\n"
                "  SDL's software renderer beside it, a peer not held (the engine above raw SDL: limit 30 %%)\n");
    engine::testing::HeadlessEngine eng(engine::testing::Options{{}, art, 1});
    auto& rt = engine::detail::Runtime::get();
    bench::registerFrameScene();
    bench::registerBackdropScene();
    engine::gotoScene("frame");
    auto timeDraw = [&](auto& drawer) {
        const double d0 = cpuMs();
        drawer.drawStage(rt);
        return cpuMs() - d0;
    };
    bench::CompositorScreen ours;
    std::vector<double> update, ownDraw, ownTotal;
    for (int i = 0; i < 60 + 900; ++i) {  // the first 60: caches filled, emitters in their steady state
        const double c0 = cpuMs();
        eng.frames(1);
        const double u = cpuMs() - c0, own = timeDraw(ours);
        if (i < 60) continue;
        update.push_back(u);
        ownDraw.push_back(own);
        ownTotal.push_back(u + own);
    }
    const auto u = statsOf(update), od = statsOf(ownDraw), o = statsOf(ownTotal);
    row("update + draw, the compositor, CPU (median)", ms(o.median), "<= 2 ms", o.median <= 2);
    note("  mean / 95th percentile", ms(o.mean) + " / " + ms(o.p95));
    note("  update (median)", ms(u.median));
    note("  draw (median)", ms(od.median));

    bench::SoftwareScreen screen;
    bench::RawDrawing raw(screen.renderer(), art, {}), rawScreenFormat(screen.renderer(), art, {.screenFormat = true});
    for (int i = 0; i < 60; ++i) {  // caches filled
        eng.frames(1);
        screen.drawStage(rt);
    }

    // The baselines must draw the very picture the engine draws.
    screen.drawStage(rt);
    bench::SurfacePtr enginePicture(SDL_DuplicateSurface(screen.surface()));
    raw.record(rt);
    raw.draw();
    const double differ = bench::differingPixels(enginePicture.get(), screen.surface());

    std::vector<double> draw, total, rawDraw, rawFast, particles;
    auto timeRaw = [&](bench::RawDrawing& r, std::vector<double>& out) {
        r.record(rt);
        const double r0 = cpuMs();
        r.draw();
        out.push_back(cpuMs() - r0);
    };
    for (int i = 0; i < 900; ++i) {
        // In turns, so that none always finds the caches warm.
        if (i % 3 == 1) timeRaw(raw, rawDraw);
        if (i % 3 == 2) timeRaw(rawScreenFormat, rawFast);
        const double c0 = cpuMs();
        eng.frames(1);
        const double c1 = cpuMs();
        screen.drawStage(rt);
        const double c2 = cpuMs();
        if (i % 3 == 0) timeRaw(raw, rawDraw);
        if (i % 3 != 2) timeRaw(rawScreenFormat, rawFast);
        draw.push_back(c2 - c1);
        total.push_back(c2 - c0);
        particles.push_back(engine::particles::liveParticles());
    }
    const auto d = statsOf(draw), t = statsOf(total), r = statsOf(rawDraw), f = statsOf(rawFast), p = statsOf(particles);
    peer("update + draw, SDL's software renderer (median)", ms(t.median));
    note("  mean / 95th percentile", ms(t.mean) + " / " + ms(t.p95));
    note("  draw (median)", ms(d.median));
    note("raw SDL calls, same textures (median)", ms(r.median));
    const double share = (t.median - r.median) / r.median * 100, drawShare = (d.median - r.median) / r.median * 100;
    char b[96];
    std::snprintf(b, sizeof b, "%+.1f %%", share);
    row("engine above raw SDL: (update+draw - raw) / raw", b, "<= 30 %", share <= 30);
    std::snprintf(b, sizeof b, "%+.1f %%", drawShare);
    note("  draw alone above raw SDL", b);
    std::snprintf(b, sizeof b, "%zu, %.0f..%.0f", raw.size(), p.min, p.max);
    note("  draw calls per frame, live particles", b);
    std::snprintf(b, sizeof b, "%.3f %%", differ * 100);
    note("  pixels where the baseline's picture differs", b);

    // Where SDL's time goes: each part alone, less the clear.
    raw.record(rt);
    auto part = [&](Part which) {
        std::vector<double> v;
        for (int i = 0; i < 150; ++i) {
            const double c0 = cpuMs();
            raw.draw(which);
            v.push_back(cpuMs() - c0);
        }
        return statsOf(v).median;
    };
    const double clear = part(Part::ClearOnly);
    std::snprintf(b, sizeof b, "%.2f / %.2f / %.2f / %.2f ms", clear, part(Part::Images) - clear,
                  part(Part::Texts) - clear, part(Part::Particles) - clear);
    note("  raw: clear / images / texts / particles", b);
    note("  raw, art converted to the screen's format", ms(f.median));

    // A full-screen picture without alpha channel, as a painted backdrop is.
    engine::gotoScene("backdrop");
    eng.frames(1);
    bench::RawDrawing unblended(screen.renderer(), art, {.opaqueUnblended = true});
    std::vector<double> backdrop, backdropOwn, backdropRaw;
    for (int i = 0; i < 60; ++i) {
        backdropOwn.push_back(timeDraw(ours));
        backdrop.push_back(timeDraw(screen));
        timeRaw(unblended, backdropRaw);
    }
    note("one backdrop without alpha: the compositor", ms(statsOf(backdropOwn).median));
    note("  the engine on SDL's software renderer", ms(statsOf(backdrop).median));
    note("  the same drawn unblended with raw SDL", ms(statsOf(backdropRaw).median));
}

// ------------------------------------------------------------------ store

void storeSave() {
    std::printf("Store: save() of 400 keys (limit 1 ms before the flush)\n");
    // save() writes, fsyncs and renames in one call; on tmpfs the syncs cost
    // next to nothing, so what remains is serialising and writing.
    auto timeSaves = [](const fs::path& base, int n) {
        bench::TempFolder dir("talvex-bench-store", base);
        engine::Store store = engine::Store::open(dir.path(), "settings");
        bench::fillStore400(store);
        store.save();
        std::vector<double> t;
        for (int i = 0; i < n; ++i) {
            store.set("ship.counter", i);
            const double t0 = wallMs();
            if (!store.save()) return std::vector<double>{};
            t.push_back(wallMs() - t0);
        }
        return t;
    };
    const auto shm = timeSaves("/dev/shm", 300);
    if (shm.empty()) {
        row("save() on tmpfs (/dev/shm)", "failed", "<= 1 ms", false);
    } else {
        const auto s = statsOf(shm);
        row("save() on tmpfs (/dev/shm) (median)", ms(s.median), "<= 1 ms", s.median <= 1);
        note("  95th percentile", ms(s.p95));
    }
    const auto disk = timeSaves({}, 20);
    if (!disk.empty()) note("save() on the temporary folder's disk, fsync included", ms(statsOf(disk).median));
}

// ------------------------------------------------------------------ memory

void memory(const fs::path& art) {
    std::printf("Memory across 1000 scene changes, after 100 to warm up (limit: no growth)\n");
    engine::testing::HeadlessEngine eng(engine::testing::Options{{}, art, 1});
    auto& rt = engine::detail::Runtime::get();
    bench::registerTourScenes();
    engine::gotoScene("tour0");
    bench::CompositorScreen ours;
    bench::SoftwareScreen screen;
    // Each change also draws a frame with the compositor and with an SDL renderer
    // (as on a GPU), so both drawers' caches take part.
    auto change = [&] {
        const int before = bench::tourVisits();
        while (bench::tourVisits() == before) eng.frames(1);
        eng.frames(10);
        eng.tap(50, 150);
        ours.drawStage(rt);
        screen.drawStage(rt);
    };
    for (int i = 0; i < 100; ++i) change();
    malloc_trim(0);
    const long rss0 = statusKiB("VmRSS");
    const auto heap0 = mallinfo2().uordblks;
    const long long blocks0 = gLiveBlocks, bytes0 = gLiveBytes;
    for (int i = 0; i < 1000; ++i) change();
    const long long blocks = gLiveBlocks - blocks0, bytes = gLiveBytes - bytes0;
    malloc_trim(0);
    const long rss1 = statusKiB("VmRSS");
    const auto heap1 = mallinfo2().uordblks;
    char b[64];
    std::snprintf(b, sizeof b, "%+lld (%+lld bytes)", blocks, bytes);
    row("live C++ allocations, after - before", b, "0", blocks <= 0);
    // malloc's own count moves by a few chunks with what its caches happen to hold.
    std::snprintf(b, sizeof b, "%+lld bytes", static_cast<long long>(heap1) - static_cast<long long>(heap0));
    note("  heap in use (mallinfo2), after - before", b);
    std::snprintf(b, sizeof b, "%+ld KiB", rss1 - rss0);
    note("  resident set (VmRSS), after - before", b);
    std::snprintf(b, sizeof b, "%zu / %zu / %zu / %zu", rt.liveScenes.size(), rt.timers.size(), rt.transitions.size(),
                  rt.frameJobs.size());
    note("  live scenes / timers / transitions / frame jobs", b);
}

}  // namespace

int main(int argc, char** argv) {
    std::set<std::string> only(argv + 1, argv + argc);
    auto wanted = [&](const char* name) { return only.empty() || only.contains(name); };
    std::printf("Engine speed on %ld CPUs, %s; SDL %d.%d.%d\n\n", sysconf(_SC_NPROCESSORS_ONLN), cpuModel().c_str(),
                SDL_MAJOR_VERSION, SDL_MINOR_VERSION, SDL_PATCHLEVEL);
#ifdef TALVEX_BENCH_DEMO
    const std::string demo = TALVEX_BENCH_DEMO;
#else
    const std::string demo;
#endif
#ifdef TALVEX_BENCH_GAME
    const std::string game = TALVEX_BENCH_GAME;
#else
    const std::string game;
#endif
    // Start-up first: it must find the fonts closed, as a fresh start does.
    if (wanted("startup")) startUp(demo, game);
    const bench::ArtFolder art;
    if (wanted("headless")) headlessRun(art.path());
    if (wanted("frame")) frameCost(art.path());
    if (wanted("draw")) compositorCost();
    if (wanted("present")) presentedFrame();
    if (wanted("title")) titleIdle(game);
    if (wanted("store")) storeSave();
    if (wanted("memory")) memory(art.path());
    std::printf("\n%s\n", bench::allWithin() ? "Every figure held to a limit is within it (peers are not held)."
                                             : "Some figure MISSED its limit.");
    return bench::allWithin() ? 0 : 1;
}
