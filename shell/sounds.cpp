/*
 * Keeps the audio of one run behind gSounds, which beginSoundRun fills and endSoundRun empties.
 * The music, shared-sound and one-shot calls dereference it without a check, so they belong
 * between those two; changesound and stopsound need the game state instead. One music stream is
 * held at a time and loops on channel 1. A one-shot goes from load to play to a completion
 * callback that releases it, or is released unplayed.
 */
#include "shell/sounds.h"

#include <map>
#include <memory>

#include "engine/time.h"
#include "shell/state.h"

namespace game {

namespace {

// `played` decides who releases the sound: while false, the next load or releaseUnplayedOneShot;
// once true, the completion callback.
struct OneShot {
    engine::Sound sound;
    bool played = false;
};

struct SoundRun {
    SharedSounds shared;
    Music music = Music::none;
    engine::Sound stream;  // the one music stream loaded
    // Entries are never erased, so a name loaded again reuses its slot; the transparent comparator
    // lets find take a string_view without building a string.
    std::map<std::string, OneShot, std::less<>> oneShots;
};
std::unique_ptr<SoundRun> gSounds;

const char* musicFile(Music m) {
    switch (m) {
        case Music::title: return "sounds/title.mp3";
        case Music::intro: return "sounds/intro.mp3";
        case Music::game: return "sounds/background.mp3";
        case Music::planet: return "sounds/planet.mp3";
        case Music::end: return "sounds/end.mp3";
        case Music::none: break;
    }
    return "";
}

// Loads the stream and loops it on channel 1 from its beginning.
void loopMusic(Music incoming) {
    gSounds->stream = engine::loadStream(musicFile(incoming));
    gSounds->music = incoming;
    engine::PlayOptions o;
    o.channel = 1;
    o.loops = -1;
    engine::play(gSounds->stream, o);
}

// Every switch: stop channel 1, release the outgoing stream, then the incoming one.
void switchMusic(Music incoming) {
    engine::stopChannel(1);
    gSounds->stream.release();
    loopMusic(incoming);
}

}  // namespace

SharedSounds& sounds() { return gSounds->shared; }

// A value other than 0 or 1 leaves the volume as it was.
void changesound() {
    const double music = value(Key::musicon), sound = value(Key::soundon);
    if (music == 1) engine::setChannelVolume(1, 0.5f);
    else if (music == 0) engine::setChannelVolume(1, 0);
    for (int ch = 2; ch <= engine::kChannelCount; ++ch) {
        if (sound == 1) engine::setChannelVolume(ch, 1);
        else if (sound == 0) engine::setChannelVolume(ch, 0);
    }
}

void stopsound() {
    auto& active = state().channelActive;
    // The index is the channel minus 5, so channel 21 fills entry 16, the last of the 17 in
    // channelActive; the array has to grow with kChannelCount. The whole record is taken before
    // the first stop.
    for (int ch = 5; ch <= engine::kChannelCount; ++ch) active[static_cast<std::size_t>(ch - 5)] = engine::isChannelPlaying(ch);
    for (int ch = 5; ch <= engine::kChannelCount; ++ch)
        if (active[static_cast<std::size_t>(ch - 5)]) engine::stopChannel(ch);
}

Music currentMusic() { return gSounds->music; }

// Plays without the stop and release of switchMusic, so it suits a run that holds no stream yet,
// as right after beginSoundRun.
void starttitle() { loopMusic(Music::title); }
void titletogame() { switchMusic(Music::game); }
void titletointro() { switchMusic(Music::intro); }
void titletoplanet() { switchMusic(Music::planet); }
void introtogame() { switchMusic(Music::game); }
void gametotitle() { switchMusic(Music::title); }
void podtoplanet() { switchMusic(Music::planet); }
void planettotitle() { switchMusic(Music::title); }
void planettoend() { switchMusic(Music::end); }
void endtotitle() { switchMusic(Music::title); }

void loadOneShot(std::string_view name, std::string file) {
    auto& slot = gSounds->oneShots[std::string(name)];
    // A one-shot of an earlier visit that still plays keeps its own sound;
    // only its callback releases it.
    if (slot.sound.loaded() && !slot.played) slot.sound.release();
    // After a play, this overwrites a handle whose sound may still be heard; the callback gets
    // that sound through `done`.
    slot.sound = engine::loadSound(std::move(file));
    slot.played = false;
}

void playOneShot(std::string_view name, int channel) {
    auto it = gSounds->oneShots.find(name);
    if (it == gSounds->oneShots.end() || !it->second.sound.loaded() || it->second.played) return;
    // Stays true after the play ends; only another loadOneShot makes the name playable again.
    it->second.played = true;
    engine::PlayOptions o;
    o.channel = channel;
    // An owned copy, since the text behind `name` may be gone when the play ends.
    const std::string key(name);
    // The play's own sound is released; the handle variable is emptied only
    // if it still holds that sound (a later visit may have loaded a new one),
    // and no channel is stopped: the play has ended on its own or was stopped.
    o.onComplete = [key](const engine::PlayDone& done) {
        engine::Sound s = done.sound;
        s.release();
        // If the play ends after endSoundRun, there is no handle left to empty.
        if (!gSounds) return;
        auto jt = gSounds->oneShots.find(key);
        if (jt != gSounds->oneShots.end() && jt->second.sound == done.sound) jt->second.sound = {};
    };
    engine::runUnowned([&] { engine::play(it->second.sound, o); });
}

void releaseUnplayedOneShot(std::string_view name) {
    auto it = gSounds->oneShots.find(name);
    if (it == gSounds->oneShots.end() || it->second.played) return;
    it->second.sound.release();
    it->second.sound = {};
}

bool oneShotLoaded(std::string_view name) {
    auto it = gSounds->oneShots.find(name);
    return it != gSounds->oneShots.end() && it->second.sound.loaded();
}

void beginSoundRun() {
    // Replaces any earlier SoundRun whole, so the music starts at none and no one-shot slot
    // carries over.
    gSounds = std::make_unique<SoundRun>();
    auto& s = gSounds->shared;
    s.doorsound = engine::loadSound("sounds/door.mp3");
    s.arrowsound = engine::loadSound("sounds/switch.mp3");
    s.deselectsound = engine::loadSound("sounds/itemdeselect.mp3");
    s.touchsound = engine::loadSound("sounds/backmenu.mp3");
    s.selectsound = engine::loadSound("sounds/itemselect.mp3");
    s.backsound = engine::loadSound("sounds/back.mp3");
    s.terminalstartsound = engine::loadSound("sounds/startup.mp3");
    s.terminalselectsound = engine::loadSound("sounds/terminalselect.mp3");
    s.terminalback = engine::loadSound("sounds/terminalback.mp3");
    s.terminaldeny = engine::loadSound("sounds/terminaldeny.mp3");
    s.terminalgranted = engine::loadSound("sounds/terminalgranted.mp3");
    s.itempickup = engine::loadSound("sounds/pickup.mp3");
    s.popupsound = engine::loadSound("sounds/message.mp3");
}

void endSoundRun() { gSounds.reset(); }

}  // namespace game
