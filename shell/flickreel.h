#pragma once
// flickreel: frame animations. An animation is a display group with one image
// per frame, of which only the current frame is visible. It steps through its
// frames by itself, once per frame time counted in display frames, or by hand.
//
// At speed n a frame lasts 30/n display frames taken up to the next whole
// number (speed 8: 4 display frames); with no speed a frame lasts 2.
//
// A FlickReel is a cheap handle: copies share one animation. While it steps,
// or while dragging is on, the group keeps the animation alive, so a scene
// may drop its handle. When the group is removed (by hand, with its scene, or
// at the end of a play with `remove`), stepping ends and every operation does
// nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/display.h"

namespace game {

namespace detail { struct FlickReelState; }

// The options of `play` and `reverse`. An option left out keeps its default:
// forward range 1 to N (backward N to 1), endless, not removed.
struct PlayOptions {
    std::optional<int> startFrame = {};  // outside 1..N: 1 forward, N backward
    std::optional<int> endFrame = {};    // outside 1..N: N forward, 1 backward
    std::optional<int> loop = {};        // passes over the range; 0 (or below) runs endlessly
    bool remove = false;                 // remove the animation after its last pass
};

// Where a dragged animation's position may go: x in left..left+width, y in top..top+height.
struct DragBounds {
    float left = 0, top = 0, width = 0, height = 0;
};

using DragCallback = std::function<void(const engine::TouchEvent&)>;

struct DragOptions {
    bool drag = false;       // false: dragging off
    bool limitX = false;     // x stays put
    bool limitY = false;     // y stays put
    bool transpose = false;  // vertical finger movement moves x, horizontal moves y
    // A callback left empty keeps the one set before.
    DragCallback onPress = {}, onDrag = {}, onRelease = {};
    std::optional<DragBounds> bounds = {};
};

class FlickReel {
public:
    // Refers to no animation; every operation does nothing.
    FlickReel() = default;

    // One frame per file, in order, up to the first empty name; each frame is
    // frameW x frameH and centred on the animation's position. Shows frame 1.
    static FlickReel newAnim(engine::Object parent, std::vector<std::string> files, float frameW, float frameH);

    // (Re)starts stepping forward from the range start, which shows at once.
    // Without options, the range and loop of the last play with options stay,
    // unless a nextFrame/previousFrame came between.
    void play(std::optional<double> speed = std::nullopt, std::optional<PlayOptions> options = std::nullopt);
    // As play, backward, keeping the frame time and counter of the last play.
    void reverse(std::optional<PlayOptions> options = std::nullopt);

    // Stop stepping and show the neighbouring frame (after N comes 1, before 1 comes N).
    void nextFrame();
    void previousFrame();
    // Stepping off; the frame, range, loop state and frame time stay.
    void stop();
    // Stepping off and show that frame. An unknown label or a number outside
    // 1..N changes nothing. A label never matches a frame's number: "4" is not frame 4.
    void stopAtFrame(int frame);
    void stopAtFrame(std::string_view label);
    // Show that frame and step on forward with the range, loop and frame time in
    // force. With an unknown label or number, steps on from the current frame.
    void playAtFrame(int frame);
    void playAtFrame(std::string_view label);

    // Gives frames text labels; a later label of a frame replaces the earlier one.
    void setLabels(const std::vector<std::pair<std::string, int>>& labels);
    // Dragging by touch. Without options nothing changes. While on, it is the
    // group's touch listener.
    void setDrag(std::optional<DragOptions> options);

    // Sizes every frame.
    void setSize(float w, float h);

    int currentFrame() const;
    int totalFrames() const;
    bool stepping() const;
    // The animation's group: position, visibility, alpha, touches, mask, removal.
    engine::Object object() const;
    // The image of frame n (1..N), or an empty object.
    engine::Object frame(int n) const;

private:
    using State = detail::FlickReelState;
    explicit FlickReel(std::shared_ptr<State> s) : state_(std::move(s)) {}
    State* live() const;

    std::shared_ptr<State> state_;
};

}  // namespace game
