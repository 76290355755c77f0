#pragma once
// The dialogue of the ending scenes: a story picture with the text box at its
// foot, started from its first page at every creation, with all chrome hidden
// and no back lock. A page counts a tap 2500 ms after it shows, as in every
// dialogue; the tap on the last page closes the box and leads on down the chain.

#include <functional>
#include <span>

#include "engine/display.h"
#include "scenekit/dialoguebox.h"
#include "shell/savedkeys.h"

namespace game {

// How a scene starts its dialogue: the first two endings write the fresh
// page 1 to the store; the last two leave the store to their taps.
enum class EndingStart { saved, stateOnly };

struct EndingDialogueSpec {
    Key counter{};  // diag<x>: the page shown, one past the last once told
    Key active{};   // diagactive<x>: 1 while it runs
    // The pages, steps 1 to P; speaker 0 shows the hunter, -1 no portrait.
    std::span<const kit::DialogueLine> pages{};
    EndingStart start = EndingStart::saved;
    // Runs in the last page's tap, once the box is hidden: the way on.
    std::function<void()> leave{};
};

// Builds the box, portrait, arrow and text over what the view holds.
kit::DialogueBox endingdialogue(engine::Object view, EndingDialogueSpec spec);

}  // namespace game
