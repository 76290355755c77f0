#pragma once
// The game's audio plan: channel 1 carries the music, 2 to 4 are reserved for
// sounds that must outlive a scene change, 5 to 21 are stopped when a scene
// is left. The shared sounds live for the whole run.

#include <string>
#include <string_view>

#include "engine/audio.h"

namespace game {

struct SharedSounds {
    engine::Sound doorsound, arrowsound, deselectsound, touchsound, selectsound, backsound, terminalstartsound,
        terminalselectsound, terminalback, terminaldeny, terminalgranted, itempickup, popupsound;
};
SharedSounds& sounds();

// Applies `musicon` (channel 1 at 0.5 or 0) and `soundon` (2 to 21 at 1 or 0).
void changesound();
// Stops every channel of 5 to 21 that is playing.
void stopsound();

// The music state machine: which stream loops on channel 1.
enum class Music { none, title, intro, game, planet, end };
Music currentMusic();
void starttitle();
void titletogame();
void titletointro();
void titletoplanet();
void introtogame();
void gametotitle();
void podtoplanet();
void planettotitle();
void planettoend();
void endtotitle();

// A scene's own sound played once on a fixed channel (2, 3 or 4) and released
// when its play ends, also after its scene has gone. `name` is its handle
// variable ("confirmsound" ...).
void loadOneShot(std::string_view name, std::string file);
// Plays it once, if it is still loaded; a second trigger in a visit plays nothing.
void playOneShot(std::string_view name, int channel);
// At the scene's destruction: releases it only if it was never played.
void releaseUnplayedOneShot(std::string_view name);
bool oneShotLoaded(std::string_view name);

void beginSoundRun();
void endSoundRun();

}  // namespace game
