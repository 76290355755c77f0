// What players get, measured on this machine: the whole game played headless
// with its store on disk, start-up to the first drawn frame (headless and in
// a window), the title screen's idle cost in a window against a raw-SDL
// program, and memory with an art pack of the sizes the game shows (written
// at start, removed at the end), and memory of the title with art of the
// largest size a picture may have, and in the largest window taken. Exits 1
// when a goal is missed.
//   game_speed                     everything
//   game_speed play idle ...       only those (startup memory largeart play idle)
// Without a display it starts Xvfb (Debian's package "xvfb") for the window
// figures; without Xvfb they are left out.

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app_internal.h"
#include "compositor.h"
#include "engine/scene.h"
#include "engine/testing.h"
#include "shell/talvexgame.h"
#include "workloads.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using bench::statsOf;
using bench::wallMs;

using bench::note;
using bench::peer;
using bench::row;
using bench::statusKiB;

template <class... A>
std::string fmt(const char* f, A... a) {
    char b[128];
    std::snprintf(b, sizeof b, f, a...);
    return b;
}

std::unique_ptr<engine::Game> makeGame() { return std::make_unique<game::TalvexGame>(); }

// The longest playthroughs, chained: together they play the game from the
// hangar to the credits.
const char* const kPlaythroughs[] = {
    "tests/ship/aft/aftsection_playthrough.script", "tests/ship/mid/midcrew_playthrough.script",
    "tests/ship/fore/playthrough.script",          "tests/planet/planet_playthrough.script",
};

std::vector<std::string> linesOf(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

struct Played {
    double virtualMs = 0, wallMs = 0, cpuMs = 0;
    std::size_t lines = 0;
    std::string failure;  // empty when every script passed
};

// Plays every script on a fresh store in `storeBase`; `afterLine` sees the
// stage after each line (untimed only when it is empty).
// With `synced`, every save syncs as the game with a window does.
Played playChain(const fs::path& storeBase, const fs::path& assets,
                 const std::function<void(engine::detail::Runtime&)>& afterLine = {}, bool synced = false) {
    Played out;
    for (const char* script : kPlaythroughs) {
        const fs::path file = fs::path(TALVEX_SOURCE_DIR) / script;
        if (!fs::exists(file)) continue;
        const auto lines = linesOf(file);
        bench::TempFolder store("talvex-bench-play", storeBase);
        // A script that starts from a prepared save names it on its first line.
        if (!lines.empty() && lines[0].rfind("#store ", 0) == 0)
            fs::copy_file(file.parent_path() / lines[0].substr(7), store.path() / "settings.json");
        const double t0 = wallMs(), c0 = bench::cpuMs();
        engine::testing::ScriptPlayer player(engine::testing::Options{store.path(), assets, 1}, makeGame);
        long long last = engine::frameCount();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The game's store, also after a restart made a new one.
            if (synced) engine::openStore("settings").setDurable(true);
            std::string why;
            if (!player.run(lines[i], why)) {
                out.failure = std::string(script) + ":" + std::to_string(i + 1) + ": " + why;
                return out;
            }
            const long long now = engine::frameCount();
            out.virtualMs += static_cast<double>(now >= last ? now - last : now) * 1000.0 / engine::kFramesPerSecond;
            last = now;
            if (afterLine) afterLine(engine::detail::Runtime::get());
        }
        out.wallMs += wallMs() - t0;
        out.cpuMs += bench::cpuMs() - c0;
        out.lines += lines.size();
    }
    return out;
}

// ------------------------------------------------------------------ processes

pid_t spawn(const std::vector<std::string>& args, bool quiet = true) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Wall ms of one run from spawn to a clean exit, or negative.
double timeRun(const std::vector<std::string>& args) {
    const double t0 = wallMs();
    const pid_t pid = spawn(args);
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return wallMs() - t0;
}

// Median of 20 runs, or negative when one failed.
double medianRun(const std::vector<std::string>& args) {
    std::vector<double> runs;
    for (int i = 0; i < 20; ++i) {
        const double t = timeRun(args);
        if (t < 0) return -1;
        runs.push_back(t);
    }
    return statsOf(runs).median;
}

// CPU ticks (user + system) a process has used so far.
long long cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::vector<std::string> fields;
    std::string f;
    for (char ch : stat.substr(close + 2) + " ") {
        if (ch == ' ') {
            fields.push_back(f);
            f.clear();
        } else {
            f += ch;
        }
    }
    // After the name: state is field 3, utime 14 and stime 15 of the whole line.
    if (fields.size() < 13) return -1;
    return std::atoll(fields[11].c_str()) + std::atoll(fields[12].c_str());
}

// Share of one core a program uses while it shows its first screen, sampled
// over `seconds` after it settled.
double idleShare(const std::vector<std::string>& args, double seconds) {
    const pid_t pid = spawn(args);
    if (pid < 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const long long c0 = cpuTicks(pid);
    const double t0 = wallMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
    const long long c1 = cpuTicks(pid);
    const double wall = wallMs() - t0;
    // A program that already quit (no window, say) took no time, which is no figure.
    int status = 0;
    const bool running = waitpid(pid, &status, WNOHANG) == 0;
    kill(pid, SIGTERM);
    if (running) waitpid(pid, &status, 0);
    if (!running || c0 < 0 || c1 < 0) return -1;
    return static_cast<double>(c1 - c0) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK)) / wall * 100;
}

using Display = bench::VirtualDisplay;

// An environment variable set for the programs started while it lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A display no other program uses resets itself each time its last client
// leaves, and the next program to start waits for that; a desktop never
// does. A connection of our own keeps it from resetting between the runs.
class HeldDisplay {
public:
    HeldDisplay() : held_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~HeldDisplay() {
        if (held_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    HeldDisplay(const HeldDisplay&) = delete;
    HeldDisplay& operator=(const HeldDisplay&) = delete;
    bool held() const { return held_; }

private:
    bool held_;
};

std::string sibling(const char* name) { return (fs::read_symlink("/proc/self/exe").parent_path() / name).string(); }

// ------------------------------------------------------------------ parts

void startUp(const std::string& game, Display& display) {
    std::printf("Start-up to the first drawn frame, without art (goals: 100 ms headless, 150 ms in a window)\n");
    bench::TempFolder store("talvex-bench-startup", "/var/tmp");
    {
        // First in the process: the font lookup is paid here, as a real start pays it.
        const double t0 = wallMs();
        engine::detail::Runtime::Options o;
        o.headless = true;
        o.storeDir = store.path() / "in-process";
        o.assetsDir = store.path() / "no-art";
        o.device.platform = o.device.model = "Linux";
        o.device.languages = {"en"};
        engine::detail::Session session(o, makeGame);
        session.runtime->step();
        // Drawn as the game draws a screenshot or a window without a GPU.
        bench::CompositorScreen screen;
        screen.drawStage(*session.runtime);
        const double t = wallMs() - t0;
        row("headless, in process: game, first frame drawn", fmt("%.1f ms", t), "<= 100 ms", t <= 100);
    }
    const fs::path shot = store.path() / "first.png", script = store.path() / "first.script";
    std::ofstream(script) << "screenshot " << shot.string() << "\n";
    const std::string dir = (store.path() / "game").string();
    const double headless = medianRun({game, "--headless", "--store", dir, "--script", script.string()});
    note("talvex --headless, a screenshot, start to exit", headless < 0 ? "failed" : fmt("%.1f ms", headless));
    if (!display.ok()) {
        note("in a window", "no display and no Xvfb: left out");
        return;
    }
    const double window = medianRun({game, "--frames", "1", "--store", dir});
    row("talvex in a window, start to first frame drawn and exit", window < 0 ? "failed" : fmt("%.1f ms", window),
        "<= 150 ms", window >= 0 && window <= 150);
    const double raw = medianRun({sibling("rawsdl_title"), "--frames", "1"});
    note("  raw-SDL title, the same", raw < 0 ? "failed" : fmt("%.1f ms", raw));
    {
        // Without a graphics processor a careful SDL program asks for the software
        // renderer, and for a window surface that is no OpenGL texture.
        ScopedEnv renderer("SDL_RENDER_DRIVER", "software"), surface("SDL_FRAMEBUFFER_ACCELERATION", "0");
        const double soft = medianRun({sibling("rawsdl_title"), "--frames", "1"});
        note("  raw-SDL title, SDL's software renderer", soft < 0 ? "failed" : fmt("%.1f ms", soft));
    }
    if (HeldDisplay display; display.held()) {
        const double held = medianRun({game, "--frames", "1", "--store", dir});
        note("  talvex, the display kept from resetting between runs", held < 0 ? "failed" : fmt("%.1f ms", held));
        const double rawHeld = medianRun({sibling("rawsdl_title"), "--frames", "1"});
        note("  raw-SDL title, the same", rawHeld < 0 ? "failed" : fmt("%.1f ms", rawHeld));
    }
}

void idle(const std::string& game, Display& display) {
    std::printf("Idle cost of the title screen in a window (goal: 5 %% of one core)\n");
    if (!display.ok()) {
        note("in a window", "no display and no Xvfb: left out");
        return;
    }
    bench::TempFolder store("talvex-bench-idle", "/var/tmp");
    const double game1 = idleShare({game, "--store", store.path().string()}, 5);
    row("talvex title screen, CPU of one core", game1 < 0 ? "failed" : fmt("%.1f %%", game1), "<= 5 %",
        game1 >= 0 && game1 <= 5);
    const double raw = idleShare({sibling("rawsdl_title")}, 5);
    note("  raw-SDL title, the same", raw < 0 ? "failed" : fmt("%.1f %%", raw));
    if (const char* r = std::getenv("SDL_RENDER_DRIVER")) note("  SDL_RENDER_DRIVER", r);
}

void play() {
    std::printf("The game played headless, store on disk (goal: 5000x real time)\n");
    std::vector<double> ratios, cpuRatios, syncedRatios;
    Played last;
    for (int i = 0; i < 3; ++i) {
        last = playChain("/var/tmp", {});
        const Played synced = playChain("/var/tmp", {}, {}, true);
        if (!last.failure.empty() || !synced.failure.empty()) {
            row("virtual ms / wall ms", "failed: " + last.failure + synced.failure, ">= 5000x", false);
            return;
        }
        ratios.push_back(last.virtualMs / last.wallMs);
        cpuRatios.push_back(last.virtualMs / last.cpuMs);
        syncedRatios.push_back(synced.virtualMs / synced.wallMs);
    }
    const double median = statsOf(ratios).median;
    row("virtual ms played / wall ms (median of 3)", fmt("%.0fx", median), ">= 5000x", median >= 5000);
    note("  virtual ms played / CPU ms", fmt("%.0fx", statsOf(cpuRatios).median));
    note("  the same with every save synced, / wall ms", fmt("%.0fx", statsOf(syncedRatios).median));
    note("  lines played, virtual time", fmt("%zu, %.0f s", last.lines, last.virtualMs / 1000));
}

// Every picture and mask the game shows, at the largest size it is shown,
// drawn at two pixels a point (the 960 x 640 window) into `dir`.
// Masks are white, so that they let touches through as a missing mask does.
std::size_t writeArtPack(const fs::path& dir, const std::map<std::string, std::pair<float, float>>& sizes,
                         const std::set<std::string>& masks) {
    std::size_t bytes = 0;
    int i = 0;
    for (const auto& [file, size] : sizes) {
        const int w = std::clamp(static_cast<int>(size.first * 2 + 0.5f), 1, 4096);
        const int h = std::clamp(static_cast<int>(size.second * 2 + 0.5f), 1, 4096);
        bench::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!s) continue;
        const bool mask = masks.contains(file);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < w; ++x)
                row[x] = mask ? 0xffffffffu
                              : 0xff000000u | (static_cast<Uint32>((x + i) & 255) << 16) |
                                    (static_cast<Uint32>(y & 255) << 8) | static_cast<Uint32>(i * 37 & 255);
        }
        fs::create_directories((dir / file).parent_path());
        if (IMG_SavePNG(s.get(), (dir / file).string().c_str()) == 0) bytes += static_cast<std::size_t>(w) * h * 4;
        ++i;
    }
    return bytes;
}

void collectShown(const engine::detail::Node& n, std::map<std::string, std::pair<float, float>>& sizes,
                  std::set<std::string>& masks) {
    auto grow = [&](const std::string& file, float w, float h) {
        if (file.empty()) return;
        auto& s = sizes[file];
        s.first = std::max(s.first, std::abs(w));
        s.second = std::max(s.second, std::abs(h));
    };
    if (n.kind == engine::detail::NodeKind::Image) grow(n.file, n.w, n.h);
    if (n.mask) {
        grow(n.mask->file, n.mask->w, n.mask->h);
        masks.insert(n.mask->file);
    }
    for (const auto& c : n.children) collectShown(*c, sizes, masks);
}

// Scenes "benchroom0" to "benchroom999", each a full-screen picture of its own.
constexpr int kDistinctRooms = 1000;
struct RoomScene : engine::Scene {
    int i;
    explicit RoomScene(int n) : i(n) {}
    void create(engine::Object view) override {
        engine::newImage(view, "images/benchroom" + std::to_string(i) + ".png", 480, 320).setPosition(240, 160);
    }
};

void memory() {
    std::printf("Memory with art of the sizes the game shows (goals: peak 150 MiB, flat over 1000 scene changes)\n");
    bench::TempFolder art("talvex-bench-artpack", "/var/tmp");
    std::map<std::string, std::pair<float, float>> sizes;
    std::set<std::string> masks;
    const Played survey =
        playChain("/var/tmp", {}, [&](engine::detail::Runtime& rt) { collectShown(*rt.stage, sizes, masks); });
    if (!survey.failure.empty()) {
        row("peak resident set over the game", "failed: " + survey.failure, "<= 150 MiB", false);
        return;
    }
    const std::size_t packBytes = writeArtPack(art.path(), sizes, masks);
    note("art pack: pictures, decoded size", fmt("%zu, %.0f MiB", sizes.size(), packBytes / 1048576.0));

    malloc_trim(0);
    const long before = statusKiB("VmRSS");
    {
        // Every line of the game drawn, as a window without a GPU draws it.
        bench::CompositorScreen screen;
        const Played withArt = playChain("/var/tmp", art.path(), [&](engine::detail::Runtime& rt) { screen.drawStage(rt); });
        if (!withArt.failure.empty()) {
            row("peak resident set over the game", "failed: " + withArt.failure, "<= 150 MiB", false);
            return;
        }
    }
    const long peak = statusKiB("VmHWM");
    row("peak resident set over the game, every line drawn", fmt("%.1f MiB", peak / 1024.0), "<= 150 MiB",
        peak <= 150 * 1024);
    note("  resident before the game", fmt("%.1f MiB", before / 1024.0));

    // A thousand rooms, each with a full-screen picture no other shows.
    for (int i = 0; i < kDistinctRooms; ++i) {
        bench::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_FillRect(s.get(), nullptr, 0xff000000u | static_cast<Uint32>(i * 2654435761u & 0xffffff));
        IMG_SavePNG(s.get(), (art.path() / ("images/benchroom" + std::to_string(i) + ".png")).string().c_str());
    }
    engine::testing::HeadlessEngine eng(engine::testing::Options{{}, art.path(), 1});
    for (int i = 0; i < kDistinctRooms; ++i)
        engine::registerScene("benchroom" + std::to_string(i), [i] { return std::make_unique<RoomScene>(i); });
    bench::CompositorScreen screen;
    auto visit = [&](int i) {
        engine::gotoScene("benchroom" + std::to_string(i));
        eng.frames(1);
        screen.drawStage(engine::detail::Runtime::get());
    };
    for (int i = 0; i < 100; ++i) visit(i);
    malloc_trim(0);
    const long rss0 = statusKiB("VmRSS");
    for (int i = 100; i < kDistinctRooms + 100; ++i) visit(i % kDistinctRooms);
    malloc_trim(0);
    const long rss1 = statusKiB("VmRSS");
    row("1000 scene changes, distinct art: resident after - before", fmt("%+.1f MiB", (rss1 - rss0) / 1024.0),
        "<= +1 MiB", rss1 - rss0 <= 1024);
    note("  peak resident set of the whole run", fmt("%.1f MiB", statusKiB("VmHWM") / 1024.0));
}

// ------------------------------------------------------------------ large art

// Every picture of the title at the largest size art may have: 4096 x 4096
// pixels of one colour, a few kB as a file, 64 MiB decoded.
constexpr int kLargestArt = 4096;
constexpr Uint8 kLargeArtColour[3] = {200, 80, 40};
constexpr const char* kLargestWindow = "5120x5120";  // the most --window takes

// The art files the title shows (with the inventory's chrome), 136 when written.
std::vector<std::string> titleArt() {
    bench::TempFolder store("talvex-bench-titleart", "/var/tmp");
    engine::testing::ScriptPlayer player(engine::testing::Options{store.path(), {}, 1}, makeGame);
    std::string why;
    std::map<std::string, std::pair<float, float>> sizes;
    std::set<std::string> masks;
    if (player.run("goto title", why) && player.run("wait 1000", why))
        collectShown(*engine::detail::Runtime::get().stage, sizes, masks);
    std::vector<std::string> files;
    for (const auto& [file, size] : sizes) files.push_back(file);
    return files;
}

bool writeLargeArt(const fs::path& dir, const std::vector<std::string>& files) {
    if (files.empty()) return false;
    bench::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, kLargestArt, kLargestArt, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s) return false;
    SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, kLargeArtColour[0], kLargeArtColour[1], kLargeArtColour[2]));
    const fs::path first = dir / files.front();
    fs::create_directories(first.parent_path());
    if (IMG_SavePNG(s.get(), first.string().c_str()) != 0) return false;
    for (std::size_t i = 1; i < files.size(); ++i) {
        fs::create_directories((dir / files[i]).parent_path());
        fs::copy_file(first, dir / files[i], fs::copy_options::overwrite_existing);
    }
    return true;
}

bool showsLargeArt(const Uint8 (&rgb)[3]) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(rgb[i] - kLargeArtColour[i]) > 3) return false;
    return true;
}

// A program run to its end: its exit status (or -1) and its peak resident set.
struct Measured {
    int status = -1;
    long peakKiB = 0;
};

// The child behind runMeasured: runs the program, and writes its status and
// peak to `report`. A program started straight from this process would count
// this one's peak as its own (the kernel keeps the larger of the two memories
// a start replaces), so it is started from a small process of its own.
int measureChild(const std::string& report, std::vector<std::string> args) {
    const pid_t pid = spawn(args);
    int status = 0;
    rusage usage{};
    Measured m;
    if (pid >= 0 && wait4(pid, &status, 0, &usage) == pid) {
        m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        m.peakKiB = usage.ru_maxrss;
    }
    std::ofstream(report) << m.status << " " << m.peakKiB << "\n";
    return 0;
}

Measured runMeasured(const fs::path& report, const std::vector<std::string>& args) {
    std::vector<std::string> all{sibling("game_speed"), "--peak", report.string()};
    all.insert(all.end(), args.begin(), args.end());
    Measured m;
    if (timeRun(all) < 0) return m;
    std::ifstream(report) >> m.status >> m.peakKiB;
    return m;
}

std::string mib(long kib) { return fmt("%.0f MiB", kib / 1024.0); }

// A headless screenshot of the title with the large art (or, with `art`
// empty, none: placeholders), at `window`: its peak memory, and whether the
// art is what it shows.
void largeArtHeadless(const char* what, const std::string& game, const fs::path& art, const char* window, long limitMiB) {
    bench::TempFolder store("talvex-bench-largeart", "/var/tmp");
    const fs::path shot = store.path() / "title.png", script = store.path() / "title.script";
    std::ofstream(script) << "goto title\nwait 1000\nscreenshot " << shot.string() << "\n";
    const fs::path assets = art.empty() ? store.path() : art;
    const Measured m = runMeasured(store.path() / "peak.txt", {game, "--headless", "--window", window, "--store", (store.path() / "game").string(),
                                    "--assets", assets.string(), "--script", script.string()});
    bool drawn = art.empty();
    if (bench::SurfacePtr loaded{IMG_Load(shot.string().c_str())}) {
        if (bench::SurfacePtr s{SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0)}) {
            const Uint32 px = static_cast<const Uint32*>(s->pixels)[(s->h / 2) * (s->pitch / 4) + s->w / 2];
            const Uint8 rgb[3] = {static_cast<Uint8>(px >> 16), static_cast<Uint8>(px >> 8), static_cast<Uint8>(px)};
            drawn = drawn || showsLargeArt(rgb);
        }
    }
    const bool ok = m.status == 0 && drawn;
    row(what, ok ? mib(m.peakKiB) : m.status != 0 ? "failed: the game did not finish" : "failed: not drawn with its art",
        fmt("<= %ld MiB", limitMiB), ok && m.peakKiB <= limitMiB * 1024);
}

void largeArtWindow(const char* what, const fs::path& art, const char* window, const char* drawer, long limitMiB) {
    bench::TempFolder store("talvex-bench-largeart", "/var/tmp");
    const fs::path assets = art.empty() ? store.path() : art;
    const Measured m = runMeasured(store.path() / "peak.txt", {sibling("game_speed"), "--title-window", window, drawer,
                                                               assets.string(), (store.path() / "game").string()});
    const bool ok = m.status == 0 || (art.empty() && m.status == 3);
    const std::string measured = ok ? mib(m.peakKiB) : m.status == 3 ? "failed: not drawn with its art" : "failed: no window";
    // SDL's software renderer is never what the game draws with: its figure is told, not held.
    if (std::string(drawer) == "renderer")
        peer(what, measured, fmt("<= %ld MiB", limitMiB), ok && m.peakKiB <= limitMiB * 1024);
    else
        row(what, measured, fmt("<= %ld MiB", limitMiB), ok && m.peakKiB <= limitMiB * 1024);
}

void largeArt(const std::string& game, Display& display) {
    std::printf("The title with every picture 4096 x 4096 (goals: peak 512 MiB; 600 MiB in the largest window, 5120 x 5120)\n");
    const std::vector<std::string> files = titleArt();
    bench::TempFolder art("talvex-bench-largeart", "/var/tmp");
    if (!writeLargeArt(art.path(), files)) {
        row("title with 4096 x 4096 art", "failed: no art written", "<= 512 MiB", false);
        return;
    }
    note("pictures of the title, each 4096 x 4096", fmt("%zu", files.size()));
    largeArtHeadless("peak, headless, a screenshot at 960 x 640", game, art.path(), "960x640", 512);
    largeArtHeadless("peak, headless, a screenshot at 5120 x 5120", game, art.path(), kLargestWindow, 600);
    largeArtHeadless("  the same without art (placeholders)", game, {}, kLargestWindow, 600);
    if (!display.ok()) {
        note("in a window", "no display and no Xvfb: left out");
        return;
    }
    largeArtWindow("peak, a 960 x 640 window, the compositor", art.path(), "960x640", "compositor", 512);
    largeArtWindow("peak, a 960 x 640 window, SDL's software renderer", art.path(), "960x640", "renderer", 512);
    largeArtWindow("peak, a 5120 x 5120 window, the compositor", art.path(), kLargestWindow, "compositor", 600);
    largeArtWindow("peak, a 5120 x 5120 window, SDL's software renderer", art.path(), kLargestWindow, "renderer", 600);
    largeArtWindow("  the same without art (placeholders)", {}, kLargestWindow, "compositor", 600);
}

// The child that largeArtWindow measures: the title in a window of `size`,
// 60 frames drawn as a window without a graphics processor draws them (the
// compositor into the window's surface) or through SDL's software renderer.
// Exits 0 when the art shows, 3 when it does not, 2 without a window.
int titleWindow(const std::string& size, const std::string& drawer, const fs::path& art, const fs::path& store) {
    int w = 0, h = 0;
    if (std::sscanf(size.c_str(), "%dx%d", &w, &h) != 2) return 2;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
    int status = 2;
    {
        engine::testing::ScriptPlayer player(engine::testing::Options{store, art, 1}, makeGame);
        std::string why;
        if (!player.run("goto title", why)) return 2;
        auto& rt = engine::detail::Runtime::get();
        SDL_Window* window = SDL_CreateWindow("title", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, 0);
        SDL_Renderer* renderer = window && drawer == "renderer" ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        SDL_Surface* surface = window && !renderer ? SDL_GetWindowSurface(window) : nullptr;
        const bool direct = surface && (surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                                        surface->format->format == SDL_PIXELFORMAT_RGB888);
        if (renderer || direct) {
            Uint8 rgb[3] = {};
            for (int i = 0; i < 60; ++i) {
                player.run("wait 17", why);
                if (renderer) {
                    int ow = 0, oh = 0;
                    SDL_GetRendererOutputSize(renderer, &ow, &oh);
                    engine::detail::renderFrame(renderer, rt, engine::detail::Viewport::fit(ow, oh));
                    Uint32 px = 0;
                    const SDL_Rect middle{ow / 2, oh / 2, 1, 1};
                    SDL_RenderReadPixels(renderer, &middle, SDL_PIXELFORMAT_ARGB8888, &px, 4);
                    rgb[0] = static_cast<Uint8>(px >> 16), rgb[1] = static_cast<Uint8>(px >> 8), rgb[2] = static_cast<Uint8>(px);
                    SDL_RenderPresent(renderer);
                } else {
                    SDL_LockSurface(surface);
                    engine::detail::Canvas canvas = engine::detail::Canvas::of(surface);
                    engine::detail::composeFrame(canvas, window, rt, engine::detail::Viewport::fit(surface->w, surface->h));
                    SDL_GetRGB(canvas.row(surface->h / 2)[surface->w / 2], surface->format, &rgb[0], &rgb[1], &rgb[2]);
                    SDL_UnlockSurface(surface);
                    SDL_UpdateWindowSurface(window);
                }
                SDL_Event ev;
                while (SDL_PollEvent(&ev)) {
                }
            }
            status = showsLargeArt(rgb) ? 0 : 3;
        }
        engine::detail::dropRendererCache(renderer ? static_cast<const void*>(renderer) : window);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
    SDL_Quit();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "--title-window") return titleWindow(argv[2], argv[3], argv[4], argv[5]);
    if (argc > 3 && std::string(argv[1]) == "--peak") return measureChild(argv[2], {argv + 3, argv + argc});
    std::set<std::string> only(argv + 1, argv + argc);
    auto wanted = [&](const char* name) { return only.empty() || only.contains(name); };
    std::printf("The game's speed on %ld CPUs; SDL %d.%d.%d\n\n", sysconf(_SC_NPROCESSORS_ONLN), SDL_MAJOR_VERSION,
                SDL_MINOR_VERSION, SDL_PATCHLEVEL);
    const std::string game = TALVEX_BENCH_GAME;
    std::optional<Display> windows;
    if (wanted("startup") || wanted("idle") || wanted("largeart")) windows.emplace();
    if (windows && windows->ownXvfb()) std::printf("(windows on an Xvfb of our own, DISPLAY=%s)\n\n", std::getenv("DISPLAY"));
    // Start-up first, so the fonts are found closed; memory next, before the others grow the process.
    if (wanted("startup")) startUp(game, *windows);
    if (wanted("memory")) memory();
    if (wanted("largeart")) largeArt(game, *windows);
    if (wanted("play")) play();
    if (wanted("idle")) idle(game, *windows);
    std::printf("\n%s\n", bench::allWithin() ? "Every figure is within its goal." : "Some figure MISSED its goal.");
    return bench::allWithin() ? 0 : 1;
}
