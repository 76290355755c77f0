#pragma once
// The texts a screen shows only after taps or time: the lines of a dialogue,
// the pages of a terminal, a popup, a message that follows a tap. Each is
// kept as a step that brings one of them on screen at once, the way play
// does, so that the check that every text fits its box in every language
// (tests/shell/textsfit_test.cpp) can show them one after another. Play
// never runs the steps.

#include <functional>
#include <vector>

#include "engine/display.h"

namespace game {

// A step of `owner` (the text object, or the screen's view): it is offered
// while the owner lives and goes with it.
void textstate(engine::Object owner, std::function<void()> show);

struct TextState {
    engine::Object owner;
    std::function<void()> show;
};
// The steps whose owners still live, in the order they were given.
std::vector<TextState> textstates();
// A new run forgets every step of the last.
void cleartextstates();

}  // namespace game
