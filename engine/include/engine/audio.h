#pragma once
// Sound on 21 mixer channels (1 to 21). A play goes to a named channel or the
// lowest idle channel that is not reserved. Completion callbacks run on the
// event loop, also when a play is stopped. Sounds are MP3 files. A missing
// sound file is silent but behaves like a sound one second long; so does a
// file of another kind or one that cannot be decoded, with one line.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

namespace detail { struct SoundData; }

inline constexpr int kChannelCount = 21;

// A loaded sound or stream. Releasing twice is harmless; the data itself goes
// only when no handle and no channel still use it.
class Sound {
public:
    Sound() = default;
    explicit Sound(std::shared_ptr<detail::SoundData> d) : data_(std::move(d)) {}
    bool loaded() const;
    const std::string& file() const;
    void release();
    friend bool operator==(const Sound& a, const Sound& b) { return a.data_ == b.data_; }
    detail::SoundData* data() const { return data_.get(); }

private:
    std::shared_ptr<detail::SoundData> data_;
};

Sound loadSound(std::string file);   // decoded whole; an effect of minutes is refused
Sound loadStream(std::string file);  // music, decoded as it plays; counts as "music" for the driver

struct PlayDone {
    int channel = 0;
    Sound sound{};
    bool completed = true;  // false when the play was stopped
};

struct PlayOptions {
    int channel = 0;  // 0: the lowest idle unreserved channel
    int loops = 0;    // extra repeats; -1 loops until stopped
    std::function<void(const PlayDone&)> onComplete{};
};

// Returns the channel used, or 0 when the play was dropped (no idle channel,
// or a released sound).
int play(const Sound& sound, PlayOptions options = {});
void stopChannel(int channel);  // 0 stops every channel
bool isChannelPlaying(int channel);
void setChannelVolume(int channel, float volume);  // 0..1; 0 sets every channel
float channelVolume(int channel);
void reserveChannels(int count);  // channels 1..count are chosen only by name
// The file playing on a channel, "" when idle.
std::string channelFile(int channel);

}  // namespace engine
