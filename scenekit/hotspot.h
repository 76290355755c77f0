#pragma once
// Touch targets of a location scene. A hotspot acts on touch-down only, and
// only while no scene change runs and its own conditions hold; it swallows
// every touch-down either way, so nothing beneath it receives one.
//
// The kit's words, by header, for writing a room as its description reads:
//   hotspot.h     picture, pictures, reel; hotspot, makeHotspot, hiddenHotspot
//                 (a hidden picture that takes taps); exits and leadsTo; after
//                 (a one-off timer); TwoTapDoor, also gated, with its own sound,
//                 frame count and what its open door does
//   itemuse.h     giveitem; applyitem and itemHotspot (one item); applyitems and
//                 itemsHotspot (several items, one refusal); itemPicture
//   timeline.h    timeline: chained steps as one table of times
//   counter.h     SavedCounter: a saved level or position stepping round a range
//   popup.h       Popup: the timed message on the dark band
//   lights.h      terminalblink, lightflicker, lightcycle
//   farview.h     farview: a hub's pictures of what was done in its close-ups
//   hallsparkles.h  hallsparkles: the glints gliding over the halls' side passages
//   particlefx.h  explosionfx, sparkfx, weldingset, smokefx, firefx, waterfx (they register the
//                 scene's particle use themselves)
//   terminalscreen.h, datapadrecord.h, dialoguebox.h: terminals, clue records,
//                 dialogues

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"
#include "engine/display.h"
#include "shell/flickreel.h"
#include "shell/savedkeys.h"

namespace game::kit {

struct Area {
    float x, y, w, h;  // centre and size
};

using Action = std::function<void()>;
using Condition = std::function<bool()>;

// A picture of the scene, centred in its area.
engine::Object picture(engine::Object view, std::string file, Area area);
// A picture the scene shows later (a lamp, a pressed button, an item behind a panel).
engine::Object hiddenPicture(engine::Object view, std::string file, Area area);
// A row of a scene's list of pictures (its lamps, its lights).
struct Picture {
    std::string_view file{};
    Area area{};
};
std::vector<engine::Object> pictures(engine::Object view, std::span<const Picture> rows);
// A frame animation of the scene from the numbered files stem<first>ext to
// stem<last>ext; counted down when first is above last (a reel run backwards).
FlickReel reel(engine::Object view, std::string_view stem, int first, int last, Area area,
               std::string_view ext = ".jpg");
// An invisible rectangle that takes touches, for a handler given to it later (a door's).
engine::Object touchArea(engine::Object view, Area area);

// An invisible rectangle that takes touches.
engine::Object hotspot(engine::Object view, Area area, Action action, Condition when = {});
// Makes a picture of the scene a hotspot. A hidden picture takes no taps
// unless marked to: use hiddenHotspot for one.
void makeHotspot(engine::Object target, Action action, Condition when = {});

// How a picture of the scene is hidden: invisible, or at opacity 0.
enum class Hidden { invisible, transparent };
// A picture that takes taps also while hidden, hidden now in `form` and made
// a hotspot, in one call. The scene may show it later; it stays tappable.
engine::Object hiddenHotspot(engine::Object picture, Hidden form, Action action, Condition when = {});

// A one-off timer of the scene, held in the timer stash under its purpose
// name, so the scene's exit cancels it.
void after(std::string name, double ms, Action fn);

// The action of a hotspot that leads to another scene.
Action leadsTo(std::string target, std::string stashName = "onhangarshuttleStart");
// A row of a scene's table of rectangles that lead to other scenes.
struct Exit {
    Area area{};
    std::string_view to{};
    std::string_view stashName = "onhangarshuttleStart";
};
void exits(engine::Object view, std::span<const Exit> rows);

// A door that opens on the first counted tap and is walked through on the second.
struct DoorSpec {
    FlickReel animation{};     // the door's frames, lying over the closed door; hidden until opened
    engine::Object target{};   // what takes the taps; the animation itself when left empty
    double speed = 8;
    int channel = 0;           // of the door sound; 0: any free channel
    engine::Sound sound{};     // the door's own sound; empty: the shared door sound
    int frames = 0;            // the opening plays frames 1 to this; 0: every frame
    std::string to{};          // the scene the second tap goes to
    std::string stashName = "onhangarshuttleStart";
    // The hangar keeps its door's open flag in the game state.
    std::optional<Key> openFlagInState{};
    // A gated door acts as a door only once this flag is 1; until then a tap runs `whileGated`.
    std::optional<Key> gate{};
    Action whileGated{};
    // A tap on the open door runs this instead of going to `to` (a door
    // that leads nowhere, or only with something the player has).
    Action throughOpen{};
};

class TwoTapDoor {
public:
    TwoTapDoor() = default;
    explicit TwoTapDoor(DoorSpec spec);
    // The first tap's steps: the door sound, the frames played once, the open flag.
    // `channel` plays the door sound elsewhere than the door's own channel.
    void open(std::optional<int> channel = std::nullopt);
    bool isOpen() const;

private:
    struct State;
    std::shared_ptr<State> s_;
};

}  // namespace game::kit
