// The application: command line, the window loop, device information and
// the small services (store, web addresses, random numbers) of the engine.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "app_internal.h"
#include "audio_internal.h"
#include "compositor.h"
#include "endwatch.h"
#include "runtime.h"

namespace engine {

using detail::Runtime;

const DeviceInfo& device() { return Runtime::get().opts.device; }

void onSystemEvent(std::function<void(SystemEvent)> fn) { Runtime::get().systemListener = std::move(fn); }

void openUrl(std::string_view url) {
    auto& rt = Runtime::get();
    rt.openedUrls.emplace_back(url);
    if (!rt.opts.headless) {
        // Only https addresses that the game itself holds are ever opened.
        if (url.substr(0, 8) != "https://") {
            detail::log("refusing to open a non-https address");
            return;
        }
        if (SDL_OpenURL(std::string(url).c_str()) != 0) detail::log(std::string("cannot open address: ") + SDL_GetError());
    }
}

std::uint32_t randomInt(std::uint32_t lo, std::uint32_t hi) {
    if (hi <= lo) return lo;
    std::uniform_int_distribution<std::uint32_t> d(lo, hi);
    return d(Runtime::get().rng);
}

double randomUnit() {
    std::uniform_real_distribution<double> d(0.0, 1.0);
    return d(Runtime::get().rng);
}

Store& openStore(std::string_view name) {
    auto& rt = Runtime::get();
    auto it = rt.stores.find(name);
    if (it == rt.stores.end()) {
        it = rt.stores.emplace(std::string(name), std::make_unique<Store>(Store::open(rt.opts.storeDir, name))).first;
        // The syncs guard only against power loss; the headless driver replays
        // thousands of saves a second and a killed run still leaves a whole file.
        if (rt.opts.headless) it->second->setDurable(false);
        if (rt.opts.folderLock) it->second->holdFolderWith(rt.opts.folderLock);
    }
    return *it->second;
}

std::filesystem::path assetPath(std::string_view file) {
    const std::filesystem::path rel(file);
    // Art names come from the game's own tables; refuse anything that would
    // step outside the art folder all the same.
    if (rel.is_absolute()) return {};
    for (const auto& part : rel)
        if (part == "..") return {};
    return Runtime::get().opts.assetsDir / rel;
}

bool headless() { return Runtime::get().opts.headless; }

namespace detail {

namespace {

const char* kHelp =
    "Usage: %s [options]\n"
    "  --headless            run without a window or audio device, on a virtual clock\n"
    "  --script FILE         (headless) commands to run; standard input when absent or -\n"
    "  --store DIR           folder of the saved game, made if missing; a file or an empty\n"
    "                        name is refused (default: the per-user data folder)\n"
    "  --assets DIR          folder holding images/ and sounds/\n"
    "  --seed N              seed of the random numbers (default 1)\n"
    "  --platform NAME       report this platform name to the game\n"
    "  --model NAME          report this device model (e.g. iPhone5,1)\n"
    "  --pixel-height N      report this screen height in pixels (e.g. 1136)\n"
    "  --language LIST       preferred languages, best first (e.g. ko or de,en)\n"
    "  --window WxH          window size in points, each side at most 5120 (default 960x640)\n"
    "  --frames N            quit after drawing N frames (for timing start-up)\n"
    "  --help                show this help\n"
    "  --version             show the version\n";

std::vector<std::string> splitList(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char ch : s + ",") {
        if (ch == ',') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    return out;
}

std::string twoLetters(const char* lang) {
    std::string s;
    for (int i = 0; lang[i] && i < 2; ++i) s += static_cast<char>(std::tolower(static_cast<unsigned char>(lang[i])));
    return s;
}

std::filesystem::path defaultAssets(const AppInfo& info) {
    std::vector<std::filesystem::path> tries;
    if (char* base = SDL_GetBasePath()) {
        tries.emplace_back(base);
        tries.emplace_back(std::filesystem::path(base).parent_path().parent_path());
        SDL_free(base);
    }
    for (const auto& f : info.assetFolders) tries.push_back(f);
    std::error_code ec;
    for (const auto& t : tries)
        if (std::filesystem::is_directory(t / "images", ec) || std::filesystem::is_directory(t / "sounds", ec)) return t;
    return tries.empty() ? std::filesystem::current_path(ec) : tries.back();
}

// Where SDL builds the per-user folder from the environment (XDG_DATA_HOME,
// else HOME), an unset, empty or relative value would put the saved game in
// whatever folder the game was started from, or under the root: refused.
std::string userFolderProblem() {
#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__)
    auto unusable = [](const char* name, const char* value) -> std::string {
        if (!value) return std::string(name) + " is not set";
        if (!*value) return std::string(name) + " is empty";
        if (*value != '/') return std::string(name) + " is not an absolute path (" + value + ")";
        return {};
    };
    if (const char* data = std::getenv("XDG_DATA_HOME")) return unusable("XDG_DATA_HOME", data);
    return unusable("HOME", std::getenv("HOME"));
#else
    return {};
#endif
}

// What makes a folder named with --store unusable, or "": it must be a
// folder, made here where it is missing. A folder that exists but cannot be
// written is no reason to refuse: the game plays and says where saves fail.
std::string storeFolderProblem(const std::filesystem::path& dir) {
    if (dir.empty()) return "an empty name is no folder";
    std::error_code made;
    std::filesystem::create_directories(dir, made);
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return {};
    if (std::filesystem::exists(dir, ec)) return "it is not a folder";
    return "cannot make the folder: " + made.message();
}

}  // namespace

std::optional<long long> wholeNumber(std::string_view text, long long lo, long long hi) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    // Eighteen digits always fit a long long; longer is out of any range we take.
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    for (char ch : digits)
        if (ch < '0' || ch > '9') return std::nullopt;
    long long v = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (text.front() == '-') v = -v;
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

std::optional<CommandLine> parseCommandLine(int argc, char** argv, const AppInfo& info, int& exitCode) {
    CommandLine cl;
    auto& o = cl.options;
    std::optional<std::string> platform, model, language;
    std::optional<std::filesystem::path> store;
    std::optional<int> pixelHeight;
    auto refuse = [&](const std::string& line) -> std::optional<CommandLine> {
        std::fprintf(stderr, "%s (see --help)\n", line.c_str());
        exitCode = 2;
        return std::nullopt;
    };
    // The options that take a value: each reads it and says what is wrong with it, or "".
    using Reader = std::function<std::string(const std::string&)>;
    const std::pair<const char*, Reader> valued[] = {
        {"--script", [&](const std::string& v) { cl.script = v; return std::string(); }},
        {"--store", [&](const std::string& v) { store = v; return std::string(); }},
        {"--assets", [&](const std::string& v) { o.assetsDir = v; return std::string(); }},
        {"--seed",
         [&](const std::string& v) {
             const auto n = wholeNumber(v, 0, 4294967295LL);
             if (!n) return std::string("a whole number from 0 to 4294967295");
             o.seed = static_cast<std::uint32_t>(*n);
             return std::string();
         }},
        {"--frames",
         [&](const std::string& v) {
             const auto n = wholeNumber(v, 1, 1000000000);
             if (!n) return std::string("a whole number of frames from 1");
             cl.frames = *n;
             return std::string();
         }},
        {"--platform", [&](const std::string& v) { platform = v; return std::string(); }},
        {"--model", [&](const std::string& v) { model = v; return std::string(); }},
        {"--pixel-height",
         [&](const std::string& v) {
             const auto n = wholeNumber(v, 1, 65535);
             if (!n) return std::string("a whole number of pixels from 1 to 65535");
             pixelHeight = static_cast<int>(*n);
             return std::string();
         }},
        {"--language", [&](const std::string& v) { language = v; return std::string(); }},
        {"--window",
         [&](const std::string& v) {
             // A 5K display's width, and its height turned on its side: at a
             // high pixel density the size is in points, fewer still. Larger
             // windows cost gigabytes and seconds a frame for no screen.
             constexpr long long kLargestSide = 5120;
             const auto x = v.find('x');
             const auto w = wholeNumber(std::string_view(v).substr(0, x), 1, kLargestSide);
             const auto h =
                 x == std::string::npos ? std::nullopt : wholeNumber(std::string_view(v).substr(x + 1), 1, kLargestSide);
             if (!w || !h) return std::string("WIDTHxHEIGHT in points, each from 1 to 5120 (e.g. 960x640)");
             o.windowW = static_cast<int>(*w);
             o.windowH = static_cast<int>(*h);
             return std::string();
         }},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::printf(kHelp, info.name.c_str());
            exitCode = 0;
            return std::nullopt;
        }
        if (a == "--version") {
            std::printf("%s %s\n", info.name.c_str(), info.version.c_str());
            exitCode = 0;
            return std::nullopt;
        }
        if (a == "--headless") {
            o.headless = true;
            continue;
        }
        const auto it = std::find_if(std::begin(valued), std::end(valued), [&](const auto& f) { return a == f.first; });
        if (it == std::end(valued)) return refuse("unknown option: " + a);
        if (i + 1 >= argc) return refuse(a + " needs a value");
        const std::string v = argv[++i];
        const std::string wrong = it->second(v);
        if (!wrong.empty()) return refuse(a + " " + v + ": the value must be " + wrong);
    }
    if (store) {
        // An empty name (a failed "$(mktemp -d)", say) must not fall back on the per-user save, and
        // a file can never hold one: either way the player's progress would be lost.
        const std::string unusable = storeFolderProblem(*store);
        if (!unusable.empty())
            return refuse("--store \"" + store->string() + "\": " + unusable +
                          "; name a folder for the saved game with --store DIR");
        o.storeDir = *store;
    } else {
        const std::string unusable = userFolderProblem();
        if (!unusable.empty())
            return refuse("no per-user folder for the saved game: " + unusable + "; name one with --store DIR");
        char* pref = SDL_GetPrefPath(info.organisation.c_str(), info.name.c_str());
        if (!pref)
            return refuse(std::string("no per-user folder for the saved game: ") + SDL_GetError() +
                          "; name one with --store DIR");
        o.storeDir = pref;
        SDL_free(pref);
    }
    if (o.assetsDir.empty()) {
        o.assetsDir = defaultAssets(info);
    } else if (std::error_code ec; !std::filesystem::is_directory(o.assetsDir, ec)) {
        return refuse("--assets " + o.assetsDir.string() + ": " +
                      (std::filesystem::exists(o.assetsDir, ec) ? "not a folder" : "no such folder"));
    }

    auto& d = o.device;
    d.platform = platform.value_or(SDL_GetPlatform());
    d.model = model.value_or(d.platform);
    d.pixelHeight = o.windowH;
    if (pixelHeight) {
        d.pixelHeight = *pixelHeight;
    } else if (!o.headless) {
        SDL_DisplayMode mode;
        if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0) d.pixelHeight = mode.h;
    }
    if (language) {
        // Given on the command line, the codes reach the game as written.
        for (auto& l : splitList(*language)) d.languages.push_back(l);
    } else if (!o.headless) {
        if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
            for (SDL_Locale* l = locales; l->language; ++l) d.languages.push_back(twoLetters(l->language));
            SDL_free(locales);
        }
    }
    if (d.languages.empty()) d.languages.push_back("en");
    return cl;
}

Session::Session(const Runtime::Options& opts, const std::function<std::unique_ptr<Game>()>& makeGame) {
    runtime = std::make_unique<Runtime>(opts);
    game = makeGame();
    runtime->runAs(0, [&] { game->start(); });
    runtime->collectGarbage();
}

Session::~Session() {
    // The engine goes first, so the scenes' destroy handlers still find the game.
    runtime.reset();
    game.reset();
}

namespace {

int touchIdFor(SDL_FingerID finger) {
    static std::vector<SDL_FingerID> ids;
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == finger) return static_cast<int>(i % 15) + 1;
    ids.push_back(finger);
    if (ids.size() > 64) ids.erase(ids.begin());
    return static_cast<int>((ids.size() - 1) % 15) + 1;
}

constexpr const char* kTryHeadless = "; to play without a window, run with --headless";

// Finding no display, SDL falls back to a video driver that shows nothing;
// only a run that names such a driver itself (SDL_VIDEODRIVER) gets one.
bool showsNothing(const char* driver) {
    if (!driver || (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0)) return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return !asked || SDL_strcasecmp(asked, driver) != 0;
}


// True where SDL's renderer draws on a real graphics processor; an OpenGL
// driver that rasterises on the processor (llvmpipe, softpipe) costs more than
// the engine's own compositor, as does SDL's software renderer.
bool drawsOnGpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    const std::string name = info.name;
    if (name == "software" || (info.flags & SDL_RENDERER_SOFTWARE)) return false;
    if (name.rfind("opengl", 0) != 0) return true;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* vendor = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
    if (!vendor) return false;
    const std::string gl = reinterpret_cast<const char*>(vendor);
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (gl.find(cpu) != std::string::npos) return false;
    return true;
}

// The window drawn either by SDL's accelerated renderer or by the engine's
// compositor straight into the window's own surface.
class WindowScreen {
public:
    explicit WindowScreen(SDL_Window* window) : window_(window) {
        // SDL's first working renderer, accelerated ones first, unless SDL_RENDER_DRIVER names one;
        // where the display server shows there is no graphics processor, none is tried.
        if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) || mayDrawOnGpu(window)) {
            renderer_ = SDL_CreateRenderer(window, -1, 0);
            if (renderer_ && drawsOnGpu(renderer_)) return;
            if (renderer_) SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
        // Else SDL would make the window's surface an OpenGL texture, paying for the context after all.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    ~WindowScreen() {
        dropRendererCache(owner());
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (staging_) SDL_FreeSurface(staging_);
    }
    WindowScreen(const WindowScreen&) = delete;
    WindowScreen& operator=(const WindowScreen&) = delete;

    bool ready() { return renderer_ || SDL_GetWindowSurface(window_); }
    const char* error() const { return SDL_GetError(); }
    void outputSize(int& w, int& h) {
        w = h = 0;
        if (renderer_) {
            SDL_GetRendererOutputSize(renderer_, &w, &h);
        } else if (SDL_Surface* s = SDL_GetWindowSurface(window_)) {
            w = s->w;
            h = s->h;
        }
    }
    void draw(Runtime& rt, const Viewport& vp) {
        if (renderer_) {
            renderFrame(renderer_, rt, vp);
            SDL_RenderPresent(renderer_);
            return;
        }
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s) return;
        const bool direct = s->format->format == SDL_PIXELFORMAT_ARGB8888 || s->format->format == SDL_PIXELFORMAT_RGB888;
        SDL_Surface* target = s;
        if (!direct) {
            // A window of another pixel layout gets the picture converted as it is copied in.
            if (!staging_ || staging_->w != s->w || staging_->h != s->h) {
                if (staging_) SDL_FreeSurface(staging_);
                staging_ = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_ARGB8888);
                if (!staging_) return;
            }
            target = staging_;
        }
        if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
        Canvas canvas = Canvas::of(target);
        // A still screen (the title waiting for a tap) costs only the walk through its tree.
        const PixelRect drawn = composeFrame(canvas, owner(), rt, vp, damaged_);
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
        if (drawn.empty()) return;
        damaged_ = false;
        SDL_Rect r{drawn.x0, drawn.y0, drawn.x1 - drawn.x0, drawn.y1 - drawn.y0};
        if (!direct) SDL_BlitSurface(staging_, &r, s, &r);
        SDL_UpdateWindowSurfaceRects(window_, &r, 1);
    }
    // The window's picture was lost (uncovered, resized): the next frame is drawn whole.
    void damaged() { damaged_ = true; }

private:
    const void* owner() const { return renderer_ ? static_cast<const void*>(renderer_) : this; }
    SDL_Window* window_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* staging_ = nullptr;
    bool damaged_ = true;
};

// While SDL looks for a display, what its video drivers' libraries print (a
// Wayland library's complaint about XDG_RUNTIME_DIR, say) is held back: where
// no display is found the game's own message is the only line, and where one
// is found what was held is printed after all.
class HeldStderr {
public:
    HeldStderr() {
        std::fflush(stderr);
        held_ = std::tmpfile();
        saved_ = held_ ? ::dup(STDERR_FILENO) : -1;
        if (saved_ >= 0 && ::dup2(::fileno(held_), STDERR_FILENO) < 0) {
            ::close(saved_);
            saved_ = -1;
        }
    }
    ~HeldStderr() { release(true); }
    HeldStderr(const HeldStderr&) = delete;
    HeldStderr& operator=(const HeldStderr&) = delete;

    void release(bool print) {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
            if (print) {
                std::rewind(held_);
                char buf[4096];
                for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, held_)) > 0;) std::fwrite(buf, 1, n, stderr);
            }
        }
        if (held_) std::fclose(held_);
        held_ = nullptr;
    }

private:
    std::FILE* held_ = nullptr;
    int saved_ = -1;
};

int runWindow(const Runtime::Options& opts, long long quitAfterFrames, const AppInfo& info,
              const std::function<std::unique_ptr<Game>()>& makeGame) {
    EndWatch endWatch;
    {
        HeldStderr held;
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            held.release(false);
            std::fprintf(stderr, "cannot start SDL: %s%s\n", SDL_GetError(), kTryHeadless);
            return 1;
        }
        if (const char* driver = SDL_GetCurrentVideoDriver(); showsNothing(driver)) {
            held.release(false);
            std::fprintf(stderr, "no display to show the window on (SDL found only its \"%s\" video driver)%s\n",
                         driver, kTryHeadless);
            SDL_Quit();
            return 1;
        }
    }
    findFontAhead();
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Window* window = SDL_CreateWindow(info.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opts.windowW,
                                          opts.windowH, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "cannot open a window: %s%s\n", SDL_GetError(), kTryHeadless);
        SDL_Quit();
        return 1;
    }
    auto screen = std::make_unique<WindowScreen>(window);
    if (!screen->ready()) {
        std::fprintf(stderr, "cannot draw into the window: %s\n", screen->error());
        screen.reset();
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    endWatch.watchDisplay(window);

    Runtime::Options o = opts;
    // The audio device and the decoding of sounds wait until the first frame is shown.
    o.holdAudio = true;
    {
        SDL_DisplayMode mode;
        if (o.device.pixelHeight == o.windowH && SDL_GetDesktopDisplayMode(0, &mode) == 0) o.device.pixelHeight = mode.h;
    }
    auto session = std::make_unique<Session>(o, makeGame);
    Runtime& rt = *session->runtime;
    endWatch.attach(&rt);

    const double framePeriod = 1000.0 / kFramesPerSecond;
    // The first frame is due at once: the window shows the game without waiting a frame period.
    auto startTime = std::chrono::steady_clock::now() -
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double, std::milli>(framePeriod));
    bool running = true;
    long long framesDrawn = 0;
    bool mouseDown = false;
    bool suspended = false;
    bool audioReleased = false;
    while (running) {
        SDL_Event ev;
        int ww = 0, wh = 0;
        screen->outputSize(ww, wh);
        const Viewport vp = Viewport::fit(ww, wh);
        int winW = 0, winH = 0;
        SDL_GetWindowSize(window, &winW, &winH);
        const float pixelRatio = winW > 0 ? static_cast<float>(ww) / static_cast<float>(winW) : 1.0f;
        while (SDL_PollEvent(&ev)) {
            TouchEvent t;
            switch (ev.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    if (!suspended) rt.sendSystemEvent(SystemEvent::Suspend);
                    suspended = true;
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    if (suspended) rt.sendSystemEvent(SystemEvent::Resume);
                    suspended = false;
                    break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                        screen->damaged();
                    if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED && !suspended) {
                        suspended = true;
                        rt.sendSystemEvent(SystemEvent::Suspend);
                    } else if ((ev.window.event == SDL_WINDOWEVENT_RESTORED || ev.window.event == SDL_WINDOWEVENT_SHOWN) &&
                               suspended) {
                        suspended = false;
                        rt.sendSystemEvent(SystemEvent::Resume);
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                case SDL_MOUSEMOTION: {
                    if (ev.type == SDL_MOUSEMOTION ? ev.motion.which == SDL_TOUCH_MOUSEID : ev.button.which == SDL_TOUCH_MOUSEID)
                        break;  // the finger events already carry it
                    if (ev.type != SDL_MOUSEMOTION && ev.button.button != SDL_BUTTON_LEFT) break;
                    if (ev.type == SDL_MOUSEMOTION && !mouseDown) break;
                    const float px = static_cast<float>(ev.type == SDL_MOUSEMOTION ? ev.motion.x : ev.button.x) * pixelRatio;
                    const float py = static_cast<float>(ev.type == SDL_MOUSEMOTION ? ev.motion.y : ev.button.y) * pixelRatio;
                    vp.toLogical(px, py, t.x, t.y);
                    t.id = 0;
                    t.phase = ev.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began
                              : ev.type == SDL_MOUSEBUTTONUP ? TouchPhase::Ended
                                                             : TouchPhase::Moved;
                    if (t.phase == TouchPhase::Began) mouseDown = true;
                    if (t.phase == TouchPhase::Ended) mouseDown = false;
                    deliverTouch(rt, t);
                    break;
                }
                case SDL_FINGERDOWN:
                case SDL_FINGERUP:
                case SDL_FINGERMOTION:
                    vp.toLogical(ev.tfinger.x * static_cast<float>(ww), ev.tfinger.y * static_cast<float>(wh), t.x, t.y);
                    t.id = touchIdFor(ev.tfinger.fingerId);
                    t.phase = ev.type == SDL_FINGERDOWN ? TouchPhase::Began
                              : ev.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
                    deliverTouch(rt, t);
                    break;
                default:
                    break;
            }
            if (rt.quitRequested) running = false;
        }
        if (!running || endWatch.ended()) break;

        // Run the display frames that are due on the real clock.
        const double elapsed =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startTime).count();
        const long long dueFrame = static_cast<long long>(elapsed / framePeriod);
        int steps = 0;
        while (rt.frame < dueFrame && steps < 4) {
            rt.step();
            ++steps;
        }
        if (rt.frame < dueFrame) {
            // After a stall, drop the backlog rather than racing through it.
            startTime += std::chrono::milliseconds(static_cast<long long>((dueFrame - rt.frame) * framePeriod));
        }
        // A hidden or minimised window is not drawn; the clock, sound and saves go on.
        const bool unseen = (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
        if (steps > 0 && !unseen) {
            screen->draw(rt, vp);
            if (quitAfterFrames > 0 && ++framesDrawn >= quitAfterFrames) break;
        }
        if (steps > 0 && !audioReleased) {
            releaseAudio(rt);
            audioReleased = true;
        }
        const double next = static_cast<double>(rt.frame + 1) * framePeriod;
        const double now =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startTime).count();
        if (next > now) SDL_Delay(static_cast<Uint32>(std::min(next - now, framePeriod)));
    }
    endWatch.attach(nullptr);
    rt.sendSystemEvent(SystemEvent::Exit);
    const int status = endWatch.report();
    session.reset();
    screen.reset();
    SDL_DestroyWindow(window);
    endWatch.settle();
    IMG_Quit();
    SDL_Quit();
    return status;
}

}  // namespace

void deliverTouch(Runtime& rt, TouchEvent t) {
    const int slot = (t.id >= 0 && t.id < 16) ? t.id : 15;
    if (t.phase == TouchPhase::Began) {
        rt.touchStart[slot][0] = t.x;
        rt.touchStart[slot][1] = t.y;
    }
    t.xStart = rt.touchStart[slot][0];
    t.yStart = rt.touchStart[slot][1];
    rt.dispatchTouch(t);
}

}  // namespace detail

namespace {

// Started with a standard stream closed, the next file opened takes its
// number: the store's lock file would receive the console lines, and a second
// game would quote them as the holder's process. /dev/null holds the place.
void openStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened > fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

}  // namespace

int runApp(int argc, char** argv, const AppInfo& info, std::function<std::unique_ptr<Game>()> makeGame) {
    openStandardStreams();
    int exitCode = 0;
    auto cl = detail::parseCommandLine(argc, argv, info, exitCode);
    if (!cl) return exitCode;
    // Held until the process ends: a second game on the same folder would save over this one's progress.
    std::string why;
    auto lock = FolderLock::take(cl->options.storeDir, why);
    if (!lock) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    // The stores take the folder again through it where it is removed while the game runs.
    cl->options.folderLock = std::make_shared<FolderLock>(std::move(*lock));
    if (cl->options.headless) return detail::runHeadless(*cl, makeGame);
    return detail::runWindow(cl->options, cl->frames, info, makeGame);
}

}  // namespace engine
