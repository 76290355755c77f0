#pragma once
// Display objects: groups, images, rectangles and texts in a tree drawn on the
// 480 x 320 logical screen. Game code holds `Object` handles; a handle to a
// removed object stays valid to use and every operation on it does nothing.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

namespace detail { struct Node; }

inline constexpr float kScreenWidth = 480.0f;
inline constexpr float kScreenHeight = 320.0f;

struct Color {
    float r = 1, g = 1, b = 1;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Object;

struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    float x = 0, y = 0;            // logical screen point
    float xStart = 0, yStart = 0;  // where the touch began
    int id = 0;                    // one id per finger (the mouse is 0)
};

// A listener returns true when it handled the touch; delivery then stops.
using TouchListener = std::function<bool(const TouchEvent&)>;

// The animatable properties.
enum class Prop { X, Y, Alpha, Width, Height, XScale, YScale, Rotation };

class Object {
public:
    Object() = default;

    bool alive() const;
    explicit operator bool() const { return alive(); }
    friend bool operator==(const Object& a, const Object& b) { return a.node_ == b.node_; }

    float x() const;
    float y() const;
    void setX(float v);
    void setY(float v);
    void setPosition(float x, float y);
    float width() const;   // a text's width is the width of its content
    float height() const;
    void setSize(float w, float h);
    float xScale() const;
    float yScale() const;
    void setScale(float xs, float ys);
    float rotation() const;  // degrees, clockwise
    void setRotation(float deg);
    float alpha() const;
    void setAlpha(float a);
    bool visible() const;
    void setVisible(bool v);
    bool hitTestable() const;
    void setHitTestable(bool v);
    // Anchor of the point (x, y) within the object: 0.5, 0.5 is its centre.
    void setAnchor(float ax, float ay);

    float get(Prop p) const;
    void set(Prop p, float v);

    // Rectangles: fill; texts: text colour.
    void setColor(Color c);
    // Images: additive blending (glows, sparks) instead of normal.
    void setAdditive(bool additive);
    // Texts.
    void setText(std::string text);
    std::string text() const;
    void setFontSize(float size);
    float fontSize() const;
    // Text boxes: from the top of one line to the next, in points; 0 keeps
    // the font's own spacing.
    void setLineSpacing(float points);
    float lineSpacing() const;
    bool isTextBox() const;

    // A greyscale image of the given size, centred on (x, y) in this object's
    // parent's space, whose dark parts hide this object and its children.
    void setMask(std::string file, float w, float h, float x, float y);

    void setTouchListener(TouchListener listener);
    void clearTouchListener();
    // Dragging: every later phase of touch `id` goes to this object first.
    void takeFocus(int touchId);
    void releaseFocus();

    // Removes the object and its children, cancels their transitions and
    // clears their listeners. Removing twice is harmless.
    void remove();

    Object parent() const;
    std::string imageFile() const;  // the file an image shows, else ""
    bool isText() const;
    void setName(std::string name);  // for the driver's tree print

    explicit Object(std::shared_ptr<detail::Node> n) : node_(std::move(n)) {}
    detail::Node* node() const { return node_.get(); }
    const std::shared_ptr<detail::Node>& shared() const { return node_; }

private:
    std::shared_ptr<detail::Node> node_;
};

// A null parent means the global layer, above every scene's view.
Object newGroup(Object parent = {});
Object newImage(Object parent, std::string file, float w, float h);
Object newRect(Object parent, float x, float y, float w, float h, Color fill = {});
// One line, centred on (x, y).
Object newText(Object parent, std::string text, float x, float y, float size, Color color = {});
// Wrapped and left-aligned inside a box of w x h centred on (x, y).
Object newTextBox(Object parent, std::string text, float x, float y, float w, float h, float size,
                  Color color = {});

// How a text lays out with the font and the line breaking that draw it: on
// one line, or wrapped at `wrapWidth` points (as in a text box that wide).
struct TextLayout {
    float width = 0;   // of the widest line
    float height = 0;  // from the top of the first line to the foot of the last
    int lines = 0;
    // Where the letters themselves begin and end, down from the top of the
    // first line: a line is taller than its letters, and only letters show.
    float inkTop = 0, inkBottom = 0;
};
TextLayout layoutText(std::string_view text, float size, float wrapWidth = 0, float lineSpacing = 0);

// Global objects the game names for the driver (`expect object uibar alpha 1`).
void nameObject(std::string name, Object obj);
Object namedObject(std::string_view name);

}  // namespace engine
