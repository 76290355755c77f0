#pragma once
// narratorpage: a page of the hunter's narration at the foot of a cut scene:
// the portrait, the text box with the narration and the continue arrow that
// slides in once the text is in. The arrow is the only thing that answers a
// touch; its tap turns to the next page or, on the scene's last page, closes
// the curtain and leaves. Pages cannot be skipped: a tap counts only while the
// tap lock is open, and on later pages the lock opens 2500 ms into the page.
//
// The narration is the intro's seven pages, numbered in story order; a scene
// shows a run of them (introone pages 1 to 3, each later scene one page).

#include <functional>
#include <memory>
#include <string>

#include "engine/display.h"
#include "shell/scenecontract.h"

namespace game {

struct NarratorSpec {
    int firstPage = 1;  // of the seven, 1 to 7
    int lastPage = 1;   // the page whose tap leaves the scene
    // The narration is already in while the curtain clears (every scene but the first).
    bool shownAtStart = true;
    // Builds what lies over the arrow, portrait and box but under the narration.
    std::function<void(engine::Object view)> underNarration{};
    // Runs 400 ms after the counted tap on the last page, as the curtain has closed.
    std::function<void()> leave{};
};

class NarratorPage {
public:
    NarratorPage() = default;
    // Builds the page elements over what `view` already holds and starts the
    // first page: the text's fade-in, the arrow's slide and its endless pulse.
    NarratorPage(engine::Object view, NarratorSpec spec);

    // The arrow's touch listener, added at the scene's entry and removed at its exit.
    void listen();
    void stopListening();

    struct State;  // shared with the page's timers

private:
    std::shared_ptr<State> s_;
};

// The life of an intro scene: a full screen without chrome, save or scene id,
// which hides the hint button, builds its own pictures beneath its page and
// starts its own cycles after the page; the arrow takes taps while it is entered.
class IntroScene : public FullScreen {
protected:
    virtual void pictures(engine::Object view) = 0;
    virtual NarratorSpec page() = 0;
    virtual void cycles() {}

    void onEnter() override;
    void onExit() override;

private:
    void build(engine::Object view) final;
    NarratorPage page_;
};

// The leave of an intro scene: straight to the next scene, the curtain being closed already.
std::function<void()> introLeaveTo(std::string target);

}  // namespace game
