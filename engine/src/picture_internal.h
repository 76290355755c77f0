#pragma once
// Art files, decoded when first shown and kept while shown (see imagecache.h). Only PNG and JPEG pictures are
// decoded, and only when their header claims a size that art can have, so a
// damaged header never makes the decoder allocate gigabytes.

#include <SDL.h>

#include <optional>
#include <string>
#include <unordered_set>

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

// The decoded picture of an art file ("images/..."), or null when it is
// missing or refused (a refused file logs one line). The cache owns it: it
// stays valid until the next call, or until the scene purge if `file` is shown.
SDL_Surface* picture(const std::string& file);

// Releases the decoded pictures of every art file not in `shown`.
void keepPicturesOf(const std::unordered_set<std::string>& shown);
// Bytes of decoded pictures held now, and how many files (missing ones too).
std::size_t pictureBytes();
std::size_t picturesHeld();

}  // namespace engine::detail
