// Walking an MP3 file's frames by their headers.

#include "mp3frames.h"

#include <array>
#include <cstring>
#include <string_view>

namespace engine::detail {

namespace {

struct FrameHeader {
    int version = 0;  // 1 for MPEG-1; 2 for MPEG-2 and MPEG-2.5, which share their layout
    int sampleRate = 0;
    bool mono = false;
    bool crc = false;
    std::size_t bytes = 0;
    int samples = 0;

    bool sameStream(const FrameHeader& o) const {
        return version == o.version && sampleRate == o.sampleRate && mono == o.mono;
    }
    std::size_t sideInfoBytes() const { return version == 1 ? (mono ? 17 : 32) : (mono ? 9 : 17); }
};

// Layer III only, with a bitrate from the table: free-format frames carry no
// length of their own, and no encoder the game's sounds come from writes them.
std::optional<FrameHeader> readHeader(std::span<const unsigned char> b, std::size_t at) {
    if (b.size() - at < 4) return std::nullopt;
    const unsigned h1 = b[at + 1], h2 = b[at + 2], h3 = b[at + 3];
    if (b[at] != 0xff || (h1 & 0xe0) != 0xe0) return std::nullopt;
    const unsigned versionBits = (h1 >> 3) & 3, layerBits = (h1 >> 1) & 3;
    const unsigned bitrateIndex = h2 >> 4, rateIndex = (h2 >> 2) & 3;
    if (versionBits == 1 || layerBits != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3 ||
        (h3 & 3) == 2)
        return std::nullopt;
    static constexpr std::array<int, 15> kMpeg1Kbps{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr std::array<int, 15> kMpeg2Kbps{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static constexpr std::array<int, 3> kMpeg1Rates{44100, 48000, 32000};
    FrameHeader f;
    f.version = versionBits == 3 ? 1 : 2;
    const int divisor = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 4;
    f.sampleRate = kMpeg1Rates[rateIndex] / divisor;
    const int kbps = (f.version == 1 ? kMpeg1Kbps : kMpeg2Kbps)[bitrateIndex];
    f.samples = f.version == 1 ? 1152 : 576;
    const std::size_t padding = (h2 >> 1) & 1;
    f.bytes = static_cast<std::size_t>(f.samples / 8 * kbps * 1000 / f.sampleRate) + padding;
    f.mono = (h3 >> 6) == 3;
    f.crc = (h1 & 1) == 0;
    return f;
}

bool textAt(std::span<const unsigned char> b, std::size_t at, std::string_view text) {
    return at <= b.size() && b.size() - at >= text.size() && std::memcmp(b.data() + at, text.data(), text.size()) == 0;
}

// An encoder's summary in the first frame, which decoders skip.
bool isInfoFrame(std::span<const unsigned char> b, std::size_t at, const FrameHeader& f) {
    const std::size_t tag = at + 4 + (f.crc ? 2 : 0) + f.sideInfoBytes();
    return textAt(b, tag, "Xing") || textAt(b, tag, "Info") || textAt(b, at + 36, "VBRI");
}

class BitReader {
public:
    BitReader(std::span<const unsigned char> b, std::size_t at) : b_(b), bit_(at * 8) {}
    unsigned read(int n) {
        unsigned v = 0;
        for (int i = 0; i < n; ++i, ++bit_) v = v << 1 | ((b_[bit_ / 8] >> (7 - bit_ % 8)) & 1u);
        return v;
    }

private:
    std::span<const unsigned char> b_;
    std::size_t bit_;
};

// What the decoder refuses in a frame's side information, which tells how its
// sound is coded: a frame so damaged is not heard.
bool sideInfoHolds(std::span<const unsigned char> b, std::size_t at, const FrameHeader& f) {
    const std::size_t sideAt = at + 4 + (f.crc ? 2 : 0);
    if (sideAt + f.sideInfoBytes() > at + f.bytes) return false;
    BitReader r(b, sideAt);
    const bool mpeg1 = f.version == 1;
    const int channels = f.mono ? 1 : 2;
    const unsigned mainDataBegin = r.read(mpeg1 ? 9 : 8);
    r.read(mpeg1 ? (f.mono ? 5 : 3) : (f.mono ? 1 : 2));  // private bits
    if (mpeg1) r.read(4 * channels);                      // scale factor sharing
    std::size_t codedBits = 0;
    for (int granule = 0; granule < (mpeg1 ? 2 : 1); ++granule) {
        for (int c = 0; c < channels; ++c) {
            codedBits += r.read(12);
            if (r.read(9) > 288) return false;  // more values than a granule has
            r.read(8 + (mpeg1 ? 4 : 9));           // gain, scale factor sizes
            if (r.read(1)) {
                if (r.read(2) == 0) return false;  // a window switch to no other block
                r.read(1 + 2 * 5 + 3 * 3);
            } else {
                r.read(3 * 5 + 4 + 3);
            }
            r.read(mpeg1 ? 3 : 2);
        }
    }
    const std::size_t available = (mainDataBegin + f.bytes - (sideAt - at) - f.sideInfoBytes()) * 8;
    return codedBits <= available;
}

// Past an ID3v2 tag (its size is syncsafe: seven bits a byte) and the zeros
// some taggers pad it with.
std::optional<std::size_t> skipId3v2(std::span<const unsigned char> b) {
    std::size_t at = 0;
    bool tagged = false;
    while (textAt(b, at, "ID3")) {
        tagged = true;
        if (b.size() - at < 10 || b[at + 3] < 2 || b[at + 3] > 4 || b[at + 4] == 0xff) return std::nullopt;
        std::size_t size = 0;
        for (int i = 6; i < 10; ++i) {
            if (b[at + i] & 0x80) return std::nullopt;
            size = size << 7 | b[at + i];
        }
        const bool footer = (b[at + 5] & 0x10) != 0;
        at += 10 + size + (footer ? 10 : 0);
        if (at >= b.size()) return std::nullopt;
    }
    while (tagged && at < b.size() && b[at] == 0) ++at;
    return at;
}

// What may follow the last frame without the file being damaged.
bool isTrailingTag(std::span<const unsigned char> b, std::size_t at) {
    return textAt(b, at, "TAG") || textAt(b, at, "APETAGEX") || textAt(b, at, "LYRICSBEGIN") || textAt(b, at, "ID3");
}

}  // namespace

std::optional<Mp3Frames> findMp3Frames(std::span<const unsigned char> bytes) {
    const auto start = skipId3v2(bytes);
    if (!start) return std::nullopt;
    const auto first = readHeader(bytes, *start);
    if (!first || bytes.size() - *start < first->bytes) return std::nullopt;
    const auto second = readHeader(bytes, *start + first->bytes);
    if (!second || !second->sameStream(*first)) return std::nullopt;

    Mp3Frames run;
    run.begin = *start;
    run.sampleRate = first->sampleRate;
    std::size_t at = *start;
    bool firstFrame = true;
    for (;;) {
        const auto f = readHeader(bytes, at);
        if (!f || !f->sameStream(*first) || bytes.size() - at < f->bytes) break;
        if (!firstFrame || !isInfoFrame(bytes, at, *f)) {
            run.samples += static_cast<std::uint64_t>(f->samples);
            if (!sideInfoHolds(bytes, at, *f)) ++run.damagedFrames;
        }
        firstFrame = false;
        at += f->bytes;
    }
    run.end = at;
    run.cut = at < bytes.size() && !isTrailingTag(bytes, at);
    return run;
}

}  // namespace engine::detail
