#pragma once
// What the engine itself (the driver, the app, tests) sees of the audio
// module beyond its public header. Game code never includes it.

#include <string>

namespace engine::detail {

class Runtime;

struct ChannelInfo {
    bool playing = false;
    std::string file;     // of the sound playing, "" when idle
    bool stream = false;  // the play is of a sound loaded with loadStream
    int loops = 0;        // as asked for at play time; -1 endless
    float volume = 1;
};

// Channel 1 to kChannelCount; any other number reads as an idle channel at volume 0.
ChannelInfo channelInfo(int channel);
// The file of a stream playing on any channel (the lowest one), "" if none.
std::string musicFile();
int reservedChannels();

// Decoded sounds still alive, held by handles or by plays; for leak checks.
int liveSoundCount();

// Stops every channel without running completion callbacks, frees all decoded
// data and closes the audio device. Later loads are silent and plays keep only
// their timing. The audio subsystem's destructor does the same.
void shutdownAudio(Runtime& rt);

// Opens the device held back by Runtime::Options::holdAudio and decodes the
// sounds loaded meanwhile. A play started meanwhile keeps its channel with no
// end until then; it then ends at its start plus the sound's length on the
// engine clock, as if decoded at once, and is heard if that end is still to come.
void releaseAudio(Runtime& rt);

}  // namespace engine::detail
