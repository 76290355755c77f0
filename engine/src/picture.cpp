// Reading art: the header first, then the decoder that matches it.

#include "picture_internal.h"

#include <SDL_image.h>

#include <filesystem>

#include "engine/app.h"
#include "runtime.h"

namespace engine::detail {

namespace {

// Reads from the current position and puts it back when done.
class HeaderReader {
public:
    explicit HeaderReader(SDL_RWops* rw) : rw_(rw), start_(SDL_RWtell(rw)) {}
    ~HeaderReader() { SDL_RWseek(rw_, start_, RW_SEEK_SET); }
    HeaderReader(const HeaderReader&) = delete;
    HeaderReader& operator=(const HeaderReader&) = delete;

    bool byte(Uint8& out) { return SDL_RWread(rw_, &out, 1, 1) == 1; }
    bool bigEndian(int bytes, Uint32& out) {
        out = 0;
        for (int i = 0; i < bytes; ++i) {
            Uint8 b = 0;
            if (!byte(b)) return false;
            out = (out << 8) | b;
        }
        return true;
    }
    bool skip(Sint64 n) { return SDL_RWseek(rw_, n, RW_SEEK_CUR) >= 0; }

private:
    SDL_RWops* rw_;
    Sint64 start_;
};

std::optional<PictureHeader> pngHeader(HeaderReader& in) {
    static constexpr Uint8 kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (Uint8 expected : kSignature) {
        Uint8 b = 0;
        if (!in.byte(b) || b != expected) return std::nullopt;
    }
    Uint32 length = 0, type = 0, w = 0, h = 0;
    if (!in.bigEndian(4, length) || !in.bigEndian(4, type) || length != 13 || type != 0x49484452 /* IHDR */)
        return std::nullopt;
    if (!in.bigEndian(4, w) || !in.bigEndian(4, h)) return std::nullopt;
    // Kept as claimed, clamped only so the comparison with the limit holds.
    return PictureHeader{PictureKind::Png, static_cast<int>(std::min<Uint32>(w, 0x7fffffff)),
                         static_cast<int>(std::min<Uint32>(h, 0x7fffffff))};
}

bool isStartOfFrame(Uint8 m) {
    return m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
}

// Walks the markers the way the JPEG decoder does, up to its first frame
// header, so the size found is the size it will decode.
std::optional<PictureHeader> jpegHeader(HeaderReader& in) {
    Uint8 b0 = 0, b1 = 0;
    if (!in.byte(b0) || !in.byte(b1) || b0 != 0xff || b1 != 0xd8) return std::nullopt;
    for (;;) {
        // Bytes before a marker are skipped, and so are fill bytes; FF 00 is no marker.
        Uint8 m = 0;
        for (;;) {
            if (!in.byte(m)) return std::nullopt;
            while (m != 0xff)
                if (!in.byte(m)) return std::nullopt;
            do {
                if (!in.byte(m)) return std::nullopt;
            } while (m == 0xff);
            if (m != 0) break;
        }
        if (isStartOfFrame(m)) {
            Uint32 length = 0, precision = 0, h = 0, w = 0;
            if (!in.bigEndian(2, length) || !in.bigEndian(1, precision) || !in.bigEndian(2, h) || !in.bigEndian(2, w))
                return std::nullopt;
            return PictureHeader{PictureKind::Jpeg, static_cast<int>(w), static_cast<int>(h)};
        }
        if (m == 0xd8 || m == 0xd9 || m == 0xda) return std::nullopt;  // no frame before the image data
        if (m == 0x01 || (m >= 0xd0 && m <= 0xd7)) continue;           // markers without a length
        Uint32 length = 0;
        if (!in.bigEndian(2, length) || length < 2 || !in.skip(length - 2)) return std::nullopt;
    }
}

std::string sizeText(int w, int h) { return std::to_string(w) + " x " + std::to_string(h); }

SDL_Surface* decode(const std::string& file, const std::filesystem::path& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb");
    if (!rw) {
        log("image: cannot read " + file + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_Surface* s = nullptr;
    const auto header = readPictureHeader(rw);
    if (!header) {
        log("image: " + file + " is not a PNG or JPEG picture; a placeholder shows instead");
    } else if (header->w <= 0 || header->h <= 0 || header->w > kMaxPictureSide || header->h > kMaxPictureSide) {
        log("image: " + file + " claims " + sizeText(header->w, header->h) + " pixels, beyond " +
            sizeText(kMaxPictureSide, kMaxPictureSide) + "; a placeholder shows instead");
    } else {
        s = header->kind == PictureKind::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
        if (!s) log("image: cannot read " + file + ": " + IMG_GetError());
    }
    SDL_RWclose(rw);
    return s;
}

std::size_t gDecodedBytes = 0;

std::size_t bytesOf(const SDL_Surface* s) {
    return static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h);
}

}  // namespace

std::optional<PictureHeader> readPictureHeader(SDL_RWops* rw) {
    {
        HeaderReader in(rw);
        if (auto png = pngHeader(in)) return png;
    }
    HeaderReader in(rw);
    return jpegHeader(in);
}

void DecodedFree::operator()(SDL_Surface* s) const {
    gDecodedBytes -= bytesOf(s);
    SDL_FreeSurface(s);
}

DecodedPicture decodePicture(const std::string& file) {
    if (file.empty()) return nullptr;
    const auto path = assetPath(file);
    if (path.empty()) return nullptr;
    std::error_code ec;
    // Only a plain file: a pipe or a device in its place would block the read.
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    SDL_Surface* s = decode(file, path);
    if (!s) return nullptr;
    gDecodedBytes += bytesOf(s);
    return DecodedPicture(s);
}

std::size_t decodedPictureBytes() { return gDecodedBytes; }

}  // namespace engine::detail
