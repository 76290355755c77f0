/*
 * Drives the sound API through its channels, handles and callbacks on engine time, which moves in
 * frames of a thirtieth of a second, so a length is checked by what still plays at one frame and
 * has ended at the next. The first tests use a missing file as a sound of known length; later ones
 * build small files byte by byte in a temporary folder. One fixture keeps the audio closed until a
 * test releases it, and the last lets SDL_mixer play, to compare its state with the engine's. The
 * scene tests gather results through one global pointer.
 */
#include "engine/audio.h"

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "../../engine/src/app_internal.h"
#include "../../engine/src/audio_internal.h"
#include "engine/scene.h"
#include "engine/testing.h"
#include "engine/time.h"

namespace fs = std::filesystem;
using engine::PlayDone;
using engine::PlayOptions;
using engine::Sound;
using engine::testing::HeadlessEngine;

namespace {

// No file of this name exists: a silent sound one second long.
constexpr const char* kMissing = "sounds/missing.mp3";

// The recording callback holds a pointer to this object, so it must stay in place until its plays
// have ended or been dropped.
struct Calls {
    std::vector<PlayDone> done;
    std::function<void(const PlayDone&)> record() {
        return [this](const PlayDone& d) { done.push_back(d); };
    }
};

// Loops count the repeats after the first pass: 0 plays once, 2 plays three times, -1 plays until
// stopped.
PlayOptions on(int channel, std::function<void(const PlayDone&)> cb = {}, int loops = 0) {
    PlayOptions o;
    o.channel = channel;
    o.loops = loops;
    o.onComplete = std::move(cb);
    return o;
}

// Channel 0 leaves the choice to the engine, which takes the lowest idle channel that is not
// reserved.
PlayOptions anyChannel(std::function<void(const PlayDone&)> cb = {}, int loops = 0) {
    return on(0, std::move(cb), loops);
}

// After 1, 2 and 3 are taken, stopping 2 opens a gap: the next play fills it, and the one after
// goes on to 4.
TEST(AudioChannels, PlaysTakeTheLowestIdleChannel) {
    HeadlessEngine eng;
    const Sound s = engine::loadSound(kMissing);
    EXPECT_EQ(engine::play(s), 1);
    EXPECT_EQ(engine::play(s), 2);
    EXPECT_EQ(engine::play(s), 3);
    engine::stopChannel(2);
    EXPECT_FALSE(engine::isChannelPlaying(2));
    EXPECT_EQ(engine::play(s), 2);
    EXPECT_EQ(engine::play(s), 4);
    EXPECT_EQ(engine::channelFile(4), kMissing);
    // An idle channel has an empty file name.
    EXPECT_EQ(engine::channelFile(5), "");
}

// Reserving 4 sets aside channels 1 to 4, so free plays start at 5 even though the lower ones are
// idle.
TEST(AudioChannels, ReservedChannelsAreTakenOnlyByName) {
    HeadlessEngine eng;
    const Sound s = engine::loadSound(kMissing);
    engine::reserveChannels(4);
    EXPECT_EQ(engine::detail::reservedChannels(), 4);
    EXPECT_EQ(engine::play(s), 5);
    EXPECT_EQ(engine::play(s), 6);
    EXPECT_EQ(engine::play(s, on(2)), 2);
    EXPECT_FALSE(engine::isChannelPlaying(1));
    EXPECT_FALSE(engine::isChannelPlaying(3));
    EXPECT_FALSE(engine::isChannelPlaying(4));
    // The named play on 2 took nothing from the free channels, so the count goes on from 6 to 7.
    EXPECT_EQ(engine::play(s), 7);
}

TEST(AudioChannels, NamedChannel) {
    HeadlessEngine eng;
    const Sound s = engine::loadSound(kMissing);
    EXPECT_EQ(engine::play(s, on(7)), 7);
    EXPECT_TRUE(engine::isChannelPlaying(7));
    EXPECT_FALSE(engine::isChannelPlaying(1));
    // A free play still takes the lowest idle channel, below the named one.
    EXPECT_EQ(engine::play(s), 1);
}

// Covers both ways of replacing a play: an explicit stop followed by a play, and a play straight
// onto the busy channel. Either way the old callback has run, as not completed, before the call
// returns.
TEST(AudioChannels, PlayOnABusyNamedChannelStopsTheOldPlayFirst) {
    HeadlessEngine eng;
    const Sound a = engine::loadSound("sounds/a.mp3");
    const Sound b = engine::loadSound("sounds/b.mp3");
    Calls first, second;
    ASSERT_EQ(engine::play(a, on(2, first.record())), 2);
    eng.wait(500);
    bool channelWasIdle = false;
    // Looks at the channel from inside the callback, to prove that the old play is off it before
    // its callback runs and not merely afterwards.
    auto cb = [&](const PlayDone& d) {
        channelWasIdle = !engine::isChannelPlaying(2);
        first.done.push_back(d);
    };
    engine::stopChannel(2);  // the back button's pattern: stop, then play there
    ASSERT_EQ(first.done.size(), 1u);
    ASSERT_EQ(engine::play(a, on(2, cb)), 2);
    // No stop comes before this one: play() itself has to end the old play and report it.
    ASSERT_EQ(engine::play(b, on(2, second.record())), 2);
    ASSERT_EQ(first.done.size(), 2u);
    EXPECT_TRUE(channelWasIdle);
    EXPECT_FALSE(first.done[1].completed);
    EXPECT_EQ(first.done[1].channel, 2);
    EXPECT_EQ(first.done[1].sound, a);
    EXPECT_EQ(engine::channelFile(2), "sounds/b.mp3");
    // The new play runs its own full second.
    eng.wait(966);
    // 29 frames, 966.7 ms, have passed since the second sound began; the 500 ms spent on the first
    // must not shorten it.
    EXPECT_TRUE(engine::isChannelPlaying(2));
    EXPECT_TRUE(second.done.empty());
    eng.frames(1);
    EXPECT_FALSE(engine::isChannelPlaying(2));
    ASSERT_EQ(second.done.size(), 1u);
    EXPECT_TRUE(second.done[0].completed);
    // Still two, so the natural end of the new play did not call the replaced one's callback
    // again.
    EXPECT_EQ(first.done.size(), 2u);
}

// With 1 to 4 reserved and the rest filled, a free play has nowhere to go: it returns 0 and its
// callback is dropped, neither run at once nor kept for later.
TEST(AudioChannels, NoIdleChannelDropsThePlay) {
    HeadlessEngine eng;
    const Sound s = engine::loadSound(kMissing);
    engine::reserveChannels(4);
    for (int ch = 5; ch <= engine::kChannelCount; ++ch) ASSERT_EQ(engine::play(s), ch);
    Calls calls;
    EXPECT_EQ(engine::play(s, anyChannel(calls.record())), 0);
    // The reserved channels are still there by name.
    EXPECT_EQ(engine::play(s, on(3)), 3);
    // A channel number out of range is refused with 0 and not moved to some other channel.
    EXPECT_EQ(engine::play(s, on(engine::kChannelCount + 1)), 0);
    EXPECT_EQ(engine::play(s, on(-1)), 0);
    // Long enough for the one-second plays to end, which makes 5 the lowest free channel again.
    eng.wait(2000);
    EXPECT_TRUE(calls.done.empty());
    EXPECT_EQ(engine::play(s), 5);
}

// The wait of 966 ms takes 29 frames, to 966.7 ms; the thirtieth lands on 1000 ms and ends the
// play in that same frame.
TEST(AudioChannels, AMissingFileCompletesAfterOneSecond) {
    HeadlessEngine eng;
    const Sound s = engine::loadSound(kMissing);
    // A missing file still gives a loaded handle, so callers need no separate path for sounds that
    // are not there.
    ASSERT_TRUE(s.loaded());
    EXPECT_EQ(s.file(), kMissing);
    Calls calls;
    const int ch = engine::play(s, anyChannel(calls.record()));
    ASSERT_EQ(ch, 1);
    eng.wait(966);
    EXPECT_TRUE(engine::isChannelPlaying(ch));
    EXPECT_TRUE(calls.done.empty());
    eng.frames(1);
    EXPECT_DOUBLE_EQ(engine::nowMs(), 1000.0);
    EXPECT_FALSE(engine::isChannelPlaying(ch));
    ASSERT_EQ(calls.done.size(), 1u);
    EXPECT_TRUE(calls.done[0].completed);
    EXPECT_EQ(calls.done[0].channel, ch);
    EXPECT_EQ(calls.done[0].sound, s);
    // Idle time afterwards must not complete the play a second time.
    eng.wait(3000);
    EXPECT_EQ(calls.done.size(), 1u);
}

// Two repeats make three passes of one second. After 89 frames, 2966.7 ms, the third still plays,
// and frame 90 ends it with one callback for the whole play, not one a pass.
TEST(AudioChannels, LoopsRepeatTheSound) {
    HeadlessEngine eng;
    const Sound s = engine::loadSound(kMissing);
    Calls calls;
    const int ch = engine::play(s, anyChannel(calls.record(), 2));
    eng.wait(2966);
    EXPECT_TRUE(engine::isChannelPlaying(ch));
    eng.frames(1);
    EXPECT_FALSE(engine::isChannelPlaying(ch));
    ASSERT_EQ(calls.done.size(), 1u);
    EXPECT_TRUE(calls.done[0].completed);
}

// A minute is sixty passes of the silent second, and none of them reports an end. The stop then
// does, as not completed.
TEST(AudioChannels, EndlessLoopPlaysUntilStopped) {
    HeadlessEngine eng;
    const Sound s = engine::loadStream(kMissing);
    Calls calls;
    const int ch = engine::play(s, on(1, calls.record(), -1));
    ASSERT_EQ(ch, 1);
    eng.wait(60000);
    EXPECT_TRUE(engine::isChannelPlaying(1));
    EXPECT_TRUE(calls.done.empty());
    engine::stopChannel(1);
    EXPECT_FALSE(engine::isChannelPlaying(1));
    ASSERT_EQ(calls.done.size(), 1u);
    EXPECT_FALSE(calls.done[0].completed);
}

// The callback runs inside stopChannel, so its result can be read on the next line without
// stepping a frame.
TEST(AudioChannels, StopRunsTheCallbackAsNotCompleted) {
    HeadlessEngine eng;
    const Sound s = engine::loadSound(kMissing);
    Calls calls;
    const int ch = engine::play(s, anyChannel(calls.record()));
    eng.wait(300);
    engine::stopChannel(ch);
    ASSERT_EQ(calls.done.size(), 1u);
    EXPECT_FALSE(calls.done[0].completed);
    EXPECT_EQ(calls.done[0].channel, ch);
    EXPECT_EQ(calls.done[0].sound, s);
    EXPECT_FALSE(engine::isChannelPlaying(ch));
    engine::stopChannel(ch);  // an idle channel: nothing more
    eng.wait(2000);
    EXPECT_EQ(calls.done.size(), 1u);
}

// The callbacks run in channel order: 1, 3, 9, 12. Channel 20 comes after 12, so a sweep that
// looked at the channels as it went would reach the play started by the last callback; the stop
// must cover just the plays there were when it was called.
TEST(AudioChannels, StopZeroStopsEveryChannel) {
    HeadlessEngine eng;
    const Sound s = engine::loadSound(kMissing);
    Calls calls;
    engine::play(s, on(1, calls.record(), -1));
    engine::play(s, on(3, calls.record()));
    engine::play(s, on(9, calls.record()));
    // A callback that starts a new play: the new one is not stopped with the others.
    engine::play(s, on(12, [&](const PlayDone& d) {
                     calls.done.push_back(d);
                     engine::play(s, on(20));
                 }));
    engine::stopChannel(0);
    ASSERT_EQ(calls.done.size(), 4u);
    for (const auto& d : calls.done) EXPECT_FALSE(d.completed);
    EXPECT_EQ(calls.done[0].channel, 1);
    EXPECT_EQ(calls.done[3].channel, 12);
    for (int ch = 1; ch < 20; ++ch) EXPECT_FALSE(engine::isChannelPlaying(ch)) << ch;
    EXPECT_TRUE(engine::isChannelPlaying(20));
}

// A volume belongs to the channel and can be set while nothing plays there. Channel 0 sets them
// all, and values are held to 0 to 1: 1.5 reads back as 1 and -2 as 0.
TEST(AudioChannels, VolumePerChannelAndZeroForAll) {
    HeadlessEngine eng;
    for (int ch = 1; ch <= engine::kChannelCount; ++ch) EXPECT_FLOAT_EQ(engine::channelVolume(ch), 1.0f);
    engine::setChannelVolume(1, 0.5f);
    EXPECT_FLOAT_EQ(engine::channelVolume(1), 0.5f);
    EXPECT_FLOAT_EQ(engine::channelVolume(2), 1.0f);
    EXPECT_FLOAT_EQ(engine::detail::channelInfo(1).volume, 0.5f);
    engine::setChannelVolume(0, 0.0f);
    for (int ch = 1; ch <= engine::kChannelCount; ++ch) EXPECT_FLOAT_EQ(engine::channelVolume(ch), 0.0f) << ch;
    engine::setChannelVolume(4, 1.5f);
    EXPECT_FLOAT_EQ(engine::channelVolume(4), 1.0f);
    engine::setChannelVolume(4, -2.0f);
    EXPECT_FLOAT_EQ(engine::channelVolume(4), 0.0f);
    engine::setChannelVolume(engine::kChannelCount + 1, 1.0f);  // no such channel: ignored
    // The highest real channel keeps its 0, so the call above did not land on a neighbour.
    EXPECT_FLOAT_EQ(engine::channelVolume(engine::kChannelCount), 0.0f);
}

// Game code may wait on a completion, so a sound at volume 0 still takes its full second and
// reports it.
TEST(AudioChannels, MutedPlaysStillEnd) {
    HeadlessEngine eng;
    engine::setChannelVolume(0, 0.0f);
    Calls calls;
    engine::play(engine::loadSound(kMissing), anyChannel(calls.record()));
    eng.wait(1000);
    ASSERT_EQ(calls.done.size(), 1u);
    EXPECT_TRUE(calls.done[0].completed);
}

// The second release finds an empty handle and must not lower the count again.
TEST(AudioSounds, ReleasingTwiceIsHarmless) {
    HeadlessEngine eng;
    const int before = engine::detail::liveSoundCount();
    Sound s = engine::loadSound(kMissing);
    EXPECT_EQ(engine::detail::liveSoundCount(), before + 1);
    s.release();
    s.release();
    EXPECT_FALSE(s.loaded());
    EXPECT_EQ(s.file(), "");
    EXPECT_EQ(engine::detail::liveSoundCount(), before);
    // A released handle and one that never held a sound behave alike: play returns 0 and takes no
    // channel.
    EXPECT_EQ(engine::play(s), 0);
    EXPECT_EQ(engine::play(Sound{}), 0);
    EXPECT_FALSE(engine::isChannelPlaying(1));
}

// A play holds the sound for itself. With both handles released one live sound remains, and it
// goes in the frame that ends the play.
TEST(AudioSounds, APlayKeepsItsDataUntilItEnds) {
    HeadlessEngine eng;
    const int before = engine::detail::liveSoundCount();
    Sound s = engine::loadSound(kMissing);
    // Copying shares the sound, while release() empties just the handle it is called on.
    Sound copy = s;
    const int ch = engine::play(s);
    s.release();
    EXPECT_TRUE(copy.loaded());  // other handles are not touched
    copy.release();
    EXPECT_EQ(engine::detail::liveSoundCount(), before + 1);
    EXPECT_TRUE(engine::isChannelPlaying(ch));
    EXPECT_EQ(engine::channelFile(ch), kMissing);
    eng.wait(1000);
    EXPECT_FALSE(engine::isChannelPlaying(ch));
    EXPECT_EQ(engine::detail::liveSoundCount(), before);
}

// The game's one-shot: the callback stops its channel and drops the last handle.
TEST(AudioSounds, AOneShotIsReleasedByItsCallback) {
    HeadlessEngine eng;
    const int before = engine::detail::liveSoundCount();
    // Being static, it outlives the engine, so the callback has to empty it for the count below to
    // come back.
    static Sound oneShot;
    oneShot = engine::loadSound("sounds/confirm.mp3");
    int disposed = 0;
    engine::play(oneShot, on(2, [&](const PlayDone& d) {
                     // The channel is already idle when a callback runs, so this stop finds
                     // nothing to end and does not call the callback again; the count of 1 below
                     // shows it.
                     engine::stopChannel(d.channel);
                     // The callback receives a const sound, so a copy is made to have something
                     // that can be released.
                     Sound(d.sound).release();
                     oneShot.release();
                     ++disposed;
                 }));
    eng.wait(1000);
    EXPECT_EQ(disposed, 1);
    EXPECT_FALSE(oneShot.loaded());
    // The engine's own hold and the one inside the callback's argument must be gone too, not just
    // the static handle.
    EXPECT_EQ(engine::detail::liveSoundCount(), before);
}

// The callback stops its own channel, which would silence the next sound there if it ran late. It
// has to finish inside stopChannel, before the new play begins.
TEST(AudioSounds, AStopOnTheChannelOfAOneShotReleasesItAtOnce) {
    HeadlessEngine eng;
    // Static, so that the callback below can name it without a capture.
    static Sound oneShot;
    oneShot = engine::loadSound("sounds/confirm.mp3");
    const Sound back = engine::loadSound("sounds/back.mp3");
    engine::play(oneShot, on(2, [](const PlayDone& d) {
                     engine::stopChannel(d.channel);
                     oneShot.release();
                 }));
    // The back button: stop channel 2, then play its own sound there, which
    // the one-shot's callback must not cut.
    engine::stopChannel(2);
    EXPECT_FALSE(oneShot.loaded());
    EXPECT_EQ(engine::play(back, on(2)), 2);
    // One frame more, so that a callback put off to the next frame would show itself by cutting
    // the new sound.
    eng.frames(1);
    EXPECT_TRUE(engine::isChannelPlaying(2));
    EXPECT_EQ(engine::channelFile(2), "sounds/back.mp3");
}

// What counts is how the sound was loaded, not its channel or its loops: the effect on channel 3
// leaves the music name empty, and the stream on channel 1 sets it until it stops.
TEST(AudioSounds, StreamsCountAsMusic) {
    HeadlessEngine eng;
    EXPECT_EQ(engine::detail::musicFile(), "");
    const Sound effect = engine::loadSound("sounds/door.mp3");
    const Sound music = engine::loadStream("sounds/title.mp3");
    engine::play(effect, on(3));
    EXPECT_EQ(engine::detail::musicFile(), "");
    engine::play(music, on(1, {}, -1));
    EXPECT_EQ(engine::detail::musicFile(), "sounds/title.mp3");
    const auto info = engine::detail::channelInfo(1);
    EXPECT_TRUE(info.playing);
    EXPECT_TRUE(info.stream);
    EXPECT_EQ(info.loops, -1);
    EXPECT_FALSE(engine::detail::channelInfo(3).stream);
    engine::stopChannel(1);
    EXPECT_EQ(engine::detail::musicFile(), "");
}

// ---------------------------------------------------------------- real files

void writeFile(const fs::path& file, const std::string& bytes) {
    // Replaces a file already there. The temporary stream closes at the end of its statement, so
    // the bytes can be read by the time this returns.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// MPEG audio Layer III frames, as the game's sounds are made of.
struct Mp3Format {
    unsigned char b1, b2;  // the header's second and third bytes
    std::size_t frameBytes;
};
// An MPEG-1 Layer III frame holds 1152 samples and takes 144 * bit rate / sample rate bytes,
// rounded down: 144 * 128000 / 44100 = 417. The size must match the header, as the next frame is
// looked for right there.
constexpr Mp3Format kMpeg1At44k{0xfb, 0x90, 417};  // 128 kbit/s, 26.1 ms a frame
// 144 * 128000 / 48000 = 384 with no remainder, and 1152 / 48000 s is 24 ms, which keeps sums of
// frames round.
constexpr Mp3Format kMpeg1At48k{0xfb, 0x94, 384};  // 128 kbit/s, 24 ms a frame
// The lower-rate versions hold 576 samples a frame, so the factor is 72: 72 * 64000 / 24000 = 192.
constexpr Mp3Format kMpeg2At24k{0xf3, 0x84, 192};  // 64 kbit/s, 24 ms a frame
// 72 * 8000 / 8000 = 72 bytes, and 576 / 8000 s is 72 ms: the longest frame here, so long sounds
// stay small on disk.
constexpr Mp3Format kMpeg25At8k{0xe3, 0x18, 72};   // 8 kbit/s, 72 ms a frame

// A frame header and zeroed side information: a frame of silence.
std::string silentFrames(const Mp3Format& f, int count, bool mono = false) {
    // The zero fill serves as both side information and sound data, so only the four header bytes
    // need setting.
    std::string frame(f.frameBytes, '\0');
    frame[0] = static_cast<char>(0xff);
    frame[1] = static_cast<char>(f.b1);
    frame[2] = static_cast<char>(f.b2);
    // The top two bits choose the channel layout: both set for mono, both clear for stereo.
    frame[3] = static_cast<char>(mono ? 0xc0 : 0x00);
    std::string out;
    for (int i = 0; i < count; ++i) out += frame;
    return out;
}

// An ID3v2.3 tag of `body` bytes, its size in seven bits a byte.
std::string id3Tag(std::size_t body) {
    std::string tag = "ID3\x03";
    // The revision and flag bytes are pushed one by one, since a zero inside the literal would end
    // it.
    tag.push_back('\0');
    tag.push_back('\0');
    // Four groups of seven bits, highest first: a body of 3000 becomes 0, 0, 23, 56, as 23 * 128 +
    // 56 = 3000. The size leaves out the ten bytes of the tag's own header.
    for (int shift = 21; shift >= 0; shift -= 7) tag.push_back(static_cast<char>((body >> shift) & 0x7f));
    tag.append(body, '\0');
    return tag;
}

// An encoder's summary frame, which holds no sound.
std::string infoFrame(const Mp3Format& f) {
    std::string frame = silentFrames(f, 1);
    // The marker goes after the 4 header bytes and 32 bytes of side information, so this fits
    // MPEG-1 stereo formats only. Replacing four bytes by four keeps the frame's size.
    frame.replace(4 + 32, 4, "Info");  // after MPEG-1 stereo side information
    return frame;
}

// Gives the length of a MIDI track chunk, which has its highest byte first, unlike the WAV fields
// below.
std::string bigEndian32(std::size_t v) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
    return out;
}

// Sixteen-bit silence behind a 44-byte header. wav(1, 1, 2000) holds 2000 samples, 4000 bytes of
// data that claim to last 2000 s.
std::string wav(int rate, int channels, double seconds) {
    const std::uint32_t frames = static_cast<std::uint32_t>(rate * seconds);
    const std::uint32_t dataBytes = frames * static_cast<std::uint32_t>(channels) * 2;
    std::string out;
    // RIFF numbers have their lowest byte first, whatever the machine's own order.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    // The size counts what follows this field: 36 more header bytes and the data.
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    out += "data";
    u32(dataBytes);
    out.append(dataBytes, '\0');
    return out;
}

// One note held for some 33 million ticks.
std::string midi() {
    // The length is given because the data holds zero bytes. The four bytes before the note's end
    // carry seven bits each and make 2^25 - 1 = 33554431 ticks.
    const std::string track("\x00\x90\x3c\x40\x8f\xff\xff\x7f\x80\x3c\x40\x00\xff\x2f\x00", 15);
    // At 96 ticks a quarter note and MIDI's default of half a second for each, that one note would
    // last about 48 hours, from a file of a few dozen bytes.
    return std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14) + "MTrk" + bigEndian32(track.size()) + track;
}

// A four-channel tracker module whose one pattern jumps back to itself at once.
std::string loopingModule() {
    // A 20-byte title and 31 sample records of 30 bytes, all empty. With the two bytes and the
    // 128-entry order table that follow, the "M.K." mark lands at offset 1080, where readers look
    // for it.
    std::string mod(20 + 31 * 30, '\0');
    mod += '\x01';  // one position
    mod += '\x7f';
    mod += std::string(128, '\0');
    mod += "M.K.";
    // 64 rows of 4 channels at 4 bytes a note.
    std::string pattern(64 * 4 * 4, '\0');
    // The third byte of a note holds its effect number, here the position jump, and the fourth its
    // target, left at 0. Playback followed literally has no end.
    pattern[2] = '\x0b';  // row 0: jump to position 0
    return mod + pattern;
}

// Cut inside its metadata: the stream information says more blocks follow.
std::string cutFlac() {
    // These 18 bytes and the 16 of an empty checksum make up the 34, hexadecimal 22, that the
    // block header announces.
    std::string info("\x10\x00\x10\x00\0\0\0\0\0\0\x0a\xc4\x42\xf0\0\x01\0\0", 18);
    info.append(16, '\0');
    return std::string("fLaC\x00\x00\x00\x22", 8) + info;
}

// One page with a single segment of 30 bytes, hexadecimal 1e: seven for the Vorbis mark and 23
// zeros. It is enough to be taken for Ogg but holds no sound.
std::string oggStart() {
    std::string page("OggS\0\x02", 6);
    page.append(20, '\0');
    page += '\x01';
    page += '\x1e';
    page += "\x01vorbis";
    page.append(23, '\0');
    return page;
}

std::string randomBytes(std::size_t n) {
    // A fixed seed gives the same bytes in each run, and a shorter request is the start of a
    // longer one, so a failure can be repeated.
    std::mt19937 rng(21);
    std::string out(n, '\0');
    for (auto& c : out) c = static_cast<char>(rng() & 0xff);
    return out;
}

// The most this process has held, in megabytes.
long peakMegabytes() {
    // The kernel gives the figure in kilobytes. Where there is no such file the answer is 0, and
    // the difference taken by the caller is 0 as well.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    return 0;
}

// What the console says while `fn` runs.
std::string consoleDuring(const std::function<void()>& fn) {
    ::testing::internal::CaptureStderr();
    // Must not capture stderr itself: googletest allows one capture at a time.
    fn();
    return ::testing::internal::GetCapturedStderr();
}

// Counting the newlines as well as finding the text means that extra output, such as a decoder's
// own message, fails the test.
void expectOneLineSaying(const std::string& console, const std::string& text) {
    EXPECT_NE(console.find(text), std::string::npos) << console;
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
}

// A play of `s` still runs after `runsMs` and has ended `endedAfterMs` later.
void expectPlayEnds(HeadlessEngine& eng, const Sound& s, double runsMs, double endedAfterMs) {
    // Waits are rounded up to whole frames, so the two figures make a window: 1900 and 200 accept
    // an end after 1.9 s and by 2.1 s, while 966 and 1 leave a single frame.
    const int ch = engine::play(s);
    eng.wait(runsMs);
    EXPECT_TRUE(engine::isChannelPlaying(ch));
    eng.wait(endedAfterMs);
    EXPECT_FALSE(engine::isChannelPlaying(ch));
}

// The length of a missing sound, to the frame.
void expectSilentSecond(HeadlessEngine& eng, const Sound& s) { expectPlayEnds(eng, s, 966, 1); }

// Gives each test a folder of its own to put sound files in, which the engine reads as its assets.
class AudioFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep tests that run side by side out of each other's
        // files.
        assets_ = fs::temp_directory_path() / ("engine-audio-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(assets_);
        fs::create_directories(assets_ / "sounds");
    }
    void TearDown() override {
        // A folder that cannot be removed is left behind and does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(assets_, ec);
    }
    engine::testing::Options options() const {
        engine::testing::Options o;
        o.assetsDir = assets_;
        return o;
    }
    fs::path assets_;
};

// 496 ms: just under half a second, as a frame is 26.1 ms long.
constexpr int kHalfSecondFrames = 19;

// 19 frames of 26.1 ms make 496 ms. After 14 engine frames, 466.7 ms, the play goes on, and the
// fifteenth is the first past its end.
TEST_F(AudioFiles, ASoundLastsAsLongAsItsFile) {
    writeFile(assets_ / "sounds/half.mp3", silentFrames(kMpeg1At44k, kHalfSecondFrames));
    HeadlessEngine eng(options());
    Calls calls;
    // The handle is a temporary and gone after this line, so the play alone keeps the sound.
    const int ch = engine::play(engine::loadSound("sounds/half.mp3"), anyChannel(calls.record()));
    ASSERT_EQ(ch, 1);
    eng.frames(14);  // 466.7 ms
    EXPECT_TRUE(engine::isChannelPlaying(ch));
    eng.frames(1);  // 500 ms
    EXPECT_FALSE(engine::isChannelPlaying(ch));
    ASSERT_EQ(calls.done.size(), 1u);
    EXPECT_TRUE(calls.done[0].completed);
}

// Some 2 s at every rate and layout the game's files may have, effect or music.
TEST_F(AudioFiles, ALengthComesFromTheFramesWhateverTheirFormat) {
    // The frame counts come from the lengths above: 77 * 26.1 ms is 2011 ms, while 84 * 24 ms and
    // 28 * 72 ms are both 2016 ms. A wrong rate or samples per frame would move the end out of the
    // window.
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"mpeg1 44.1 kHz stereo", silentFrames(kMpeg1At44k, 77)},
        {"mpeg1 48 kHz mono", silentFrames(kMpeg1At48k, 84, true)},
        {"mpeg2 24 kHz mono", silentFrames(kMpeg2At24k, 84, true)},
        {"mpeg2.5 8 kHz mono", silentFrames(kMpeg25At8k, 28, true)},
        {"behind an ID3 tag", id3Tag(3000) + silentFrames(kMpeg1At48k, 84)},
        {"behind a tag padded with zeros", id3Tag(10) + std::string(100, '\0') + silentFrames(kMpeg1At48k, 84)},
        {"an encoder's summary first", infoFrame(kMpeg1At48k) + silentFrames(kMpeg1At48k, 84)},
        {"a title tag last", silentFrames(kMpeg1At48k, 84) + "TAG" + std::string(125, ' ')},
    };
    // Effects and music take different loading calls, so each format goes through both.
    for (const bool stream : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (stream ? " as music" : " as an effect"));
            writeFile(assets_ / "sounds/two.mp3", c.bytes);
            HeadlessEngine eng(options());
            Sound s;
            // These are good files, tags and summary included, so loading them must print nothing.
            EXPECT_EQ(consoleDuring([&] {
                          s = stream ? engine::loadStream("sounds/two.mp3") : engine::loadSound("sounds/two.mp3");
                      }),
                      "");
            expectPlayEnds(eng, s, 1900, 200);
        }
    }
}

// A file that exists but holds plain text lasts as long as a missing one: idle after 30 frames.
TEST_F(AudioFiles, AnUnreadableFileIsSilentForOneSecond) {
    std::ofstream(assets_ / "sounds/broken.mp3", std::ios::binary) << "not a sound at all";
    HeadlessEngine eng(options());
    const int ch = engine::play(engine::loadSound("sounds/broken.mp3"));
    eng.wait(966);
    EXPECT_TRUE(engine::isChannelPlaying(ch));
    eng.frames(1);
    EXPECT_FALSE(engine::isChannelPlaying(ch));
}

TEST_F(AudioFiles, AFileTooShortToBeASoundNeverReachesTheDecoder) {
    // The lengths cut a RIFF header at telling places: nothing, "RIFF" alone, one byte short of
    // the whole "WAVE" mark, and just past it.
    struct Case {
        std::size_t bytes;
        const char* line;
    };
    const Case cases[] = {{0, "is empty"}, {4, "is not an MP3 sound"}, {11, "is not an MP3 sound"},
                          {12, "is not an MP3 sound"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The explicit 16 keeps the zero bytes of the size field, at which a plain C string would
        // stop.
        std::ofstream(assets_ / "sounds/short.wav", std::ios::binary) << std::string("RIFF\x04\0\0\0WAVEfmt ", 16).substr(0, c.bytes);
        HeadlessEngine eng(options());
        Sound s;
        expectOneLineSaying(consoleDuring([&] { s = engine::loadSound("sounds/short.wav"); }), c.line);
        expectSilentSecond(eng, s);
    }
}

// What a player or packager may drop in a sound's place: silence, one line,
// and no decoder sees it.
TEST_F(AudioFiles, AFileThatIsNoMp3SoundIsSilentWithOneLine) {
    // The text is matched right after the file's name, so it must be the start of the reason
    // given.
    struct Case {
        const char* name;
        std::string bytes;
        const char* line;
        bool stream = false;
        std::uintmax_t sparseSize = 0;  // grown to this size without writing
    };
    // Several cases are nearly right, so that one rule alone refuses them: the layer II frames are
    // properly spaced at 384 bytes, one good frame is not enough without a second that agrees, and
    // the cut tag announces 110 bytes in a file of 60. The long effect is 2600 * 72 ms = 187.2 s,
    // and the two large files begin with ten good frames, leaving their size as the reason.
    const Case cases[] = {
        {"a MIDI file", midi(), "is not an MP3 sound"},
        {"a MIDI file behind an ID3 tag", id3Tag(20) + midi(), "is not an MP3 sound"},
        {"a tracker module that loops on itself", loopingModule(), "is not an MP3 sound"},
        {"a WAV file claiming 1 Hz", wav(1, 1, 2000), "is not an MP3 sound"},
        {"a FLAC file cut in its metadata", cutFlac(), "is not an MP3 sound"},
        {"an Ogg file", oggStart(), "is not an MP3 sound", true},
        {"random bytes", randomBytes(4096), "is not an MP3 sound"},
        {"a single frame", silentFrames(kMpeg1At48k, 1), "is not an MP3 sound"},
        {"frames of MPEG layer II", std::string("\xff\xfd\x94", 3) + std::string(381, '\0') +
                                         std::string("\xff\xfd\x94", 3) + std::string(381, '\0'),
         "is not an MP3 sound"},
        {"a second frame of another rate", silentFrames(kMpeg1At48k, 1) + silentFrames(kMpeg1At44k, 10),
         "is not an MP3 sound"},
        {"an ID3 tag with nothing after it", id3Tag(100), "is not an MP3 sound"},
        {"an ID3 tag claiming more than the file", id3Tag(100).substr(0, 60), "is not an MP3 sound"},
        {"an effect of over three minutes", silentFrames(kMpeg25At8k, 2600, true), "plays 187.2 s, beyond the 180 s"},
        {"200 MB of music", silentFrames(kMpeg1At48k, 10), "is 200 MB, beyond the 64 MB", true,
         std::uintmax_t{200} << 20},
        {"a 20 MB effect", silentFrames(kMpeg1At48k, 10), "is 20 MB, beyond the 16 MB", false,
         std::uintmax_t{20} << 20},
    };
    // A decoder that runs on fails the test in a minute, not at the run's time limit.
    ::alarm(60);
    // The peak never goes down, so what earlier tests used has to be subtracted.
    const long peakBefore = peakMegabytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = assets_ / "sounds/odd.mp3";
        writeFile(file, c.bytes);
        // Growing the file leaves a hole instead of written data, so 200 MB cost next to no disk
        // space or time.
        if (c.sparseSize) fs::resize_file(file, c.sparseSize);
        const auto began = std::chrono::steady_clock::now();
        HeadlessEngine eng(options());
        const auto load = [&] { return c.stream ? engine::loadStream("sounds/odd.mp3") : engine::loadSound("sounds/odd.mp3"); };
        Sound s, again;
        // Both loads are inside the capture, so the single line expected below covers the second
        // one too.
        const std::string console = consoleDuring([&] {
            s = load();
            again = load();  // a scene that loads it on every visit
        });
        expectOneLineSaying(console, "sounds/odd.mp3 " + std::string(c.line));
        expectSilentSecond(eng, s);
        // Real time, unlike the waits on engine time: it catches a load that works through the
        // whole file or runs on in a decoder.
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2));
    }
    EXPECT_LT(peakMegabytes() - peakBefore, 256);
    ::alarm(0);
}

// What is not a plain file is never opened for reading, and says so.
TEST_F(AudioFiles, WhatIsNoPlainFileIsSilentWithOneLine) {
    // The pipe and /dev/zero have no end to find: opening a pipe without a writer blocks, and
    // reading the device goes on for ever. The link to itself cannot be resolved at all, hence its
    // different line.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* line;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is not a plain file"},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is not a plain file"},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "is not a plain file"},
        {"a link to itself", [](const fs::path& p) { fs::create_symlink(p, p); }, "cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = assets_ / "sounds/odd.mp3";
        // The last case's entry still has this name, and creating the next would fail. A link is
        // removed itself, not what it points to.
        fs::remove_all(file);
        c.make(file);
        HeadlessEngine eng(options());
        Sound s;
        expectOneLineSaying(consoleDuring([&] { s = engine::loadStream("sounds/odd.mp3"); }),
                            "sounds/odd.mp3 " + std::string(c.line));
        expectSilentSecond(eng, s);
    }
}

// Frames with their headers intact but their insides random.
std::string scrambledFrames(const Mp3Format& f, int count) {
    // Bytes 0 to 3 of each frame stay as they were, so a reader can still step from header to
    // header and count the frames; what fails is decoding what lies between.
    std::string out = silentFrames(f, count);
    const std::string noise = randomBytes(out.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        if (i % f.frameBytes >= 4) out[i] = noise[i];
    return out;
}

// A file cut short, or damaged part way, plays as long as its frames, with one
// line and not one from the decoder.
TEST_F(AudioFiles, ADamagedMp3PlaysItsWholeFramesWithOneLine) {
    struct Case {
        std::string bytes;
        const char* line;
    };
    const std::string frames = silentFrames(kMpeg1At48k, 84);  // 2016 ms
    // In the first two cases counting stops at the break after 84 frames, so the 84 good frames
    // behind the noise add nothing. In the others the headers hold and damaged frames keep their
    // time: 40 + 4 + 40 is again 84. One window therefore fits all four.
    const Case cases[] = {
        {frames + silentFrames(kMpeg1At48k, 1).substr(0, 100), "is cut short or damaged after 2 s"},
        {frames + randomBytes(500) + silentFrames(kMpeg1At48k, 84), "is cut short or damaged after 2 s"},
        {silentFrames(kMpeg1At48k, 40) + scrambledFrames(kMpeg1At48k, 4) + silentFrames(kMpeg1At48k, 40),
         "has 4 damaged frames, which are not heard"},
        {scrambledFrames(kMpeg1At48k, 84), "has 84 damaged frames, which are not heard"},
    };
    for (const auto& [bytes, line] : cases) {
        SCOPED_TRACE(line);
        writeFile(assets_ / "sounds/cut.mp3", bytes);
        HeadlessEngine eng(options());
        Sound s;
        expectOneLineSaying(consoleDuring([&] { s = engine::loadSound("sounds/cut.mp3"); }),
                            std::string("sounds/cut.mp3 ") + line);
        expectPlayEnds(eng, s, 1900, 200);
    }
}

// Music is not bounded by its length: it streams.
TEST_F(AudioFiles, LongMusicPlaysItsLength) {
    // The same bytes are refused as an effect for passing 180 s; as music they load without a
    // line.
    writeFile(assets_ / "sounds/long.mp3", silentFrames(kMpeg25At8k, 2600, true));  // 187.2 s
    HeadlessEngine eng(options());
    Sound s;
    EXPECT_EQ(consoleDuring([&] { s = engine::loadStream("sounds/long.mp3"); }), "");
    // The end must fall between 187.1 s and 187.3 s, around 2600 * 72 ms.
    expectPlayEnds(eng, s, 187100, 200);
}

// ---------------------------------------------------------------- scenes

struct SceneLog {
    int callbacks = 0;
    int timerRuns = 0;
    int channel = 0;
    bool startTimerInCallback = false;
};
// Scenes are made by argument-free factories and find their log here. A test sets it before its
// first gotoScene and clears it before the log goes out of scope.
SceneLog* gLog = nullptr;

// Starts its sound in create(), which makes the scene the owner of the callback.
class PlayingScene : public engine::Scene {
public:
    void create(engine::Object) override {
        sound_ = engine::loadSound(kMissing);
        gLog->channel = engine::play(sound_, anyChannel([](const PlayDone&) {
            ++gLog->callbacks;
            // Started from the callback, the timer shows whether the scene counts as the running
            // code at that moment.
            if (gLog->startTimerInCallback) engine::startTimer(500, [] { ++gLog->timerRuns; });
        }));
    }
    // Gives up the scene's handle only; a play still running keeps the sound alive.
    void destroy() override { sound_.release(); }

private:
    Sound sound_;
};

// Somewhere to go that makes no sound and sets no timer, so what happens after the change comes
// from the scene before it.
class QuietScene : public engine::Scene {
public:
    void create(engine::Object) override {}
};

// Called in each test once its engine exists and before the first gotoScene.
void registerScenes() {
    engine::registerScene("playing", [] { return std::make_unique<PlayingScene>(); });
    engine::registerScene("quiet", [] { return std::make_unique<QuietScene>(); });
}

// Leaving the scene takes the callback away but not the sound. The scene is left at 200 ms, the
// play is still there at 966.7 ms and ends at 1000 ms without a call.
TEST(AudioScenes, ACallbackOfADestroyedSceneNeverRuns) {
    HeadlessEngine eng;
    SceneLog log;
    gLog = &log;
    registerScenes();
    const int before = engine::detail::liveSoundCount();
    ASSERT_TRUE(engine::gotoScene("playing"));
    ASSERT_EQ(log.channel, 1);
    eng.wait(200);
    ASSERT_TRUE(engine::gotoScene("quiet"));
    // The play itself runs on to its end, then its data goes.
    EXPECT_TRUE(engine::isChannelPlaying(1));
    // destroy() has released the scene's handle, so the one sound still counted is held by the
    // play.
    EXPECT_EQ(engine::detail::liveSoundCount(), before + 1);
    eng.wait(766);
    EXPECT_TRUE(engine::isChannelPlaying(1));
    eng.frames(1);
    EXPECT_FALSE(engine::isChannelPlaying(1));
    EXPECT_EQ(engine::detail::liveSoundCount(), before);
    eng.wait(2000);
    EXPECT_EQ(log.callbacks, 0);
    gLog = nullptr;
}

// The callback runs at 1000 ms and starts a 500 ms timer. The scene is left straight away, and the
// next second would have let that timer fire had it not belonged to the scene.
TEST(AudioScenes, ACallbackRunsAsCodeOfItsScene) {
    HeadlessEngine eng;
    SceneLog log;
    log.startTimerInCallback = true;
    gLog = &log;
    registerScenes();
    ASSERT_TRUE(engine::gotoScene("playing"));
    eng.wait(1000);
    EXPECT_EQ(log.callbacks, 1);
    // The timer it started belongs to the scene and goes with it.
    ASSERT_TRUE(engine::gotoScene("quiet"));
    eng.wait(1000);
    EXPECT_EQ(log.timerRuns, 0);
    gLog = nullptr;
}

// The opposite of a scene's callback: started through runUnowned, it belongs to no scene, outlasts
// two changes and reports a normal end.
TEST(AudioScenes, AnUnownedCallbackSurvivesSceneChanges) {
    HeadlessEngine eng;
    SceneLog log;
    gLog = &log;
    registerScenes();
    ASSERT_TRUE(engine::gotoScene("quiet"));
    Calls calls;
    // Uses channel 2 by name, so the play that the other scene starts on the lowest idle channel
    // does not meet it.
    engine::runUnowned([&] { engine::play(engine::loadSound(kMissing), on(2, calls.record())); });
    ASSERT_TRUE(engine::gotoScene("playing"));
    ASSERT_TRUE(engine::gotoScene("quiet"));
    eng.wait(1000);
    ASSERT_EQ(calls.done.size(), 1u);
    EXPECT_TRUE(calls.done[0].completed);
    gLog = nullptr;
}

// The sound loops without end, so only the engine's destruction can stop it, and that must not
// call back into the test.
TEST(AudioScenes, TeardownDropsPendingCallbacks) {
    const int before = engine::detail::liveSoundCount();
    Calls calls;
    Sound kept;
    {
        HeadlessEngine eng;
        kept = engine::loadSound(kMissing);
        engine::play(kept, on(3, calls.record(), -1));
    }
    EXPECT_TRUE(calls.done.empty());
    // A handle that outlives the engine is inert but safe.
    EXPECT_EQ(engine::play(kept), 0);
    kept.release();
    // The count works without an engine and returns to its start, so teardown let go of the play's
    // hold on the sound.
    EXPECT_EQ(engine::detail::liveSoundCount(), before);
}


// ---------------------------------------------------------------- held audio

class QuietGame : public engine::Game {
public:
    // The least a session needs to run: it starts nothing, has no state to read, refuses writes
    // and gives each text key back as its own translation.
    void start() override {}
    std::optional<std::string> readState(std::string_view) const override { return std::nullopt; }
    bool writeState(std::string_view, std::string_view) override { return false; }
    std::string translate(std::string_view key) const override { return std::string(key); }
};

// The engine as the window starts it: no audio until its first frame is shown.
class HeldAudio : public AudioFiles {
protected:
    // The base goes first, since it makes the folder, and the sound is written before the session
    // starts.
    void SetUp() override {
        AudioFiles::SetUp();
        writeFile(assets_ / "sounds/half.mp3", silentFrames(kMpeg1At44k, kHalfSecondFrames));
        engine::detail::Runtime::Options o;
        o.headless = true;
        o.holdAudio = true;
        o.storeDir = assets_ / "store";
        o.assetsDir = assets_;
        session_ = std::make_unique<engine::detail::Session>(o, [] { return std::make_unique<QuietGame>(); });
    }
    void TearDown() override {
        // The session goes before the folder whose store and assets it was given.
        session_.reset();
        AudioFiles::TearDown();
    }
    engine::detail::Runtime& rt() { return *session_->runtime; }
    // Steps the runtime itself, as there is no HeadlessEngine here to do it.
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt().step();
    }
    std::unique_ptr<engine::detail::Session> session_;
};

// The 3 frames before the release count towards the sound: 3 + 11 are 466.7 ms, and the next
// reaches 500 ms, past its 496. Had the clock started at the release, the play would still be
// running there.
TEST_F(HeldAudio, APlayStartedWhileHeldEndsAtItsStartPlusTheSoundsLength) {
    Calls calls;
    const int ch = engine::play(engine::loadSound("sounds/half.mp3"), anyChannel(calls.record()));
    ASSERT_EQ(ch, 1);
    frames(3);
    engine::detail::releaseAudio(rt());
    frames(11);  // 466.7 ms
    EXPECT_TRUE(engine::isChannelPlaying(ch));
    EXPECT_TRUE(calls.done.empty());
    frames(1);  // 500 ms
    EXPECT_FALSE(engine::isChannelPlaying(ch));
    ASSERT_EQ(calls.done.size(), 1u);
    EXPECT_TRUE(calls.done[0].completed);
}

// The sound should have ended at 496 ms, but while the audio is held the play cannot be ended.
// Once the length is known, the end already lies in the past and the next frame reports it as
// completed.
TEST_F(HeldAudio, APlayWhoseEndPassedWhileHeldEndsOnTheNextFrame) {
    Calls calls;
    const int ch = engine::play(engine::loadSound("sounds/half.mp3"), anyChannel(calls.record()));
    frames(30);  // 1 s: the sound's length is not known yet
    EXPECT_TRUE(engine::isChannelPlaying(ch));
    engine::detail::releaseAudio(rt());
    frames(1);
    EXPECT_FALSE(engine::isChannelPlaying(ch));
    ASSERT_EQ(calls.done.size(), 1u);
    EXPECT_TRUE(calls.done[0].completed);
}

// The file is a good one of 496 ms, but it was not decoded before the audio shut down, so it gets
// the missing sound's second.
TEST_F(HeldAudio, ASoundStillHeldAtShutdownIsSilentForOneSecond) {
    const Sound s = engine::loadSound("sounds/half.mp3");
    engine::detail::shutdownAudio(rt());
    const int ch = engine::play(s);
    frames(29);  // 966.7 ms
    EXPECT_TRUE(engine::isChannelPlaying(ch));
    frames(1);
    EXPECT_FALSE(engine::isChannelPlaying(ch));
}

// One sound serves a play begun before the release and one begun after it. The later one runs
// twice 496 ms, 992 ms in all: still on after 29 frames and over at the thirtieth.
TEST_F(HeldAudio, SoundsLoadedWhileHeldPlayTheirLengthAfterwards) {
    const Sound loops = engine::loadSound("sounds/half.mp3");
    Sound dropped = engine::loadSound("sounds/half.mp3");
    // The release of the audio has to cope with a waiting sound that nobody holds any more.
    dropped.release();  // gone before it was decoded
    const int endless = engine::play(loops, anyChannel({}, -1));
    frames(2);
    engine::detail::releaseAudio(rt());
    const int twice = engine::play(loops, anyChannel({}, 1));
    frames(29);  // 1 s after the second play began, less a frame
    EXPECT_TRUE(engine::isChannelPlaying(twice));
    frames(1);
    EXPECT_FALSE(engine::isChannelPlaying(twice));
    EXPECT_TRUE(engine::isChannelPlaying(endless));
}

// A file is read only when the audio opens, after the window's first frame.
TEST_F(HeldAudio, AFileThatIsNoSoundIsReportedWhenTheAudioOpens) {
    writeFile(assets_ / "sounds/odd.mp3", midi());
    Sound s;
    // The load says nothing because the file has not been looked at yet.
    EXPECT_EQ(consoleDuring([&] { s = engine::loadSound("sounds/odd.mp3"); }), "");
    const int ch = engine::play(s);
    frames(3);
    // The line comes out during the release itself, not on a later frame. The silent second still
    // counts from the play, so 3 frames before and 26 after make the 29.
    expectOneLineSaying(consoleDuring([&] { engine::detail::releaseAudio(rt()); }), "sounds/odd.mp3 is not an MP3 sound");
    frames(26);  // 966.7 ms
    EXPECT_TRUE(engine::isChannelPlaying(ch));
    frames(1);
    EXPECT_FALSE(engine::isChannelPlaying(ch));
}

// The audio is not released at all here: a missing file has nothing to decode, so its second is
// known from the start.
TEST_F(HeldAudio, AMissingFileIsSilentForOneSecondWithoutWaiting) {
    const int ch = engine::play(engine::loadSound(kMissing));
    frames(29);
    EXPECT_TRUE(engine::isChannelPlaying(ch));
    frames(1);
    EXPECT_FALSE(engine::isChannelPlaying(ch));
}

// ---------------------------------------------------------------- heard

// The engine as a window runs it, on SDL's dummy audio driver: what the mixer plays.
class HeardAudio : public HeldAudio {
protected:
    // Calls the base fixture's SetUp and skips the held one, which would start a headless session.
    // The driver is chosen before the session exists, since SDL reads the variable when it opens
    // the audio.
    void SetUp() override {
        AudioFiles::SetUp();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // 400 frames last over nine seconds in either format, and the effect's 40 frames last 960
        // ms.
        writeFile(assets_ / "sounds/music.mp3", silentFrames(kMpeg1At44k, 400));
        writeFile(assets_ / "sounds/other.mp3", silentFrames(kMpeg1At48k, 400));
        writeFile(assets_ / "sounds/effect.mp3", silentFrames(kMpeg1At48k, 40));
        engine::detail::Runtime::Options o;
        o.storeDir = assets_ / "store";
        o.assetsDir = assets_;
        session_ = std::make_unique<engine::detail::Session>(o, [] { return std::make_unique<QuietGame>(); });
    }
};

// SDL_mixer plays music apart from its numbered channels, so the engine has to carry the volume
// and the stop of channel 1 over to it.
TEST_F(HeardAudio, MusicStreamsOnTheVolumeOfItsChannel) {
    const Sound music = engine::loadStream("sounds/music.mp3");
    const Sound effect = engine::loadSound("sounds/effect.mp3");
    engine::setChannelVolume(1, 0.5f);
    ASSERT_EQ(engine::play(music, on(1, {}, -1)), 1);
    ASSERT_EQ(engine::play(effect, on(3)), 3);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_Playing(3), 1);
    EXPECT_EQ(Mix_Playing(1), 0);  // the music is not a decoded chunk on channel 1
    // An argument of -1 asks for the volume without changing it. SDL_mixer's range ends at 128, so
    // half is 64.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    engine::setChannelVolume(1, 0);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    engine::setChannelVolume(3, 1);  // another channel's volume is not the music's
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    // The effect ends within these frames, and both the engine and the mixer must have let go of
    // channel 3, while the endless music goes on.
    frames(60);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_FALSE(engine::isChannelPlaying(3));
    EXPECT_EQ(Mix_Playing(3), 0);
    engine::stopChannel(1);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

// SDL_mixer has one music at a time, so the second stream takes over from the first while the
// engine still has both plays on their channels.
TEST_F(HeardAudio, TheMusicPlayedLastIsHeardAndAnOlderOneEndsWithoutCuttingIt) {
    const Sound first = engine::loadStream("sounds/music.mp3");
    const Sound second = engine::loadStream("sounds/other.mp3");
    engine::play(first, on(1, {}, -1));
    engine::setChannelVolume(2, 0.25f);
    engine::play(second, on(2, {}, -1));
    // A quarter of 128 is 32: the volume set on channel 2 before its play now governs the music.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
    // The older play no longer owns what is heard, so ending it must not halt the mixer's music.
    engine::stopChannel(1);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    engine::stopChannel(2);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

// The mixer reads a stream while it plays, so the data has to stay until the stop, even with no
// handle left.
TEST_F(HeardAudio, AMusicPlaysOnWhileOnlyItsPlayHoldsIt) {
    Sound music = engine::loadStream("sounds/music.mp3");
    // Taken after the load, so it already includes this sound: unchanged while the play holds it
    // and one less after the stop.
    const int before = engine::detail::liveSoundCount();
    engine::play(music, on(1, {}, -1));
    music.release();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(engine::detail::liveSoundCount(), before);
    engine::stopChannel(1);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(engine::detail::liveSoundCount(), before - 1);
}

}  // namespace
