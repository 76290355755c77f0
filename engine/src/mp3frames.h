#pragma once
// The game's sounds are MP3 files. Their frames are found and counted from
// the frame headers before any decoder sees a byte, so a file of another kind
// is never decoded, and a sound's length is known before it is decoded.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace engine::detail {

struct Mp3Frames {
    std::size_t begin = 0;      // the first frame, after any ID3v2 tag
    std::size_t end = 0;        // one past the last whole frame of the run
    std::uint64_t samples = 0;  // per channel, without an Xing or Info frame, which holds no sound
    int sampleRate = 0;
    bool cut = false;               // bytes after the run that are neither frames nor a tag
    std::size_t damagedFrames = 0;  // frames the decoder refuses, which are not heard

    double lengthMs() const { return static_cast<double>(samples) * 1000.0 / sampleRate; }
};

// The run of MPEG audio Layer III frames of one stream that the bytes start
// with (after an ID3v2 tag), or nullopt when they do not start with two such
// frames one after the other.
std::optional<Mp3Frames> findMp3Frames(std::span<const unsigned char> bytes);

}  // namespace engine::detail
