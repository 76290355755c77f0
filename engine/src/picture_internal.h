#pragma once
// Art files, decoded when a renderer or a mask first needs them. Only PNG and
// JPEG pictures are decoded, and only when their header claims a size that art
// can have, so a damaged header never makes the decoder allocate gigabytes.

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace engine::detail {

// The largest side of a picture that is decoded (a full screen at four times
// its logical size is 1920 x 1280).
inline constexpr int kMaxPictureSide = 4096;

enum class PictureKind { Png, Jpeg };

struct PictureHeader {
    PictureKind kind = PictureKind::Png;
    int w = 0, h = 0;
};

// The kind and size a file claims in its header, read without decoding it;
// nullopt when it is neither a PNG nor a JPEG picture or its header is cut short.
// Leaves `rw` where it was.
std::optional<PictureHeader> readPictureHeader(SDL_RWops* rw);

// Frees a decoded picture and takes its bytes off decodedPictureBytes().
struct DecodedFree {
    void operator()(SDL_Surface* s) const;
};
using DecodedPicture = std::unique_ptr<SDL_Surface, DecodedFree>;

// The decoded picture of an art file ("images/..."), or null when it is
// missing or refused (a refused file logs one line). Nothing keeps it: each
// reader turns it into the one form it keeps (a texture, premultiplied
// pixels, a mask's brightness) and lets it go, so shown art is held once.
DecodedPicture decodePicture(const std::string& file);

// Bytes of decoded pictures alive now; between two frames there are none.
std::size_t decodedPictureBytes();

}  // namespace engine::detail
