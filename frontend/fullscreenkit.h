#pragma once
// What the full screens repeat: clearing the game's chrome, the pulsing back
// icon, the tall-phone shift, and the endless glow and pulse loops.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio.h"
#include "engine/display.h"

namespace game {

enum class ChromeForm { full, datapad };
// Hides the bar, icons, marker, caption, map and hint buttons and kills the
// touch areas (the data-pad form leaves the bar, map button and areas alone).
void hideinventoryui(ChromeForm form = ChromeForm::full);

struct PulseMember;

struct BackButtonSpec {
    std::function<void()> leave{};  // what the tap does once it is let through (fadetoscene ...)
    engine::Sound sound{};          // played on the tap
    int channel = 0;              // 0: any free channel
    bool stopChannelFirst = false;
    // Images that pulse in step with the icon (the how-to-play next arrow).
    std::vector<engine::Object> followers{};
    // False: the screen starts the pulse itself, once what moves with it is made.
    bool pulses = true;
};
// The pulsing back icon at the lower left; the tap acts only while no scene change runs.
engine::Object screenbackbutton(engine::Object view, BackButtonSpec spec);
// The leave of a back icon to a named scene.
std::function<void()> leaveTo(std::string target, std::string stashName = "onhangarshuttleStart");

// On a tall phone, each element's vertical centre takes its tall value.
void tallphoneshift(std::initializer_list<std::pair<engine::Object, float>> tallY);

enum class FirstHalf { in, out };
struct GlowSpec {
    engine::Object lead{};
    std::vector<engine::Object> followers{};
    double halfMs = 500;
    FirstHalf first = FirstHalf::in;
    std::function<bool()> keepGoing{};  // checked before each fade-in, so it stops dark; empty: always
    std::string inKey = "glowin", outKey = "glowout";
};
// Endless fade-in / fade-out; the lead's completions drive the followers too.
void glowcycle(GlowSpec spec);

struct PulseMember {
    engine::Object image{};
    float smallW, smallH;
    float fullW = 0, fullH = 0;  // 0: the size it has now
    // A follower may slide between two x positions instead (the data pad's page arrow).
    bool slides = false;
    float fromX = 0, toX = 0;
};
// Endless shrink / grow over 1000 ms each way, shrink first.
void pulsecycle(PulseMember lead, std::vector<PulseMember> followers = {}, std::string shrinkKey = "pulseshrink",
                std::string growKey = "pulsegrow");

}  // namespace game
