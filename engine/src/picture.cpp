// Reading art: the file whole and bounded, its header and structure checked,
// then the decoder that matches it, over the bytes in memory.

#include "picture_internal.h"

#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

// After <cstdio>: the JPEG library's header needs FILE.
#include <jpeglib.h>
#include <jerror.h>

#include "assetfile.h"
#include "engine/app.h"
#include "runtime.h"

namespace engine::detail {

namespace {

// Reads a file's bytes from the start, never past their end.
class ByteReader {
public:
    explicit ByteReader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

    bool byte(Uint8& out) {
        if (at_ >= bytes_.size()) return false;
        out = bytes_[at_++];
        return true;
    }
    bool bigEndian(int bytes, Uint32& out) {
        out = 0;
        for (int i = 0; i < bytes; ++i) {
            Uint8 b = 0;
            if (!byte(b)) return false;
            out = (out << 8) | b;
        }
        return true;
    }
    bool skip(std::size_t n) {
        if (n > bytes_.size() - at_) return false;
        at_ += n;
        return true;
    }

private:
    std::span<const unsigned char> bytes_;
    std::size_t at_ = 0;
};

Uint32 bigEndian32(std::span<const unsigned char> b, std::size_t at) {
    return (Uint32{b[at]} << 24) | (Uint32{b[at + 1]} << 16) | (Uint32{b[at + 2]} << 8) | Uint32{b[at + 3]};
}

constexpr Uint8 kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::optional<PictureHeader> pngHeader(ByteReader& in) {
    for (Uint8 expected : kPngSignature) {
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

std::string chunkName(std::span<const unsigned char> b, std::size_t at) {
    std::string name(reinterpret_cast<const char*>(b.data() + at), 4);
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return "unnamed";
    return name;
}

// What is wrong with a PNG's chunks, if anything: each must lie whole inside
// the file with its checksum right, up to the end chunk after the picture
// data. The decoder itself reads on past a cut chunk from bytes it read
// before, and may loop there for ever or believe a length of gigabytes.
std::optional<std::string> pngFault(std::span<const unsigned char> b) {
    std::size_t at = sizeof kPngSignature;
    bool pictureData = false;
    for (;;) {
        if (b.size() - at < 12) return "is cut short";
        const Uint32 length = bigEndian32(b, at);
        if (length > 0x7fffffffu || b.size() - at - 12 < length)
            return "is cut short in its " + chunkName(b, at + 4) + " chunk";
        const Uint32 crc = bigEndian32(b, at + 8 + length);
        if (::crc32(0L, b.data() + at + 4, length + 4) != crc)
            return "has a damaged " + chunkName(b, at + 4) + " chunk";
        const Uint32 type = bigEndian32(b, at + 4);
        if (type == 0x49444154 /* IDAT */) pictureData = true;
        if (type == 0x49454e44 /* IEND */) {
            if (!pictureData) return std::string("has no picture data");
            return std::nullopt;
        }
        at += 12 + length;
    }
}

bool isStartOfFrame(Uint8 m) {
    return m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
}

// Walks the markers the way the JPEG decoder does, up to its first frame
// header, so the size found is the size it will decode.
std::optional<PictureHeader> jpegHeader(ByteReader& in) {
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

// The scans of a JPEG, counted up to `limit` + 1 without decoding: segments
// are skipped by their length (a thumbnail inside one is not counted), and
// in coded data FF is always followed by 00 or a restart marker.
int jpegScans(std::span<const unsigned char> b, int limit) {
    int scans = 0;
    std::size_t at = 2;
    while (at + 1 < b.size()) {
        const void* ff = std::memchr(b.data() + at, 0xff, b.size() - at);
        if (!ff) break;
        at = static_cast<std::size_t>(static_cast<const unsigned char*>(ff) - b.data());
        if (at + 1 >= b.size()) break;
        const Uint8 m = b[at + 1];
        if (m == 0xff) {
            ++at;  // a fill byte
            continue;
        }
        if (m == 0x00 || m == 0x01 || m == 0xd8 || (m >= 0xd0 && m <= 0xd7)) {
            at += 2;  // no segment follows
            continue;
        }
        if (m == 0xd9 || at + 3 >= b.size()) break;
        if (m == 0xda && ++scans > limit) break;
        at += 2 + ((std::size_t{b[at + 2]} << 8) | b[at + 3]);
    }
    return scans;
}

// The JPEG library reports errors through these, and jumps back out of it.
struct JpegErrors {
    jpeg_error_mgr mgr;  // first, so the library's pointer to it is one to this
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// A warning is damaged data that the library would draw around, grey where
// it is missing: the picture is refused instead. An unknown JFIF revision
// says nothing of the pixels. Other levels are traces.
void jpegMessage(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code != JWRN_JFIF_MAJOR) jpegFailed(info);
}

// All a decode touches lives here, outside the frame the library jumps back
// to, so an error leaves nothing half made on the way.
struct JpegDecode {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    SDL_Surface* surface = nullptr;
    std::vector<JSAMPLE> row;

    JpegDecode() = default;
    JpegDecode(const JpegDecode&) = delete;
    JpegDecode& operator=(const JpegDecode&) = delete;
    ~JpegDecode() {
        jpeg_destroy_decompress(&info);
        if (surface) SDL_FreeSurface(surface);
    }
};

// CMYK as the library gives it, four bytes a pixel, into RGB. Adobe's files
// (nearly all CMYK JPEGs) keep each ink inverted.
void cmykToRgb(const JSAMPLE* in, Uint8* out, JDIMENSION w, bool inverted) {
    for (JDIMENSION x = 0; x < w; ++x, in += 4, out += 3) {
        const unsigned k = inverted ? in[3] : 255u - in[3];
        for (int i = 0; i < 3; ++i) {
            const unsigned ink = inverted ? in[i] : 255u - in[i];
            out[i] = static_cast<Uint8>((ink * k + 127) / 255);
        }
    }
}

bool runJpeg(JpegDecode& d, std::span<const unsigned char> bytes) {
    d.info.err = jpeg_std_error(&d.errors.mgr);
    d.errors.mgr.error_exit = jpegFailed;
    d.errors.mgr.emit_message = jpegMessage;
    if (setjmp(d.errors.jump)) return false;
    jpeg_create_decompress(&d.info);
    jpeg_mem_src(&d.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d.info, TRUE);
    const bool cmyk = d.info.num_components == 4;
    d.info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    d.info.quantize_colors = FALSE;
    jpeg_start_decompress(&d.info);
    const JDIMENSION w = d.info.output_width;
    d.surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(d.info.output_height), 24,
                                               SDL_PIXELFORMAT_RGB24);
    if (!d.surface) {
        std::snprintf(d.errors.message, sizeof d.errors.message, "%s", SDL_GetError());
        return false;
    }
    if (cmyk) d.row.resize(static_cast<std::size_t>(w) * 4);
    while (d.info.output_scanline < d.info.output_height) {
        Uint8* out = static_cast<Uint8*>(d.surface->pixels) +
                     static_cast<std::size_t>(d.info.output_scanline) * static_cast<std::size_t>(d.surface->pitch);
        JSAMPROW into = cmyk ? d.row.data() : out;
        if (jpeg_read_scanlines(&d.info, &into, 1) != 1) {
            std::snprintf(d.errors.message, sizeof d.errors.message, "no more rows");
            return false;
        }
        if (cmyk) cmykToRgb(d.row.data(), out, w, d.info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

// The decoded JPEG, or null with the library's word on what is wrong.
SDL_Surface* decodeJpeg(std::span<const unsigned char> bytes, std::string& fault) {
    JpegDecode d;
    if (!runJpeg(d, bytes)) {
        fault = d.errors.message;
        return nullptr;
    }
    return std::exchange(d.surface, nullptr);
}

std::string sizeText(int w, int h) { return std::to_string(w) + " x " + std::to_string(h); }

SDL_Surface* decode(const std::string& file, std::span<const unsigned char> bytes) {
    const auto refuse = [&](const std::string& why) -> SDL_Surface* {
        reportAssetOnce(file, "image: " + file + " " + why + "; a placeholder shows instead");
        return nullptr;
    };
    const auto header = readPictureHeader(bytes);
    if (!header) return refuse("is not a PNG or JPEG picture");
    if (header->w <= 0 || header->h <= 0 || header->w > kMaxPictureSide || header->h > kMaxPictureSide)
        return refuse("claims " + sizeText(header->w, header->h) + " pixels, beyond " +
                      sizeText(kMaxPictureSide, kMaxPictureSide));
    if (header->kind == PictureKind::Jpeg) {
        if (jpegScans(bytes, kMaxJpegScans) > kMaxJpegScans)
            return refuse("has more than " + std::to_string(kMaxJpegScans) + " scans");
        std::string fault;
        SDL_Surface* s = decodeJpeg(bytes, fault);
        return s ? s : refuse("is damaged (" + fault + ")");
    }
    if (const auto fault = pngFault(bytes)) return refuse(*fault);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = rw ? IMG_LoadPNG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    return s ? s : refuse(std::string("cannot be decoded (") + IMG_GetError() + ")");
}

std::size_t gDecodedBytes = 0;
long long gPicturesDecoded = 0;

std::size_t bytesOf(const SDL_Surface* s) {
    return static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h);
}

}  // namespace

std::optional<PictureHeader> readPictureHeader(std::span<const unsigned char> bytes) {
    {
        ByteReader in(bytes);
        if (auto png = pngHeader(in)) return png;
    }
    ByteReader in(bytes);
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
    const auto bytes = readAssetFile(file, path, kMaxPictureFileBytes, "image", "a placeholder shows instead");
    if (!bytes) return nullptr;
    SDL_Surface* s = decode(file, *bytes);
    if (!s) return nullptr;
    gDecodedBytes += bytesOf(s);
    ++gPicturesDecoded;
    return DecodedPicture(s);
}

std::size_t decodedPictureBytes() { return gDecodedBytes; }

long long picturesDecoded() { return gPicturesDecoded; }

}  // namespace engine::detail
