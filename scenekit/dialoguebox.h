#pragma once
// The dialogue box of a scene: the line on a box at the foot of the picture,
// the speaker's portrait to its left and a pulsing continue arrow to its
// right. A dialogue is a table of lines; the box does the stepping. The step
// reached (`diag<x>`) and whether the dialogue runs (`diagactive<x>`) are
// written at every counted tap, so a dialogue left half way resumes at its
// line, also after a restart. While it runs, the back button is dead and a
// tap at its place flashes the box's rim (backlockflash).

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"
#include "engine/display.h"
#include "shell/savedkeys.h"
#include "shell/translations.h"

namespace game::kit {

struct DialogueLine {
    int step = 0;      // the value of `diag<x>` that shows this line
    TextKey text{};
    int speaker = 0;   // index into DialogueSpec::portraits; -1 shows none
};

// Where the box sits: over a location scene, or at the foot of a full-screen story picture.
enum class DialogueRow { scene, foot };

// How the dialogue comes up when its scene is created.
enum class DialogueStart {
    saved,  // as saved: shown while `diagactive<x>` is 1 (a pending one from a new game, or one a hotspot opened)
    anew,   // from its first line at every creation
};

struct TextSize {
    std::string_view language;
    float size;
};

struct DialogueSpec {
    Key counter{};  // diag<x>
    Key active{};   // diagactive<x>
    // The scene's table of lines, a constant of its module. A step without a
    // line ends a stretch: the tap on the line before it closes the box. A
    // later stretch is opened with start().
    std::span<const DialogueLine> lines{};
    std::vector<std::string> portraits{};  // one image per speaker, later ones above
    DialogueStart start = DialogueStart::saved;
    DialogueRow row = DialogueRow::scene;
    // The back lock with its flash; off where the scene has no back target or hides the chrome.
    bool backLock = true;
    engine::Sound flashSound{};  // "sounds/read.mp3", loaded by the scene for the back lock
    float textSize = 12;
    std::vector<TextSize> textSizeIn{};  // languages with a size of their own
    // After each counted tap on the arrow, with the step it reached; when the
    // tap ended a stretch, the box is already closed and the back button live.
    std::function<void(int step)> afterTap{};
    // The last tap leaves the dialogue running (the control room: the endings
    // follow at once and the back button stays held on the way).
    bool endKeepsRunning = false;
};

class DialogueBox {
public:
    DialogueBox() = default;
    // Made above what the scene has made so far; applies the back lock, the
    // tall-phone places and shows the line of the saved step while the
    // dialogue runs. The scene keeps the box for its whole life.
    DialogueBox(engine::Object view, DialogueSpec spec);

    // Opens a stretch from a hotspot: the flag to 1 and the counter to `step`,
    // both saved; the back lock; the line.
    void start(int step);
    // backlockflash: the rim flashes three times with the read sound, while
    // the dialogue runs and no flash does. For hotspots that answer so too.
    void flash();

    bool active() const;
    int step() const;

private:
    struct State;
    std::shared_ptr<State> s_;
};

}  // namespace game::kit
