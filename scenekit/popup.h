#pragma once
// A short message on a dark band across the top of the screen, with the
// message sound; it hides itself a fixed time after the last show.

#include <optional>
#include <memory>
#include <string>

#include "engine/display.h"
#include "shell/translations.h"

namespace game::kit {

struct PopupSpec {
    TextKey message{};
    std::string name{};       // x of the stash keys show<x>text, show<x>texta, show<x>textb
    float size = 16;
    double hideMs = 2000;
    // A second line under the first: the two then lie at y 37 and 60.
    TextKey second{};
};

class Popup {
public:
    Popup() = default;
    // Made after the scene's pictures and hotspots, so it lies above them; it takes no touches.
    Popup(engine::Object view, PopupSpec spec);
    void show();
    // Hides the message at once and drops its pending hide (a view opened over it).
    void hide();
    // Scenes with several messages on one band change the wording before a
    // show; each further message is named once with showsWith, so that the
    // text check shows it too (shell/textstates.h).
    void setMessage(TextKey message);
    void showsWith(TextKey message, std::optional<float> size = {});
    // ... and some give the other wording a size of its own.
    void setMessage(TextKey message, float size);
    bool shown() const;
    engine::Object band() const;
    engine::Object text() const;

private:
    struct State;
    std::shared_ptr<State> s_;
};

}  // namespace game::kit
