// Sound on numbered channels. Every play ends on the engine's clock, at the
// sound's length after it started, so a headless run times sounds exactly as
// a windowed one; the mixer only makes them heard.
//
// Sounds are the game's MP3 files and nothing else: a file is read whole and
// bounded, its frames are counted from their headers (which gives its length)
// and only those frames reach the decoder. An effect is decoded whole, so its
// length is bounded; music streams from its frames.

#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <mpg123.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

#include "assetfile.h"
#include "audio_internal.h"
#include "mp3frames.h"
#include "runtime.h"

// The mixer's MP3 decoder prints a line for every damaged frame, from the
// audio thread too, however often the sound plays. The frames are checked
// when the file is read, with one line; every decoder the mixer opens is quiet.
extern "C" mpg123_handle* mpg123_new(const char* decoder, int* error) {
    using New = mpg123_handle* (*)(const char*, int*);
    using Param = int (*)(mpg123_handle*, int, long, double);
    static const auto open = reinterpret_cast<New>(::dlsym(RTLD_NEXT, "mpg123_new"));
    static const auto param = reinterpret_cast<Param>(::dlsym(RTLD_NEXT, "mpg123_param2"));
    if (!open) {
        if (error) *error = MPG123_ERR;
        return nullptr;
    }
    mpg123_handle* handle = open(decoder, error);
    if (handle && param) param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    return handle;
}

namespace engine {

namespace detail {

namespace {

// A missing or unreadable file still takes its channel for this long, so the
// game's flow does not depend on the art being there.
constexpr double kSilentLengthMs = 1000;
constexpr const char* kSilent = "it stays silent";
// An effect is decoded whole: three minutes are some 30 MB in the mixer.
constexpr double kLongestEffectMs = 3 * 60 * 1000;
constexpr std::size_t kLargestEffect = std::size_t{16} << 20;
// Music is held as its file and decoded as it plays.
constexpr std::size_t kLargestMusic = std::size_t{64} << 20;
constexpr int kMixerChannels = kChannelCount + 1;  // mixer channel 0 is never used
constexpr double kEps = 1e-6;

int gLiveSounds = 0;

}  // namespace

// The open mixer, shared by the audio subsystem and the decoded sounds, which
// may outlive it in a handle the game still holds.
struct AudioDevice {
    bool open = false;
    std::vector<SoundData*> holders;  // sounds that hold a chunk or a music

    void forget(SoundData* s) { std::erase(holders, s); }
    void freeAll();
};

struct SoundData : std::enable_shared_from_this<SoundData> {
    std::string file;
    bool stream = false;
    double lengthMs = kSilentLengthMs;
    std::vector<unsigned char> frames;  // the file's MP3 frames: a stream's music reads from them
    // Both null: silent; non-null only while the device is open.
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    bool awaitsDecoding = false;  // loaded while the audio was held
    std::shared_ptr<AudioDevice> device;

    SoundData() { ++gLiveSounds; }
    ~SoundData() {
        --gLiveSounds;
        freeMixerData();
    }
    SoundData(const SoundData&) = delete;
    SoundData& operator=(const SoundData&) = delete;

    bool heard() const { return chunk || music; }

    // Also halts the mixer channel or the music still playing it.
    void freeMixerData() {
        const bool registered = heard();
        if (chunk) Mix_FreeChunk(chunk);
        if (music) Mix_FreeMusic(music);
        chunk = nullptr;
        music = nullptr;
        dropFrames();
        if (registered && device) device->forget(this);
    }

    void dropFrames() { std::vector<unsigned char>().swap(frames); }
};

void AudioDevice::freeAll() {
    auto list = std::move(holders);
    holders.clear();
    for (SoundData* s : list) {
        s->device = nullptr;
        s->freeMixerData();
    }
}

namespace {

// Runs a callback as code of the scene that owns it.
class ScopeAs {
public:
    ScopeAs(Runtime& rt, int owner) : rt_(rt), saved_(rt.scope) { rt.scope = owner; }
    ~ScopeAs() { rt_.scope = saved_; }
    ScopeAs(const ScopeAs&) = delete;
    ScopeAs& operator=(const ScopeAs&) = delete;

private:
    Runtime& rt_;
    int saved_;
};

class AudioSystem {
public:
    explicit AudioSystem(Runtime& rt)
        : rt_(rt), device_(std::make_shared<AudioDevice>()), held_(rt.opts.holdAudio), alive_(std::make_shared<bool>(true)) {
        // The hooks outlive nothing: they check that the subsystem still exists.
        std::weak_ptr<bool> alive = alive_;
        rt.frameHooks.push_back([this, alive] {
            if (!alive.expired()) tick();
        });
        rt.sceneDestroyedHooks.push_back([this, alive](int sceneId) {
            if (!alive.expired()) dropCallbacksOf(sceneId);
        });
    }

    ~AudioSystem() {
        shutdown();
        alive_.reset();
    }

    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    std::shared_ptr<SoundData> load(std::string file, bool stream) {
        auto d = std::make_shared<SoundData>();
        d->file = std::move(file);
        d->stream = stream;
        const auto path = assetPath(d->file);
        std::error_code ec;
        // A missing file is silent at once; what is there is read when it is decoded.
        if (d->file.empty() || path.empty() || !std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
            return d;
        if (held_) {
            d->awaitsDecoding = true;
            awaiting_.push_back(d);
            return d;
        }
        decode(*d);
        return d;
    }

    // Decodes what was loaded while held; each play still on its channel gets
    // the end it would have had, and is heard if that end is still to come.
    void release() {
        if (!held_) return;
        held_ = false;
        auto loaded = std::move(awaiting_);
        awaiting_.clear();
        for (const auto& weak : loaded) {
            if (auto d = weak.lock()) {
                d->awaitsDecoding = false;
                decode(*d);
            }
        }
        const double now = rt_.now();
        for (int c = 1; c <= kChannelCount; ++c) {
            Play& p = channels_[c].play;
            if (!p.busy() || !p.awaitsLength) continue;
            p.awaitsLength = false;
            if (p.loops >= 0) p.endMs = p.startMs + p.data->lengthMs * static_cast<double>(p.loops + 1);
            if (p.endMs > now + kEps) startMixing(c, p);
        }
    }

    int play(const Sound& sound, PlayOptions o) {
        if (!sound.loaded()) return 0;
        // Hold the data: a callback run below may empty the very handle we were given.
        std::shared_ptr<SoundData> data = sound.data()->shared_from_this();
        int c = o.channel;
        if (c != 0) {
            if (c < 1 || c > kChannelCount) {
                log("audio: no channel " + std::to_string(c) + " for \"" + data->file + "\"; the play is dropped");
                return 0;
            }
            // The old play ends first; its callback may itself start another one here.
            for (int tries = 0; channels_[c].play.busy(); ++tries) {
                if (tries == 8) {
                    log("audio: channel " + std::to_string(c) + " keeps being refilled; \"" + data->file +
                        "\" is dropped");
                    return 0;
                }
                endPlay(c, false);
            }
        } else {
            c = lowestIdle();
            if (c == 0) {
                log("audio: no idle channel for \"" + data->file + "\"; the play is dropped");
                return 0;
            }
        }

        Play& p = channels_[c].play;
        p = Play{};
        p.data = std::move(data);
        p.loops = std::max(o.loops, -1);
        p.startMs = rt_.now();
        // A sound not yet decoded has no length: its play ends once it is known.
        p.awaitsLength = p.data->awaitsDecoding;
        p.endMs = p.loops < 0 || p.awaitsLength ? std::numeric_limits<double>::infinity()
                                                : p.startMs + p.data->lengthMs * static_cast<double>(p.loops + 1);
        p.id = ++seq_;
        p.owner = rt_.scope;
        // Code of a scene that is already gone may still run to its end; its callback would find no scene.
        if (p.owner == 0 || sceneAlive(p.owner)) p.onComplete = std::move(o.onComplete);
        startMixing(c, p);
        return c;
    }

    void stop(int channel) {
        if (channel == 0) {
            // Plays that callbacks start while we stop the others go on.
            std::array<unsigned long long, kMixerChannels> ids{};
            for (int c = 1; c <= kChannelCount; ++c) ids[c] = channels_[c].play.busy() ? channels_[c].play.id : 0;
            for (int c = 1; c <= kChannelCount; ++c)
                if (ids[c] != 0 && channels_[c].play.busy() && channels_[c].play.id == ids[c]) endPlay(c, false);
            return;
        }
        if (valid(channel) && channels_[channel].play.busy()) endPlay(channel, false);
    }

    bool playing(int channel) const { return valid(channel) && channels_[channel].play.busy(); }

    void setVolume(int channel, float volume) {
        volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
        if (channel == 0) {
            for (int c = 1; c <= kChannelCount; ++c) setVolume(c, volume);
            return;
        }
        if (!valid(channel)) return;
        channels_[channel].volume = volume;
        if (!device_->open) return;
        Mix_Volume(channel, toMixer(volume));
        if (musicChannel_ == channel) Mix_VolumeMusic(toMixer(volume));
    }

    float volume(int channel) const { return valid(channel) ? channels_[channel].volume : 0.0f; }

    void reserve(int count) { reserved_ = std::clamp(count, 0, kChannelCount); }
    int reserved() const { return reserved_; }

    ChannelInfo info(int channel) const {
        ChannelInfo i;
        if (!valid(channel)) {
            i.volume = 0;
            return i;
        }
        const Play& p = channels_[channel].play;
        i.volume = channels_[channel].volume;
        if (p.busy()) {
            i.playing = true;
            i.file = p.data->file;
            i.stream = p.data->stream;
            i.loops = p.loops;
        }
        return i;
    }

    std::string music() const {
        for (int c = 1; c <= kChannelCount; ++c) {
            const Play& p = channels_[c].play;
            if (p.busy() && p.data->stream) return p.data->file;
        }
        return "";
    }

    void shutdown() {
        // What waited for decoding stays silent, with the silent length.
        held_ = false;
        for (const auto& weak : awaiting_)
            if (auto d = weak.lock()) d->awaitsDecoding = false;
        awaiting_.clear();
        // Callbacks are dropped: at teardown the scenes that own them are gone.
        for (int c = 1; c <= kChannelCount; ++c) {
            Play p = std::move(channels_[c].play);
            channels_[c].play = Play{};
            haltMixing(c, p);
        }
        if (device_->open) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
            musicChannel_ = 0;
            device_->freeAll();
            device_->open = false;
            Mix_CloseAudio();
            Mix_Quit();
        }
        if (sdlAudio_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            sdlAudio_ = false;
        }
        triedDevice_ = true;  // no device again for this run
    }

private:
    struct Play {
        std::shared_ptr<SoundData> data;  // null: the channel is idle
        double startMs = 0;
        double endMs = 0;
        bool awaitsLength = false;  // its sound awaits decoding: no end yet
        int loops = 0;
        int owner = 0;
        unsigned long long id = 0;
        bool mixing = false;  // really playing on the mixer channel
        std::function<void(const PlayDone&)> onComplete;
        bool busy() const { return data != nullptr; }
    };
    struct Channel {
        float volume = 1;
        Play play;
    };

    static bool valid(int c) { return c >= 1 && c <= kChannelCount; }
    static int toMixer(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

    // The mixer has one music: the stream played last is heard, on the volume of its channel.
    void startMixing(int c, Play& p) {
        if (rt_.opts.headless || !p.data->heard() || !device_->open) return;
        const int volume = toMixer(channels_[c].volume);
        bool started = false;
        if (p.data->music) {
            Mix_VolumeMusic(volume);
            started = Mix_PlayMusic(p.data->music, p.loops < 0 ? -1 : p.loops + 1) == 0;
            if (started) musicChannel_ = c;
        } else {
            Mix_Volume(c, volume);
            started = Mix_PlayChannel(c, p.data->chunk, p.loops) == c;
        }
        if (started)
            p.mixing = true;
        else
            log("audio: cannot play \"" + p.data->file + "\": " + Mix_GetError());
    }

    void haltMixing(int c, const Play& p) {
        if (!p.mixing || !device_->open) return;
        if (!p.data->music) {
            Mix_HaltChannel(c);
        } else if (musicChannel_ == c) {
            Mix_HaltMusic();
            musicChannel_ = 0;
        }
    }

    // Reads the file and keeps its MP3 frames for the decoder, giving their
    // length; nullopt, with one line, for a file the game would not ship.
    std::optional<double> takeFrames(SoundData& d, const std::filesystem::path& path) {
        auto bytes = readAssetFile(d.file, path, d.stream ? kLargestMusic : kLargestEffect, "audio", kSilent);
        if (!bytes) return std::nullopt;
        const auto run = findMp3Frames(*bytes);
        const auto refuse = [&](const std::string& why) {
            reportAssetOnce(d.file, "audio: " + d.file + " " + why + "; " + kSilent);
            return std::nullopt;
        };
        if (!run) return refuse("is not an MP3 sound");
        if (!d.stream && run->lengthMs() > kLongestEffectMs)
            return refuse("plays " + seconds(run->lengthMs()) + ", beyond the " + seconds(kLongestEffectMs) +
                          " a sound effect may play");
        if (run->cut)
            reportAssetOnce(d.file, "audio: " + d.file + " is cut short or damaged after " + seconds(run->lengthMs()) +
                                        "; only that much is heard");
        else if (run->damagedFrames > 0)
            reportAssetOnce(d.file, "audio: " + d.file + " has " + std::to_string(run->damagedFrames) +
                                        " damaged frames, which are not heard");
        bytes->resize(run->end);
        bytes->erase(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(run->begin));
        d.frames = std::move(*bytes);
        return run->lengthMs();
    }

    static std::string seconds(double ms) {
        std::array<char, 32> text{};
        std::snprintf(text.data(), text.size(), "%.1f", ms / 1000);
        std::string s = text.data();
        if (s.ends_with(".0")) s.resize(s.size() - 2);
        return s + " s";
    }

    // The decoder sees only the frames, which start with a frame header, so
    // it can take them for nothing but MP3. The length is the frames' own,
    // the same whether the sound is heard or not.
    void decode(SoundData& d) {
        if (!ensureDevice()) return;
        const auto length = takeFrames(d, assetPath(d.file));
        if (!length) return;
        SDL_RWops* rw = SDL_RWFromConstMem(d.frames.data(), static_cast<int>(d.frames.size()));
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
        if (d.stream)
            music = Mix_LoadMUSType_RW(rw, MUS_MP3, 1);
        else
            chunk = Mix_LoadWAV_RW(rw, 1);
        if (!chunk && !music) {
            reportAssetOnce(d.file, "audio: " + d.file + " cannot be decoded (" + Mix_GetError() + "); " + kSilent);
            d.dropFrames();
            return;
        }
        d.lengthMs = *length;
        d.chunk = chunk;
        d.music = music;
        if (rt_.opts.headless) {
            // Nothing is ever heard headless: the decoder only had its say.
            d.freeMixerData();
            return;
        }
        if (chunk) d.dropFrames();  // a chunk holds its samples
        d.device = device_;
        device_->holders.push_back(&d);
    }

    int lowestIdle() const {
        for (int c = reserved_ + 1; c <= kChannelCount; ++c)
            if (!channels_[c].play.busy()) return c;
        return 0;
    }

    bool sceneAlive(int id) const {
        return std::any_of(rt_.liveScenes.begin(), rt_.liveScenes.end(),
                           [id](const auto& r) { return r->id == id && !r->destroyed; });
    }

    // The channel is idle again before the callback runs, so the callback may play on it.
    void endPlay(int c, bool completed) {
        Play p = std::move(channels_[c].play);
        channels_[c].play = Play{};
        haltMixing(c, p);
        if (p.onComplete) {
            const PlayDone done{c, Sound(p.data), completed};
            ScopeAs as(rt_, p.owner);
            p.onComplete(done);
        }
    }

    // Plays due by now end in the order of their end times; plays started by
    // these callbacks wait for a later frame.
    void tick() {
        const double now = rt_.now();
        const unsigned long long last = seq_;
        for (;;) {
            int best = 0;
            for (int c = 1; c <= kChannelCount; ++c) {
                const Play& p = channels_[c].play;
                if (!p.busy() || p.id > last || p.endMs > now + kEps) continue;
                if (best == 0 || p.endMs < channels_[best].play.endMs) best = c;
            }
            if (best == 0) break;
            endPlay(best, true);
            rt_.collectGarbage();
        }
    }

    void dropCallbacksOf(int sceneId) {
        for (int c = 1; c <= kChannelCount; ++c) {
            Play& p = channels_[c].play;
            if (p.busy() && p.owner == sceneId) p.onComplete = nullptr;
        }
    }

    bool ensureDevice() {
        if (triedDevice_) return device_->open;
        triedDevice_ = true;
        if (rt_.opts.headless) {
            // Headless, the device only decodes: never touch a real one.
            if (SDL_WasInit(SDL_INIT_AUDIO)) {
                const char* driver = SDL_GetCurrentAudioDriver();
                if (!driver || std::string(driver) != "dummy") return false;
            }
            const char* prev = SDL_GetHint(SDL_HINT_AUDIODRIVER);
            const std::optional<std::string> saved = prev ? std::optional<std::string>(prev) : std::nullopt;
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            sdlAudio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
            if (saved)
                SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, saved->c_str(), SDL_HINT_OVERRIDE);
            else
                SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        } else {
            sdlAudio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        }
        if (!sdlAudio_) {
            log(std::string("audio: no audio (") + SDL_GetError() + "); every sound is silent");
            return false;
        }
        Mix_Init(MIX_INIT_MP3);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            log(std::string("audio: cannot open the audio device (") + Mix_GetError() + "); every sound is silent");
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            sdlAudio_ = false;
            return false;
        }
        int freq = 0, chans = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &chans);
        if (freq <= 0 || chans <= 0 || SDL_AUDIO_BITSIZE(format) == 0) {
            Mix_CloseAudio();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            sdlAudio_ = false;
            log("audio: the audio device reports no format; every sound is silent");
            return false;
        }
        Mix_AllocateChannels(kMixerChannels);
        device_->open = true;
        for (int c = 1; c <= kChannelCount; ++c) Mix_Volume(c, toMixer(channels_[c].volume));
        return true;
    }

    Runtime& rt_;
    std::array<Channel, kMixerChannels> channels_;
    int reserved_ = 0;
    unsigned long long seq_ = 0;
    std::shared_ptr<AudioDevice> device_;
    int musicChannel_ = 0;  // the channel whose play the mixer's music is
    bool triedDevice_ = false;
    bool sdlAudio_ = false;
    bool held_ = false;  // no device yet: loads wait in awaiting_
    std::vector<std::weak_ptr<SoundData>> awaiting_;
    std::shared_ptr<bool> alive_;
};

AudioSystem* audio() {
    Runtime* rt = Runtime::maybe();
    return rt ? &rt->subsystem<AudioSystem>() : nullptr;
}

Sound loadAs(std::string file, bool stream) {
    if (AudioSystem* a = audio()) return Sound(a->load(std::move(file), stream));
    auto d = std::make_shared<SoundData>();
    d->file = std::move(file);
    d->stream = stream;
    return Sound(std::move(d));
}

}  // namespace

ChannelInfo channelInfo(int channel) {
    if (AudioSystem* a = audio()) return a->info(channel);
    ChannelInfo i;
    i.volume = 0;
    return i;
}

std::string musicFile() {
    AudioSystem* a = audio();
    return a ? a->music() : "";
}

int reservedChannels() {
    AudioSystem* a = audio();
    return a ? a->reserved() : 0;
}

int liveSoundCount() { return gLiveSounds; }

void shutdownAudio(Runtime& rt) { rt.subsystem<AudioSystem>().shutdown(); }

void releaseAudio(Runtime& rt) { rt.subsystem<AudioSystem>().release(); }

}  // namespace detail

bool Sound::loaded() const { return data_ != nullptr; }

const std::string& Sound::file() const {
    static const std::string none;
    return data_ ? data_->file : none;
}

void Sound::release() { data_.reset(); }

Sound loadSound(std::string file) { return detail::loadAs(std::move(file), false); }
Sound loadStream(std::string file) { return detail::loadAs(std::move(file), true); }

int play(const Sound& sound, PlayOptions options) {
    detail::AudioSystem* a = detail::audio();
    return a ? a->play(sound, std::move(options)) : 0;
}

void stopChannel(int channel) {
    if (detail::AudioSystem* a = detail::audio()) a->stop(channel);
}

bool isChannelPlaying(int channel) {
    detail::AudioSystem* a = detail::audio();
    return a && a->playing(channel);
}

void setChannelVolume(int channel, float volume) {
    if (detail::AudioSystem* a = detail::audio()) a->setVolume(channel, volume);
}

float channelVolume(int channel) {
    detail::AudioSystem* a = detail::audio();
    return a ? a->volume(channel) : 0.0f;
}

void reserveChannels(int count) {
    if (detail::AudioSystem* a = detail::audio()) a->reserve(count);
}

std::string channelFile(int channel) { return detail::channelInfo(channel).file; }

}  // namespace engine
