// Reading art: the file whole and bounded, its header and structure checked,
// then the decoder that matches it, over the bytes in memory.

#include "picture_internal.h"

#include <png.h>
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
#include "shrink.h"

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
    PictureLimit want;
    SDL_Surface* surface = nullptr;
    std::unique_ptr<Shrinker> shrink;
    std::vector<JSAMPLE> row, rgb;

    explicit JpegDecode(PictureLimit w) : want(w) {}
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
    const int fileW = static_cast<int>(d.info.image_width), fileH = static_cast<int>(d.info.image_height);
    const int wantW = std::min(fileW, d.want.w), wantH = std::min(fileH, d.want.h);
    if (wantW < fileW || wantH < fileH) {
        // The library's own smaller decode (its transform of each block at an
        // eighth, a quarter or a half), the least that still has the pixels wanted.
        d.info.scale_denom = 8;
        for (d.info.scale_num = 1; d.info.scale_num < 8; ++d.info.scale_num) {
            jpeg_calc_output_dimensions(&d.info);
            if (static_cast<int>(d.info.output_width) >= wantW && static_cast<int>(d.info.output_height) >= wantH) break;
        }
    }
    jpeg_start_decompress(&d.info);
    const JDIMENSION w = d.info.output_width;
    const int outW = static_cast<int>(w), outH = static_cast<int>(d.info.output_height);
    if (outW > wantW || outH > wantH) {
        d.shrink = std::make_unique<Shrinker>(outW, outH, wantW, wantH, false);
        d.rgb.resize(static_cast<std::size_t>(w) * 3);
    } else {
        d.surface = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 24, SDL_PIXELFORMAT_RGB24);
        if (!d.surface) {
            std::snprintf(d.errors.message, sizeof d.errors.message, "%s", SDL_GetError());
            return false;
        }
    }
    if (cmyk) d.row.resize(static_cast<std::size_t>(w) * 4);
    while (d.info.output_scanline < d.info.output_height) {
        Uint8* out = d.shrink ? d.rgb.data()
                              : static_cast<Uint8*>(d.surface->pixels) +
                                    static_cast<std::size_t>(d.info.output_scanline) * static_cast<std::size_t>(d.surface->pitch);
        JSAMPROW into = cmyk ? d.row.data() : out;
        if (jpeg_read_scanlines(&d.info, &into, 1) != 1) {
            std::snprintf(d.errors.message, sizeof d.errors.message, "no more rows");
            return false;
        }
        if (cmyk) cmykToRgb(d.row.data(), out, w, d.info.saw_Adobe_marker);
        if (d.shrink) d.shrink->addRow(out, Shrinker::Layout::Rgb);
    }
    jpeg_finish_decompress(&d.info);
    if (d.shrink) {
        d.surface = d.shrink->finish();
        if (!d.surface) {
            std::snprintf(d.errors.message, sizeof d.errors.message, "%s", SDL_GetError());
            return false;
        }
    }
    return true;
}

// The decoded JPEG, or null with the library's word on what is wrong.
SDL_Surface* decodeJpeg(std::span<const unsigned char> bytes, PictureLimit want, std::string& fault) {
    JpegDecode d(want);
    if (!runJpeg(d, bytes)) {
        fault = d.errors.message;
        return nullptr;
    }
    return std::exchange(d.surface, nullptr);
}

// libpng's errors, and its warnings on the chunks that make the pixels,
// jump back out of it; everything a decode touches lives here, outside the
// frame it jumps back to, so nothing is left half made on the way.
struct PngDecode {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::span<const unsigned char> bytes;
    std::size_t at = 0;
    std::jmp_buf jump;
    char message[256] = "";
    PictureLimit want;
    SDL_Surface* surface = nullptr;
    std::vector<png_bytep> rows;
    std::unique_ptr<Shrinker> shrink;
    std::vector<png_byte> row;

    PngDecode(std::span<const unsigned char> b, PictureLimit w) : bytes(b), want(w) {}
    PngDecode(const PngDecode&) = delete;
    PngDecode& operator=(const PngDecode&) = delete;
    ~PngDecode() {
        png_destroy_read_struct(&png, &info, nullptr);
        if (surface) SDL_FreeSurface(surface);
    }
};

[[noreturn]] void pngFailed(png_structp png, png_const_charp message) {
    auto* d = static_cast<PngDecode*>(png_get_error_ptr(png));
    std::snprintf(d->message, sizeof d->message, "%s", message);
    std::longjmp(d->jump, 1);
}

// A warning on an ancillary chunk (a colour profile the library distrusts, a
// chunk out of place or unknown) leaves the pixels as they are, and says
// nothing. One on the header, the palette or the picture data means what
// would be drawn is not what was made: the picture is refused.
void pngWarned(png_structp png, png_const_charp message) {
    const bool ancillary = (png_get_io_chunk_type(png) >> 29) & 1;  // a lower-case first letter
    if (!ancillary) pngFailed(png, message);
}

void pngRead(png_structp png, png_bytep out, std::size_t n) {
    auto* d = static_cast<PngDecode*>(png_get_io_ptr(png));
    if (n > d->bytes.size() - d->at) png_error(png, "cut short");
    std::memcpy(out, d->bytes.data() + d->at, n);
    d->at += n;
}

// The most a chunk's data may take once inflated (a colour profile, a
// compressed text), and the most text and other side chunks kept: real art
// has kilobytes and a handful.
constexpr png_alloc_size_t kMaxPngChunkBytes = 8 << 20;
constexpr png_uint_32 kMaxPngSideChunks = 1000;

// The colours of an 8-bit indexed picture: a grey one's 256 shades, else its
// palette; how many.
int paletteOf(png_structp png, png_infop info, int colour, SDL_Color* out) {
    if (colour == PNG_COLOR_TYPE_GRAY) {
        for (int i = 0; i < 256; ++i) out[i] = SDL_Color{static_cast<Uint8>(i), static_cast<Uint8>(i), static_cast<Uint8>(i), 255};
        return 256;
    }
    png_colorp colours = nullptr;
    int count = 0;
    if (!png_get_PLTE(png, info, &colours, &count) || count <= 0) return 0;
    count = std::min(count, 256);
    for (int i = 0; i < count; ++i) out[i] = SDL_Color{colours[i].red, colours[i].green, colours[i].blue, 255};
    return count;
}

Shrinker::Layout layoutOf(Uint32 format) {
    return format == SDL_PIXELFORMAT_RGB24    ? Shrinker::Layout::Rgb
           : format == SDL_PIXELFORMAT_RGBA32 ? Shrinker::Layout::Rgba
                                              : Shrinker::Layout::Indexed;
}

// Reads the whole picture into d.surface in the layouts the renderers and
// masks convert from, those SDL_image's loader gave: RGB24 or RGBA32, or
// 8-bit indexed for palette and grey pictures; 16-bit samples cut to 8, grey
// spread to 8 bits, interlacing undone, gamma left alone; one fully clear
// palette entry becomes the colour key, any other transparency an alpha
// channel. Leaves by a jump on any error, so nothing here has a destructor.
void readPng(PngDecode& d) {
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, pngFailed, pngWarned);
    if (!d.png) {
        std::snprintf(d.message, sizeof d.message, "out of memory");
        std::longjmp(d.jump, 1);
    }
    d.info = png_create_info_struct(d.png);
    if (!d.info) png_error(d.png, "out of memory");
    png_set_read_fn(d.png, &d, pngRead);
    png_set_user_limits(d.png, kMaxPictureSide, kMaxPictureSide);
    png_set_chunk_malloc_max(d.png, kMaxPngChunkBytes);
    png_set_chunk_cache_max(d.png, kMaxPngSideChunks);
    png_read_info(d.png, d.info);

    const int colour = png_get_color_type(d.png, d.info);
    png_set_strip_16(d.png);
    png_set_interlace_handling(d.png);
    png_set_packing(d.png);
    if (colour == PNG_COLOR_TYPE_GRAY) png_set_expand(d.png);
    int key = -1;
    if (png_get_valid(d.png, d.info, PNG_INFO_tRNS)) {
        if (colour == PNG_COLOR_TYPE_PALETTE) {
            png_bytep alpha = nullptr;
            int count = 0;
            png_get_tRNS(d.png, d.info, &alpha, &count, nullptr);
            int clear = -1, i = 0;
            for (; i < count; ++i) {
                if (alpha[i] == 0 && clear < 0) {
                    clear = i;
                } else if (alpha[i] != 255) {
                    break;
                }
            }
            if (i == count) {
                key = clear;
            } else {
                png_set_expand(d.png);
            }
        } else {
            // A clear grey shade or colour is matched at the file's own depth,
            // before 16-bit samples are cut to 8, and kept as alpha.
            png_set_tRNS_to_alpha(d.png);
            if (colour == PNG_COLOR_TYPE_GRAY) png_set_gray_to_rgb(d.png);
        }
    }
    if (colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(d.png);
    png_read_update_info(d.png, d.info);

    const png_uint_32 w = png_get_image_width(d.png, d.info), h = png_get_image_height(d.png, d.info);
    const int bits = png_get_bit_depth(d.png, d.info) * png_get_channels(d.png, d.info);
    const Uint32 format = bits == 24   ? SDL_PIXELFORMAT_RGB24
                          : bits == 32 ? SDL_PIXELFORMAT_RGBA32
                          : bits == 8  ? SDL_PIXELFORMAT_INDEX8
                                       : SDL_PIXELFORMAT_UNKNOWN;
    if (format == SDL_PIXELFORMAT_UNKNOWN) png_error(d.png, "no layout for its pixels");
    const int wantW = std::min(static_cast<int>(w), d.want.w), wantH = std::min(static_cast<int>(h), d.want.h);
    if ((wantW < static_cast<int>(w) || wantH < static_cast<int>(h)) &&
        png_get_interlace_type(d.png, d.info) == PNG_INTERLACE_NONE) {
        // Made smaller row by row: the whole picture is never held.
        const bool clear = format == SDL_PIXELFORMAT_RGBA32 || key >= 0;
        d.shrink = std::make_unique<Shrinker>(static_cast<int>(w), static_cast<int>(h), wantW, wantH, clear);
        if (format == SDL_PIXELFORMAT_INDEX8) {
            SDL_Color colours[256];
            d.shrink->setPalette(colours, paletteOf(d.png, d.info, colour, colours), key);
        }
        d.row.resize(png_get_rowbytes(d.png, d.info));
        for (png_uint_32 y = 0; y < h; ++y) {
            png_read_row(d.png, d.row.data(), nullptr);
            d.shrink->addRow(d.row.data(), layoutOf(format));
        }
        d.surface = d.shrink->finish();
        if (!d.surface) png_error(d.png, SDL_GetError());
        return;
    }
    d.surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h), 0, format);
    if (!d.surface) png_error(d.png, SDL_GetError());
    if (png_get_rowbytes(d.png, d.info) > static_cast<std::size_t>(d.surface->pitch))
        png_error(d.png, "rows wider than its pixels");
    if (key >= 0) SDL_SetColorKey(d.surface, SDL_TRUE, static_cast<Uint32>(key));
    d.rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        d.rows[y] = static_cast<png_bytep>(d.surface->pixels) + static_cast<std::size_t>(y) * d.surface->pitch;
    png_read_image(d.png, d.rows.data());

    if (SDL_Palette* palette = d.surface->format->palette) {
        SDL_Color colours[256];
        if (const int count = paletteOf(d.png, d.info, colour, colours); count > 0) {
            palette->ncolors = count;
            std::copy(colours, colours + count, palette->colors);
        }
    }
}

bool runPng(PngDecode& d) {
    if (setjmp(d.jump)) return false;
    readPng(d);
    return true;
}

// A whole decoded picture (an interlaced PNG comes whole) made `w` x `h`;
// null when SDL cannot make the result.
SDL_Surface* shrunk(const SDL_Surface* s, int w, int h) {
    const Uint32 format = s->format->format;
    Uint32 key = 0;
    const bool keyed = SDL_GetColorKey(const_cast<SDL_Surface*>(s), &key) == 0;
    Shrinker shrink(s->w, s->h, w, h, format == SDL_PIXELFORMAT_RGBA32 || keyed);
    if (const SDL_Palette* palette = s->format->palette)
        shrink.setPalette(palette->colors, palette->ncolors, keyed ? static_cast<int>(key) : -1);
    for (int y = 0; y < s->h; ++y)
        shrink.addRow(static_cast<const Uint8*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch, layoutOf(format));
    return shrink.finish();
}

// The decoded PNG, or null with the library's word on what is wrong.
SDL_Surface* decodePng(std::span<const unsigned char> bytes, PictureLimit want, std::string& fault) {
    PngDecode d(bytes, want);
    if (!runPng(d)) {
        fault = d.message;
        return nullptr;
    }
    SDL_Surface* s = std::exchange(d.surface, nullptr);
    if (s->w <= want.w && s->h <= want.h) return s;
    SDL_Surface* small = shrunk(s, std::min(s->w, want.w), std::min(s->h, want.h));
    SDL_FreeSurface(s);
    if (!small) fault = SDL_GetError();
    return small;
}

std::string sizeText(int w, int h) { return std::to_string(w) + " x " + std::to_string(h); }

SDL_Surface* decode(const std::string& file, std::span<const unsigned char> bytes, PictureLimit want,
                    PictureHeader* fileSize) {
    const auto refuse = [&](const std::string& why) -> SDL_Surface* {
        reportAssetOnce(file, "image: " + file + " " + why + "; a placeholder shows instead");
        return nullptr;
    };
    const auto header = readPictureHeader(bytes);
    if (!header) return refuse("is not a PNG or JPEG picture");
    if (header->w <= 0 || header->h <= 0 || header->w > kMaxPictureSide || header->h > kMaxPictureSide)
        return refuse("claims " + sizeText(header->w, header->h) + " pixels, beyond " +
                      sizeText(kMaxPictureSide, kMaxPictureSide));
    if (fileSize) *fileSize = *header;
    want.w = std::max(1, want.w);
    want.h = std::max(1, want.h);
    std::string fault;
    SDL_Surface* s = nullptr;
    if (header->kind == PictureKind::Jpeg) {
        if (jpegScans(bytes, kMaxJpegScans) > kMaxJpegScans)
            return refuse("has more than " + std::to_string(kMaxJpegScans) + " scans");
        s = decodeJpeg(bytes, want, fault);
    } else {
        if (const auto chunks = pngFault(bytes)) return refuse(*chunks);
        s = decodePng(bytes, want, fault);
    }
    return s ? s : refuse("is damaged (" + fault + ")");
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

DecodedPicture decodePicture(const std::string& file, PictureLimit limit, PictureHeader* fileSize) {
    if (file.empty()) return nullptr;
    const auto path = assetPath(file);
    if (path.empty()) return nullptr;
    const auto bytes = readAssetFile(file, path, kMaxPictureFileBytes, "image", "a placeholder shows instead");
    if (!bytes) return nullptr;
    SDL_Surface* s = decode(file, *bytes, limit, fileSize);
    if (!s) return nullptr;
    gDecodedBytes += bytesOf(s);
    ++gPicturesDecoded;
    return DecodedPicture(s);
}

std::size_t decodedPictureBytes() { return gDecodedBytes; }

long long picturesDecoded() { return gPicturesDecoded; }

}  // namespace engine::detail
