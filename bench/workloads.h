#pragma once
// What the speed report and the microbenchmarks measure: scenes written for
// the engine alone, art written to a temporary folder, a software screen and
// a raw SDL drawing of the same picture to compare the renderer against.

#include <SDL.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/app.h"
#include "engine/store.h"
#include "runtime.h"

namespace bench {

double cpuMs();   // CPU time of the calling thread
double wallMs();  // monotonic wall clock

// One line of a speed report: what, the figure, the limit and the verdict.
// A miss makes the program exit with 1 (see report.h).
void row(const char* what, const std::string& measured, const std::string& limit, bool within);
// A peer's figure: a drawer the game does not draw with, beside the game's own,
// labelled as not held; with a limit, its verdict is printed and never counts.
void peer(const char* what, const std::string& measured);
void peer(const char* what, const std::string& measured, const std::string& limit, bool within);
// A figure without a limit.
void note(const char* what, const std::string& measured);
// No row so far missed its limit; peers do not count.
bool allWithin();
// A field of /proc/self/status in KiB (VmRSS, VmHWM), or -1.
long statusKiB(const char* field);

struct Stats {
    double median = 0, mean = 0, p95 = 0, min = 0, max = 0;
};
Stats statsOf(std::vector<double> samples);

// A fresh temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& stem, const std::filesystem::path& base = {});
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_;
};

// PNGs with soft alpha edges under <folder>/images/, at the pixel size they
// are shown at on a 960 x 640 window (two pixels per point), or at one pixel
// a point, so that such a window draws them twice their size.
class ArtFolder {
public:
    explicit ArtFolder(int pixelsPerPoint = 2);
    const std::filesystem::path& path() const { return folder_.path(); }

private:
    TempFolder folder_;
};

// Art file names of the scenes below.
std::string smallArt(int i);  // 64 x 64 points
std::string wideArt(int i);   // 120 x 80 points
inline const std::string kSparkArt = "images/bench_spark.png";  // 8 x 8 points
inline const std::string kSmokeArt = "images/bench_smoke.png";  // 16 x 16 points
inline const std::string kBackdropArt = "images/bench_backdrop.png";  // 480 x 320 points, no alpha channel

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererFree {
    void operator()(SDL_Renderer* r) const;  // drops the engine's textures for it first
};
struct TextureFree {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureFree>;

// SDL's software renderer on a memory surface, as the driver's screenshot uses.
class SoftwareScreen {
public:
    SoftwareScreen(int w = 960, int h = 640);
    SDL_Renderer* renderer() const { return renderer_.get(); }
    SDL_Surface* surface() const { return surface_.get(); }
    engine::detail::Viewport viewport() const { return engine::detail::Viewport::fit(surface_->w, surface_->h); }
    // The engine's drawing of the stage, flushed to the surface.
    void drawStage(engine::detail::Runtime& rt);

private:
    SurfacePtr surface_;  // outlives the renderer drawing into it
    std::unique_ptr<SDL_Renderer, RendererFree> renderer_;
};

// The engine's own compositor on a memory surface, as screenshots and
// windows without a graphics processor use it.
// A display for the window figures: the one DISPLAY names, else an Xvfb of
// our own (DISPLAY set to it) for as long as this lives.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    bool ok() const { return ok_; }
    bool ownXvfb() const { return xvfb_ > 0; }

private:
    bool ok_ = false;
    int xvfb_ = -1;  // pid
};

class CompositorScreen {
public:
    CompositorScreen(int w = 960, int h = 640);
    ~CompositorScreen();
    CompositorScreen(const CompositorScreen&) = delete;
    CompositorScreen& operator=(const CompositorScreen&) = delete;
    SDL_Surface* surface() const { return surface_.get(); }
    // The whole stage, drawn whole even where nothing changed.
    void drawStage(engine::detail::Runtime& rt);

private:
    SurfacePtr surface_;
};

// Scenes "tour0" to "tour3": a few images bobbing, two texts, a blinking
// light, taps counted, a dust emitter; each goes on to the next after 2 s.
void registerTourScenes();
int tourVisits();  // tour scenes created since start
inline constexpr double kTourSceneMs = 2000;

// Scene "frame": 60 images (45 of 64 x 64 points, 15 of 120 x 80), ten of
// them moving, 10 texts and two emitters that keep about 300 particles alive:
// `particleFactor` times as many, and turning, growing and tinted when `lively`.
void registerFrameScene(int particleFactor = 1, bool lively = false);

// Scene "backdrop": one full-screen picture without an alpha channel.
void registerBackdropScene();

// One scene with a picture, a text and a tap, opening a store: the smallest
// real game.
std::unique_ptr<engine::Game> makeDemoLikeGame();

// The picture the engine draws, as a flat list of raw SDL calls on the same
// textures: what a game without the engine would at least have to do.
class RawDrawing {
public:
    // Ways of drawing the same picture that the engine does not take (yet),
    // to show what they would save.
    struct Options {
        bool screenFormat = false;  // art converted to the screen's pixel format on loading
        bool opaqueUnblended = false;  // art without an alpha channel drawn unblended when not faded
    };
    enum class Part { All, Images, Texts, Particles, ClearOnly };

    RawDrawing(SDL_Renderer* renderer, std::filesystem::path assets, Options options);
    // Takes the draw list from the stage as it stands (untimed).
    void record(const engine::detail::Runtime& rt);
    // Clears and draws the list (or one part of it), flushed to the surface.
    void draw(Part part = Part::All) const;
    std::size_t size() const { return commands_.size(); }

    struct Command {
        SDL_Texture* texture = nullptr;
        Part part = Part::Images;
        SDL_FRect dst{};
        double angle = 0;
        int flip = SDL_FLIP_NONE;
        Uint8 alpha = 255, r = 255, g = 255, b = 255;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool clipped = false;
        SDL_Rect clip{};
    };

private:
    class Recorder;
    struct Tex {
        TexturePtr tex;
        int w = 0, h = 0;
        bool opaque = false;  // no alpha channel
    };
    const Tex& image(const std::string& file);
    const Tex& text(const engine::detail::Node& n);
    void quad(const Tex& tex, Part part, float x0, float y0, float x1, float y1, const engine::detail::Affine& world,
              float alpha, bool additive, engine::Color tint);
    void walk(const engine::detail::Node& n, const engine::detail::Affine& parentWorld, float parentAlpha);
    SDL_Rect pixelClip(const engine::detail::ClipRect& c) const;
    Tex load(SDL_Surface* s) const;

    SDL_Renderer* renderer_;
    std::filesystem::path assets_;
    Options options_;
    engine::detail::Viewport vp_;
    std::map<std::string, Tex> images_;
    std::map<std::tuple<std::string, int, bool, int>, Tex> texts_;
    std::vector<Command> commands_;
    bool clipped_ = false;
    SDL_Rect clip_{};
};

// 400 keys as a saved game holds them: numbers, and strings with some Hangul.
void fillStore400(engine::Store& store);

// Fraction of pixels that differ between two surfaces of the same size.
double differingPixels(SDL_Surface* a, SDL_Surface* b);

// How far two pictures of one screen are apart, as the engine's tests judge
// it: the mean difference of a colour channel (0 to 255), and the share of
// pixels off by more than a glance would miss. The tests allow < 3 and < 1 %.
struct Difference {
    double meanChannel = 0, visiblePixels = 0;
    bool withinTolerance() const { return meanChannel < 3 && visiblePixels < 0.01; }
};
Difference differenceOf(SDL_Surface* a, SDL_Surface* b);

}  // namespace bench
