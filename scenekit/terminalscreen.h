#pragma once
// A computer terminal seen close up, filling the screen. It boots (the start
// sound, the frame lines, the sweeping flash, the greeting), offers a menu of
// one to three tasks and answers each with a page: a result line, a picture,
// or a log of one or two pages. Back returns to the menu.
//
// A terminal scene gives its entries and pages as one table (TerminalSpec);
// the screen, the timeline, the input flag, the sounds and the fades are all
// here. Entries, Back and Next answer by the input flag, not by the
// scene-change flag (unless deafWhileLeaving), and only while their text
// shows (a text at opacity 0 takes no touches), so the faded-out page of the
// moment cannot be tapped.
// A terminal may hold its texts to their own page (ownPageOnly), so that the
// page fading out takes no taps either.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/display.h"
#include "scenekit/hotspot.h"
#include "shell/savedkeys.h"
#include "shell/translations.h"

namespace game::kit {

// What the terminal plays for a choice, on any free channel.
enum class Beep { none, select, granted, deny };

// The verdict of a result page's task.
struct Answer {
    Beep sound = Beep::deny;
    TextKey text = {};                                // the result line's new wording; empty: it keeps its wording
    std::vector<std::pair<Key, double>> writes = {};  // progress, each to `state` and the store
};
Answer granted(TextKey text, std::vector<std::pair<Key, double>> writes = {});
// The deny sound; the result line keeps what it shows.
Answer denied();

// One line centred at (240, 135) answering the entry's task.
struct ResultPage {
    TextKey atCreation = {};             // the refusal text, or the first status text
    std::function<Answer()> task = {};   // empty: a status page, opened with the select sound
    float size = 16;
};

// A picture between the screen and the flash, seen through the case's window.
struct PicturePage {
    std::string file = {};
    Area area = {};
};

// A log of one or two pages; the second is reached only by Next.
struct LogPages {
    TextKey first = {}, second = {};  // second empty: one page, no Next
    Area firstBox{233, 146, 316, 140};
    Area secondBox{225, 146, 300, 140};
    float size = 16;
    // Six lines at this spacing end above Back and Next; at the font's own they run into them.
    float lineSpacing = 20;
};

// A page the scene makes of its own objects (PagePart), opened by its step,
// which returns the sound of the choice.
struct OwnPage {
    std::function<Beep()> open = {};
};

// No page: a text that shows with the menu and takes no touches.
using EntryPage = std::variant<std::monostate, ResultPage, PicturePage, LogPages, OwnPage>;

// An object of the scene's own on one of the terminal's pages: it fades in
// with its page (while `when` holds) and out with any other.
struct PagePart {
    engine::Object obj = {};
    int page = 0;
    Condition when = {};
    bool fadesIn = true;     // false: the scene shows it itself (a ring piece)
    double outMs = 300;      // going to another page than the menu; to the menu always 300 ms
};

struct TerminalEntry {
    TextKey text = {};
    Area box = {};
    EntryPage page = {};
    std::function<TextKey()> label = {};  // a toggle's wording, read at creation and at every Back
    Action onOpen = {};                   // the scene's own step as its page opens (a data-pad record)
    // The other wordings that play can bring to the label (a toggle's) and
    // to the result line (a task's answers), so that the text check shows
    // them too (shell/textstates.h).
    std::vector<TextKey> otherLabels = {};
    std::vector<TextKey> otherResults = {};
    Condition takesTaps = {};             // empty: always; the escape pod's launch answers once a visit
};

inline constexpr Area kWideBack{225, 227, 188, 43};
inline constexpr Area kNarrowBack{156, 230, 50, 50};

struct TerminalSpec {
    std::vector<TerminalEntry> entries = {};  // one to three, top to bottom
    Area back = kWideBack;
    bool relock = false;  // every choice, Next and Back lock the input for 500 ms
    bool relockOnNext = false;  // only Next does (a log turning its page)
    // Entries answer only on the menu and Back only off it, also while a fade runs.
    bool ownPageOnly = false;
    // Entries, Back and Next also go deaf while a scene change runs, as the
    // room's hotspots do (the navigation terminal).
    bool deafWhileLeaving = false;
    // From the beginning of the menu's fade-in to the input flag; the
    // navigation terminal waits for the fade's end and 700 ms more.
    double inputAfterMs = 700;
    bool silent = false;  // plays nothing at all (the terminal's earliest form)
    // The scene's own images, above the arrows and under the texts (a disk inserter).
    std::function<void(engine::Object view)> ownImages = {};
    Action onBack = {};  // the scene's own step at Back, after the labels are set again
};

// What the terminal built, for the scene's own steps (a status line's wording).
struct TerminalObjects {
    engine::Object screen, flash, casing;
    std::array<engine::Object, 5> frameLines;
    std::vector<engine::Object> menuArrows;
    engine::Object backArrow, nextArrow;
    engine::Object greeting, heading;
    std::vector<engine::Object> entries;
    engine::Object back, next;
    // By entry, from 0; an empty object where the entry has none.
    std::vector<engine::Object> results, pictures;
    engine::Object logFirst, logSecond;
};

// Texts of a scene's own pages, in the terminal's green, at opacity 0: one
// wrapped in its box, or one line centred on its point.
engine::Object terminalText(engine::Object view, TextKey key, Area box, float size = 16);
engine::Object terminalLine(engine::Object view, TextKey key, float x, float y, float size = 16);

class TerminalScreen {
public:
    TerminalScreen() = default;
    // Builds the screen into the view and starts its boot; call it from the scene's build.
    TerminalScreen(engine::Object view, TerminalSpec spec);

    // 0 is the menu; entry n opens page n; a log's second page is entries + 1.
    int page() const;
    // Opens page n as the choice of entry n does.
    void open(int n);
    bool inputOn() const;
    const TerminalObjects& objects() const;

    // The scene's own objects on its pages, faded with them from now on.
    void addParts(std::vector<PagePart> parts);
    // Goes to one of the scene's own pages (numbered after the entries) with
    // Back, playing `sound`; from a control on the page, not the menu.
    void openPage(int page, Beep sound);
    // Fades one of the scene's parts by hand, in place of any fade it has running.
    void fadePart(engine::Object part, float alpha, double ms);

    // The backward half of the menu arrows' bob; when the first arrow
    // arrives, the forward half runs, and at its end this runs again.
    void terminalarrowback();

private:
    struct State;
    std::shared_ptr<State> s_;
};

}  // namespace game::kit
