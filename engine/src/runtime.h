#pragma once
// Internal state of the engine shared by its modules. Not a public header:
// game code never includes it.

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/app.h"
#include "engine/display.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "engine/time.h"

namespace engine::detail {

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine local(float x, float y, float rotDeg, float xs, float ys);
    Affine then(const Affine& parent) const;  // parent * this
    void apply(float x, float y, float& ox, float& oy) const;
    bool invert(Affine& out) const;
    float rotationDeg() const;
    float scaleX() const { return std::sqrt(a * a + b * b); }
    float scaleY() const { return std::sqrt(c * c + d * d); }
};

struct ClipRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // logical screen
    bool contains(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    ClipRect intersect(const ClipRect& o) const;
};
// The bounding box of a rectangle of a node's space, `world` taking it to the screen.
ClipRect screenBounds(const Affine& world, const ClipRect& local);

enum class NodeKind { Group, Image, Rect, Text, Custom };

class Painter;
struct MaskShape;

struct Node : std::enable_shared_from_this<Node> {
    NodeKind kind = NodeKind::Group;
    Node* parent = nullptr;  // not owning: a parent holds its children
    std::vector<std::shared_ptr<Node>> children;
    bool alive = true;

    float x = 0, y = 0, w = 0, h = 0;
    float xs = 1, ys = 1, rot = 0, alpha = 1;
    float ax = 0.5f, ay = 0.5f;
    bool visible = true, hitTestable = false, additive = false;
    Color color;
    std::string name;

    std::string file;  // image
    std::string text;  // text
    float fontSize = 14;
    bool wrapped = false;
    float lineSpacing = 0;  // text boxes: points from line to line, 0 the font's
    mutable bool measured = false;
    mutable float textW = 0, textH = 0;
    mutable std::optional<unsigned> inkVersion;  // the version `ink` was laid out for
    mutable ClipRect ink;

    struct Mask {
        std::string file;
        float w = 0, h = 0, x = 0, y = 0;  // centred on (x, y) in the parent's space
        unsigned long long serial = 0;     // new with every setMask
        mutable std::shared_ptr<const MaskShape> shape;  // read on first use
        mutable bool loaded = false;
    };
    std::optional<Mask> mask;

    TouchListener listener;
    int sceneId = 0;  // set on a scene's view group
    // A view's layer of particles: it stays above every other object of the
    // view, whenever they are made, and adds nothing to the view's bounds.
    bool particleLayer = false;

    // Custom nodes (particles) draw themselves inside their parent's space.
    std::function<void(Painter&, const Affine& world, float alpha)> customDraw;
    std::function<void()> onRemoved;

    // Counts changes of what the object shows (size, colour, text), so the
    // renderer knows when a picture it made from it is out of date.
    unsigned version = 0;

    float contentWidth() const;
    float contentHeight() const;
    // The content rectangle in the node's own space (anchor applied).
    void contentRect(float& x0, float& y0, float& x1, float& y1) const;
    Affine localTransform() const { return Affine::local(x, y, rot, xs, ys); }
    Affine worldTransform() const;
    int owningScene() const;
};

void removeNode(Node& n);
void writeProp(Node& n, Prop p, float v);
void addChild(Node& parent, std::shared_ptr<Node> child);

// Deferred work owned by a scene (0: by nobody).
struct Job {
    int owner = 0;
    bool done = false;
    bool cancelled = false;  // done without ending: its completion never runs
    virtual ~Job() = default;
    virtual void cancel() {
        done = true;
        cancelled = true;
    }
};

struct TimerJob : Job {
    double due = 0;
    unsigned long long seq = 0;
    std::function<void()> fn;
};

struct TransitionJob : Job {
    std::weak_ptr<Node> target;
    std::vector<std::pair<Prop, float>> to;
    std::vector<float> from;
    double start = 0;
    bool begun = false;
    Tween tween;
};

struct FrameJob : Job {
    std::function<void()> fn;
};

// What the renderer offers to custom nodes and the screenshot.
class Painter {
public:
    virtual ~Painter() = default;
    virtual void image(const std::string& file, float w, float h, const Affine& world, float alpha, bool additive,
                       Color tint, float pivotX, float pivotY) = 0;
};

// The engine's run-time state; exactly one exists while the app runs.
class Runtime {
public:
    struct Options {
        bool headless = false;
        std::filesystem::path storeDir;
        std::filesystem::path assetsDir;
        std::uint32_t seed = 1;
        DeviceInfo device;
        int windowW = 960, windowH = 640;
        // No audio device and no decoding until releaseAudio: the window opens
        // them once its first frame is shown.
        bool holdAudio = false;
        // The run's hold on storeDir, which every store saves under; none in tests.
        std::shared_ptr<FolderLock> folderLock;
    };

    explicit Runtime(Options opts);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& get();
    static Runtime* maybe();

    Options opts;
    std::shared_ptr<Node> stage;       // the root
    std::shared_ptr<Node> sceneLayer;  // first child of the root: every scene's view

    long long frame = 0;
    double now() const { return static_cast<double>(frame) * (1000.0 / kFramesPerSecond); }
    int scope = 0;  // the scene whose code runs now

    std::vector<std::shared_ptr<TimerJob>> timers;
    std::vector<std::shared_ptr<TransitionJob>> transitions;
    std::vector<std::shared_ptr<FrameJob>> frameJobs;
    unsigned long long seq = 0;

    // Subsystems (audio, particles) keep their own state here, made on first use.
    template <class T>
    T& subsystem() {
        auto it = subsystems_.find(std::type_index(typeid(T)));
        if (it == subsystems_.end()) {
            auto p = std::make_shared<T>(*this);
            it = subsystems_.emplace(std::type_index(typeid(T)), p).first;
            subsystemOrder_.push_back(p);
        }
        return *static_cast<T*>(it->second.get());
    }
    // Called every frame after frame listeners, and when a scene is destroyed.
    std::vector<std::function<void()>> frameHooks;
    std::vector<std::function<void(int sceneId)>> sceneDestroyedHooks;

    void cancelOwnedBy(int sceneId);
    // False for a scene already destroyed: work it starts late never runs.
    bool sceneAlive(int sceneId) const;
    // Runs `fn` as code of scene `sceneId`.
    void runAs(int sceneId, const std::function<void()>& fn);

    // One display frame: timers, transitions, frame listeners, hooks.
    void step();

    void dispatchTouch(const TouchEvent& ev);
    std::weak_ptr<Node> focus[16];
    float touchStart[16][2] = {};

    // Scene manager.
    struct SceneRecord {
        std::string name;
        int id = 0;
        std::unique_ptr<Scene> scene;
        std::shared_ptr<Node> view;
        bool destroyed = false;
    };
    std::map<std::string, SceneFactory, std::less<>> registry;
    std::vector<std::unique_ptr<SceneRecord>> liveScenes;
    SceneRecord* currentRec = nullptr;
    SceneRecord* overlayRec = nullptr;
    SceneRecord* creatingRec = nullptr;
    std::vector<std::unique_ptr<SceneRecord>> graveyard;  // freed between events
    int nextSceneId = 1;
    void destroyScene(SceneRecord* rec);
    void collectGarbage();
    std::string sceneNameOf(int id) const;

    std::map<std::string, Object, std::less<>> named;
    std::function<void(SystemEvent)> systemListener;
    void sendSystemEvent(SystemEvent e);
    std::vector<std::string> openedUrls;
    std::mt19937 rng;
    std::map<std::string, std::unique_ptr<Store>, std::less<>> stores;
    bool quitRequested = false;

private:
    // Reused every frame, so a frame allocates nothing for them.
    std::vector<std::shared_ptr<TimerJob>> dueScratch_;
    std::vector<std::shared_ptr<TransitionJob>> finishedScratch_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> subsystems_;
    std::vector<std::shared_ptr<void>> subsystemOrder_;
};

// The logical screen point of a window pixel, with the letterbox.
struct Viewport {
    int windowW = 960, windowH = 640;
    float scale = 2, offX = 0, offY = 0;
    static Viewport fit(int windowW, int windowH);
    void toLogical(float px, float py, float& lx, float& ly) const;
};

class Canvas;
struct PixelRect;
// Draws the whole stage into `renderer` (a window's accelerated one), letterboxed.
void renderFrame(SDL_Renderer* renderer, Runtime& rt, const Viewport& vp);
// The same picture composed by the engine itself into `canvas`; the pictures
// made for it are kept under `owner` until dropRendererCache(owner). Only
// what changed since the owner's last frame into the same pixels is drawn
// again, unless `always`: returns the pixels drawn (empty when nothing changed).
PixelRect composeFrame(Canvas& canvas, const void* owner, Runtime& rt, const Viewport& vp, bool always = false);
// How many frames renderFrame and composeFrame have drawn, into anything.
long long framesRendered();
// Drops the textures or pictures made for a renderer or canvas that is going away.
void dropRendererCache(const void* owner);

// Text measuring and drawing through the system font.
struct FontLibrary;
// Starts looking up the system font on a thread of its own (fontconfig reads
// its whole cache), so the lookup overlaps the game's start-up.
void findFontAhead();
bool measureText(const std::string& text, float size, bool wrapped, float wrapWidth, float& w, float& h);
TextLayout layOut(const std::string& text, float size, bool wrapped, float wrapWidth, float lineSpacing);
// The letters of a text object's laid-out lines in its own space: a line
// centred in its content rectangle, a text box's lines from its top left corner.
ClipRect textInk(const Node& n);
// Where the letters of every text the stage shows now lie on the screen, into `out`.
void shownTextAreas(const Node& stage, std::vector<ClipRect>& out);

// Missing art shows as a box of the picture's size with its file's name small
// in a tab in one of its corners: the first of the bottom left, the top left,
// the bottom right and the top right that no text of the screen meets, or in
// none, so that the name never lies under or over a text.
enum class LabelCorner { bottomLeft, topLeft, bottomRight, topRight, none };
LabelCorner placeholderCorner(const std::string& file, const ClipRect& box, const Affine& world,
                              const std::vector<ClipRect>& texts);
// The tab in `corner` of a box of w x h points, from the box's top left
// corner in points; empty (x1 <= x0) in none, or when the box has no room.
ClipRect placeholderTab(const std::string& file, float w, float h, LabelCorner corner);
// A JPEG's box is solid, as its picture would be; any other art may let what
// lies beneath show through, so its box is a translucent fill in an outline.
bool placeholderIsSolid(const std::string& file);

void log(const std::string& line);

}  // namespace engine::detail
