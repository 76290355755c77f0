#include "story/endingdialogue.h"

#include <utility>

#include "shell/state.h"

namespace game {

kit::DialogueBox endingdialogue(engine::Object view, EndingDialogueSpec spec) {
    const int first = spec.pages.empty() ? 1 : spec.pages.front().step;
    const int last = spec.pages.empty() ? 1 : spec.pages.back().step;
    // Whatever an earlier visit left, the story is told from its first page.
    if (spec.start == EndingStart::saved) {
        progress(spec.counter, first);
        progress(spec.active, 1);
    } else {
        setState(spec.counter, first);
        setState(spec.active, 1);
    }

    kit::DialogueSpec d;
    d.counter = spec.counter;
    d.active = spec.active;
    d.lines = spec.pages;
    d.portraits = {"images/hunter.jpg"};  // laid out in every ending, shown only where the hunter speaks
    d.start = kit::DialogueStart::saved;
    d.row = kit::DialogueRow::foot;
    d.backLock = false;
    d.afterTap = [leave = std::move(spec.leave), last](int step) {
        if (step > last && leave) leave();
    };
    return kit::DialogueBox(view, std::move(d));
}

}  // namespace game
