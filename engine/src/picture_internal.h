#pragma once
// Art files, decoded when a renderer or a mask first needs them. Only PNG and
// JPEG pictures are decoded, read whole from a plain file of a size art can
// have, and only when their header claims a size that art can have and their
// structure holds together, so a damaged file never makes the decoder
// allocate gigabytes, loop or read past its end. A JPEG the decoder finds
// damaged is refused rather than drawn partly grey.

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace engine::detail {

// The largest side of a picture that is decoded (a full screen at four times
// its logical size is 1920 x 1280).
inline constexpr int kMaxPictureSide = 4096;

// The largest picture file read: more than a 4096 x 4096 picture of noise
// takes as a PNG with an alpha channel.
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{96} << 20;

// The most scans a progressive JPEG may have. Real ones have about ten; each
// scan is a pass over the whole picture, so a file repeating one scan
// thousands of times would take minutes to draw.
inline constexpr int kMaxJpegScans = 100;

enum class PictureKind { Png, Jpeg };

struct PictureHeader {
    PictureKind kind = PictureKind::Png;
    int w = 0, h = 0;
};

// The kind and size a file's bytes claim in their header, read without
// decoding them; nullopt when they are neither a PNG nor a JPEG picture or
// their header is cut short.
std::optional<PictureHeader> readPictureHeader(std::span<const unsigned char> bytes);

// Frees a decoded picture and takes its bytes off decodedPictureBytes().
struct DecodedFree {
    void operator()(SDL_Surface* s) const;
};
using DecodedPicture = std::unique_ptr<SDL_Surface, DecodedFree>;

// The most pixels a picture is wanted at, each side on its own. A file with
// more is made smaller as it is decoded (averaging the pixels each one covers;
// a JPEG decoded at an eighth, a quarter or a half of its size first), so art
// far larger than it is drawn costs only the pixels it is drawn at.
struct PictureLimit {
    int w = kMaxPictureSide, h = kMaxPictureSide;
};

// The decoded picture of an art file ("images/..."), or null when it is
// missing or refused (a refused file logs one line, once a run), no larger
// than `limit`; `fileSize`, when given, gets the size the file itself has.
// Nothing keeps it: each reader turns it into the one form it keeps (a
// texture, premultiplied pixels, a mask's brightness) and lets it go, so
// shown art is held once.
DecodedPicture decodePicture(const std::string& file, PictureLimit limit = {}, PictureHeader* fileSize = nullptr);

// Bytes of decoded pictures alive now; between two frames there are none.
std::size_t decodedPictureBytes();

// How many pictures have been decoded in this process, so a test can tell a
// picture kept from one decoded again.
long long picturesDecoded();

}  // namespace engine::detail
