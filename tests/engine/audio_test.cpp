#include "engine/audio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

struct Calls {
    std::vector<PlayDone> done;
    std::function<void(const PlayDone&)> record() {
        return [this](const PlayDone& d) { done.push_back(d); };
    }
};

PlayOptions on(int channel, std::function<void(const PlayDone&)> cb = {}, int loops = 0) {
    PlayOptions o;
    o.channel = channel;
    o.loops = loops;
    o.onComplete = std::move(cb);
    return o;
}

PlayOptions anyChannel(std::function<void(const PlayDone&)> cb = {}, int loops = 0) {
    return on(0, std::move(cb), loops);
}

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
    EXPECT_EQ(engine::channelFile(5), "");
}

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

TEST(AudioChannels, PlayOnABusyNamedChannelStopsTheOldPlayFirst) {
    HeadlessEngine eng;
    const Sound a = engine::loadSound("sounds/a.mp3");
    const Sound b = engine::loadSound("sounds/b.mp3");
    Calls first, second;
    ASSERT_EQ(engine::play(a, on(2, first.record())), 2);
    eng.wait(500);
    bool channelWasIdle = false;
    auto cb = [&](const PlayDone& d) {
        channelWasIdle = !engine::isChannelPlaying(2);
        first.done.push_back(d);
    };
    engine::stopChannel(2);  // the back button's pattern: stop, then play there
    ASSERT_EQ(first.done.size(), 1u);
    ASSERT_EQ(engine::play(a, on(2, cb)), 2);
    ASSERT_EQ(engine::play(b, on(2, second.record())), 2);
    ASSERT_EQ(first.done.size(), 2u);
    EXPECT_TRUE(channelWasIdle);
    EXPECT_FALSE(first.done[1].completed);
    EXPECT_EQ(first.done[1].channel, 2);
    EXPECT_EQ(first.done[1].sound, a);
    EXPECT_EQ(engine::channelFile(2), "sounds/b.mp3");
    // The new play runs its own full second.
    eng.wait(966);
    EXPECT_TRUE(engine::isChannelPlaying(2));
    EXPECT_TRUE(second.done.empty());
    eng.frames(1);
    EXPECT_FALSE(engine::isChannelPlaying(2));
    ASSERT_EQ(second.done.size(), 1u);
    EXPECT_TRUE(second.done[0].completed);
    EXPECT_EQ(first.done.size(), 2u);
}

TEST(AudioChannels, NoIdleChannelDropsThePlay) {
    HeadlessEngine eng;
    const Sound s = engine::loadSound(kMissing);
    engine::reserveChannels(4);
    for (int ch = 5; ch <= engine::kChannelCount; ++ch) ASSERT_EQ(engine::play(s), ch);
    Calls calls;
    EXPECT_EQ(engine::play(s, anyChannel(calls.record())), 0);
    // The reserved channels are still there by name.
    EXPECT_EQ(engine::play(s, on(3)), 3);
    EXPECT_EQ(engine::play(s, on(engine::kChannelCount + 1)), 0);
    EXPECT_EQ(engine::play(s, on(-1)), 0);
    eng.wait(2000);
    EXPECT_TRUE(calls.done.empty());
    EXPECT_EQ(engine::play(s), 5);
}

TEST(AudioChannels, AMissingFileCompletesAfterOneSecond) {
    HeadlessEngine eng;
    const Sound s = engine::loadSound(kMissing);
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
    eng.wait(3000);
    EXPECT_EQ(calls.done.size(), 1u);
}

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
    EXPECT_FLOAT_EQ(engine::channelVolume(engine::kChannelCount), 0.0f);
}

TEST(AudioChannels, MutedPlaysStillEnd) {
    HeadlessEngine eng;
    engine::setChannelVolume(0, 0.0f);
    Calls calls;
    engine::play(engine::loadSound(kMissing), anyChannel(calls.record()));
    eng.wait(1000);
    ASSERT_EQ(calls.done.size(), 1u);
    EXPECT_TRUE(calls.done[0].completed);
}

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
    EXPECT_EQ(engine::play(s), 0);
    EXPECT_EQ(engine::play(Sound{}), 0);
    EXPECT_FALSE(engine::isChannelPlaying(1));
}

TEST(AudioSounds, APlayKeepsItsDataUntilItEnds) {
    HeadlessEngine eng;
    const int before = engine::detail::liveSoundCount();
    Sound s = engine::loadSound(kMissing);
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
    static Sound oneShot;
    oneShot = engine::loadSound("sounds/confirm.mp3");
    int disposed = 0;
    engine::play(oneShot, on(2, [&](const PlayDone& d) {
                     engine::stopChannel(d.channel);
                     Sound(d.sound).release();
                     oneShot.release();
                     ++disposed;
                 }));
    eng.wait(1000);
    EXPECT_EQ(disposed, 1);
    EXPECT_FALSE(oneShot.loaded());
    EXPECT_EQ(engine::detail::liveSoundCount(), before);
}

TEST(AudioSounds, AStopOnTheChannelOfAOneShotReleasesItAtOnce) {
    HeadlessEngine eng;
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
    eng.frames(1);
    EXPECT_TRUE(engine::isChannelPlaying(2));
    EXPECT_EQ(engine::channelFile(2), "sounds/back.mp3");
}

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

void writeWav(const fs::path& file, int rate, int channels, double seconds) {
    const std::uint32_t frames = static_cast<std::uint32_t>(rate * seconds);
    const std::uint32_t dataBytes = frames * static_cast<std::uint32_t>(channels) * 2;
    std::string out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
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
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << out;
}

class AudioFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        assets_ = fs::temp_directory_path() / ("engine-audio-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(assets_);
        fs::create_directories(assets_ / "sounds");
    }
    void TearDown() override {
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

TEST_F(AudioFiles, ASoundLastsAsLongAsItsFile) {
    writeWav(assets_ / "sounds/half.wav", 44100, 2, 0.5);
    HeadlessEngine eng(options());
    Calls calls;
    const int ch = engine::play(engine::loadSound("sounds/half.wav"), anyChannel(calls.record()));
    ASSERT_EQ(ch, 1);
    eng.frames(14);  // 466.7 ms
    EXPECT_TRUE(engine::isChannelPlaying(ch));
    eng.frames(1);  // 500 ms
    EXPECT_FALSE(engine::isChannelPlaying(ch));
    ASSERT_EQ(calls.done.size(), 1u);
    EXPECT_TRUE(calls.done[0].completed);
}

TEST_F(AudioFiles, ALengthIsMeasuredInTheMixersFormat) {
    writeWav(assets_ / "sounds/mono.wav", 22050, 1, 2.0);
    HeadlessEngine eng(options());
    const int ch = engine::play(engine::loadStream("sounds/mono.wav"));
    eng.wait(1900);
    EXPECT_TRUE(engine::isChannelPlaying(ch));
    eng.wait(200);
    EXPECT_FALSE(engine::isChannelPlaying(ch));
}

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
    struct Case {
        std::size_t bytes;
        const char* line;
    };
    const Case cases[] = {{0, "is damaged (0 bytes)"}, {4, "is damaged (4 bytes)"}, {11, "is damaged (11 bytes)"},
                          {12, "cannot decode"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::ofstream(assets_ / "sounds/short.wav", std::ios::binary) << std::string("RIFF\x04\0\0\0WAVEfmt ", 16).substr(0, c.bytes);
        HeadlessEngine eng(options());
        ::testing::internal::CaptureStderr();
        const Sound s = engine::loadSound("sounds/short.wav");
        const std::string console = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(console.find(c.line), std::string::npos) << console;
        EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
        const int ch = engine::play(s);
        eng.wait(966);
        EXPECT_TRUE(engine::isChannelPlaying(ch));
        eng.frames(1);
        EXPECT_FALSE(engine::isChannelPlaying(ch));
    }
}

// ---------------------------------------------------------------- scenes

struct SceneLog {
    int callbacks = 0;
    int timerRuns = 0;
    int channel = 0;
    bool startTimerInCallback = false;
};
SceneLog* gLog = nullptr;

class PlayingScene : public engine::Scene {
public:
    void create(engine::Object) override {
        sound_ = engine::loadSound(kMissing);
        gLog->channel = engine::play(sound_, anyChannel([](const PlayDone&) {
            ++gLog->callbacks;
            if (gLog->startTimerInCallback) engine::startTimer(500, [] { ++gLog->timerRuns; });
        }));
    }
    void destroy() override { sound_.release(); }

private:
    Sound sound_;
};

class QuietScene : public engine::Scene {
public:
    void create(engine::Object) override {}
};

void registerScenes() {
    engine::registerScene("playing", [] { return std::make_unique<PlayingScene>(); });
    engine::registerScene("quiet", [] { return std::make_unique<QuietScene>(); });
}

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

TEST(AudioScenes, AnUnownedCallbackSurvivesSceneChanges) {
    HeadlessEngine eng;
    SceneLog log;
    gLog = &log;
    registerScenes();
    ASSERT_TRUE(engine::gotoScene("quiet"));
    Calls calls;
    engine::runUnowned([&] { engine::play(engine::loadSound(kMissing), on(2, calls.record())); });
    ASSERT_TRUE(engine::gotoScene("playing"));
    ASSERT_TRUE(engine::gotoScene("quiet"));
    eng.wait(1000);
    ASSERT_EQ(calls.done.size(), 1u);
    EXPECT_TRUE(calls.done[0].completed);
    gLog = nullptr;
}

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
    EXPECT_EQ(engine::detail::liveSoundCount(), before);
}


// ---------------------------------------------------------------- held audio

class QuietGame : public engine::Game {
public:
    void start() override {}
    std::optional<std::string> readState(std::string_view) const override { return std::nullopt; }
    bool writeState(std::string_view, std::string_view) override { return false; }
    std::string translate(std::string_view key) const override { return std::string(key); }
};

// The engine as the window starts it: no audio until its first frame is shown.
class HeldAudio : public AudioFiles {
protected:
    void SetUp() override {
        AudioFiles::SetUp();
        writeWav(assets_ / "sounds/half.wav", 44100, 2, 0.5);
        engine::detail::Runtime::Options o;
        o.headless = true;
        o.holdAudio = true;
        o.storeDir = assets_ / "store";
        o.assetsDir = assets_;
        session_ = std::make_unique<engine::detail::Session>(o, [] { return std::make_unique<QuietGame>(); });
    }
    void TearDown() override {
        session_.reset();
        AudioFiles::TearDown();
    }
    engine::detail::Runtime& rt() { return *session_->runtime; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt().step();
    }
    std::unique_ptr<engine::detail::Session> session_;
};

TEST_F(HeldAudio, APlayStartedWhileHeldEndsAtItsStartPlusTheSoundsLength) {
    Calls calls;
    const int ch = engine::play(engine::loadSound("sounds/half.wav"), anyChannel(calls.record()));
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

TEST_F(HeldAudio, APlayWhoseEndPassedWhileHeldEndsOnTheNextFrame) {
    Calls calls;
    const int ch = engine::play(engine::loadSound("sounds/half.wav"), anyChannel(calls.record()));
    frames(30);  // 1 s: the sound's length is not known yet
    EXPECT_TRUE(engine::isChannelPlaying(ch));
    engine::detail::releaseAudio(rt());
    frames(1);
    EXPECT_FALSE(engine::isChannelPlaying(ch));
    ASSERT_EQ(calls.done.size(), 1u);
    EXPECT_TRUE(calls.done[0].completed);
}

TEST_F(HeldAudio, ASoundStillHeldAtShutdownIsSilentForOneSecond) {
    const Sound s = engine::loadSound("sounds/half.wav");
    engine::detail::shutdownAudio(rt());
    const int ch = engine::play(s);
    frames(29);  // 966.7 ms
    EXPECT_TRUE(engine::isChannelPlaying(ch));
    frames(1);
    EXPECT_FALSE(engine::isChannelPlaying(ch));
}

TEST_F(HeldAudio, SoundsLoadedWhileHeldPlayTheirLengthAfterwards) {
    const Sound loops = engine::loadSound("sounds/half.wav");
    Sound dropped = engine::loadSound("sounds/half.wav");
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

}  // namespace
