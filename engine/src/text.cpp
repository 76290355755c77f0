// The system font, found through fontconfig, and text measuring.

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "render_internal.h"
#include "runtime.h"

namespace engine::detail {

namespace {
// Text is measured at this many pixels per point, whatever the window, so
// layout is the same headless and on screen.
constexpr float kMeasureScale = 2.0f;

std::string findFontFile(int& index) {
    index = 0;
    if (!FcInit()) return {};
    std::string result;
    // A font with Hangul, kana and kanji as well as Latin.
    for (const char* query : {"Noto Sans CJK JP:lang=ja", "Noto Sans CJK KR", "sans-serif:lang=ja", "sans-serif"}) {
        FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(query));
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res;
        FcPattern* match = FcFontMatch(nullptr, pat, &res);
        FcPatternDestroy(pat);
        if (!match) continue;
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            int idx = 0;
            FcPatternGetInteger(match, FC_INDEX, 0, &idx);
            FcCharSet* cs = nullptr;
            bool cjk = FcPatternGetCharSet(match, FC_CHARSET, 0, &cs) == FcResultMatch && cs &&
                       FcCharSetHasChar(cs, 0xAC00) && FcCharSetHasChar(cs, 0x3042) && FcCharSetHasChar(cs, 0x6F22);
            if (cjk || result.empty()) {
                result = reinterpret_cast<const char*>(file);
                index = idx;
            }
            FcPatternDestroy(match);
            if (cjk) break;
        } else {
            FcPatternDestroy(match);
        }
    }
    return result;
}

// SDL_ttf takes a font in memory by an int's worth of bytes; the largest
// system fonts are some tens of megabytes.
constexpr off_t kMostFontBytes = 512 << 20;

// Fresh memory for `size` bytes. A CJK font is some 20 MB: read into pages of
// 4 KiB it took several times as long as in huge pages, so these are asked for,
// where the system has them.
std::shared_ptr<unsigned char> fontMemory(std::size_t size) {
    constexpr std::size_t kHugePage = 2 << 20;
    const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    const std::size_t length = rounded + kHugePage;  // room to start on a huge page's edge
    void* base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    auto* start = reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(base) + kHugePage - 1) &
                                                   ~(kHugePage - 1));
    ::madvise(start, rounded, MADV_HUGEPAGE);
    ::madvise(start, rounded, MADV_POPULATE_WRITE);  // in one call, not a fault a page
    return {start, [base, length](unsigned char*) { ::munmap(base, length); }};
}

// The whole of a font file, or nothing with the reason in `error`.
FontBytes readFontFile(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return {};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) error = std::strerror(errno);
    else if (!S_ISREG(st.st_mode)) error = "not a file";
    else if (st.st_size <= 0) error = "empty";
    else if (st.st_size > kMostFontBytes) error = "larger than " + std::to_string(kMostFontBytes >> 20) + " MB";
    const std::size_t size = error.empty() ? static_cast<std::size_t>(st.st_size) : 0;
    std::shared_ptr<unsigned char> memory = size > 0 ? fontMemory(size) : nullptr;
    if (size > 0 && !memory) error = std::strerror(errno);
    std::size_t got = 0;
    while (memory && got < size) {
        const ssize_t n = ::read(fd, memory.get() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = std::strerror(errno);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Cut short while it was read: what was read is all there is, which the
    // font code checks as it reads.
    if (error.empty() && got == 0) error = "empty";
    if (!error.empty()) return {};
    return {std::move(memory), got};
}

struct FontFile {
    std::string path;
    int index = 0;
    FontBytes bytes;
    std::string readError;
};

// Read here, on the look-up's thread, so that start-up does not wait for it.
FontFile lookUpFont() {
    FontFile f;
    f.path = findFontFile(f.index);
    if (!f.path.empty()) f.bytes = readFontFile(f.path, f.readError);
    return f;
}

std::future<FontFile>& fontAhead() {
    static std::future<FontFile> ahead;
    return ahead;
}

bool gLibraryMade = false;

}  // namespace

void findFontAhead() {
    auto& ahead = fontAhead();
    if (gLibraryMade || ahead.valid()) return;
    try {
        ahead = std::async(std::launch::async, lookUpFont);
    } catch (const std::system_error&) {
        // No thread to spare: the font is looked up when first needed.
    }
}

FontLibrary& FontLibrary::instance() {
    static FontLibrary lib;
    return lib;
}

namespace {
bool startTtf() {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    log(std::string("text: cannot start SDL_ttf: ") + TTF_GetError());
    return false;
}
}  // namespace

FontLibrary::FontLibrary() {
    gLibraryMade = true;
    if (!startTtf()) return;
    FontFile f = fontAhead().valid() ? fontAhead().get() : lookUpFont();
    take(std::move(f.path), f.index, std::move(f.bytes), f.readError);
}

FontLibrary::FontLibrary(const std::string& file, int index) {
    if (!startTtf()) return;
    std::string error;
    FontBytes bytes = readFontFile(file, error);
    take(file, index, std::move(bytes), error);
}

void FontLibrary::take(std::string file, int index, FontBytes bytes, const std::string& readError) {
    file_ = std::move(file);
    index_ = index;
    bytes_ = std::move(bytes);
    if (file_.empty()) log("text: no system font found; texts are measured roughly and not drawn");
    else if (bytes_.size == 0)
        log("text: cannot read the font " + file_ + ": " + readError + "; texts are measured roughly and not drawn");
}

FontLibrary::~FontLibrary() {
    for (auto& [size, font] : fonts_)
        if (font) TTF_CloseFont(font);
    fonts_.clear();
}

TTF_Font* FontLibrary::font(int pixelSize) {
    if (bytes_.size == 0 || pixelSize <= 0) return nullptr;
    pixelSize = std::min(pixelSize, 400);
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data.get(), static_cast<int>(bytes_.size));
    TTF_Font* f = rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, index_) : nullptr;
    if (!f) log(std::string("text: cannot open font: ") + TTF_GetError());
    fonts_[pixelSize] = f;
    return f;
}


namespace {

// Decodes the code point at `i` and moves `i` past it.
char32_t nextCodepoint(const std::string& s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    ++i;
    while (extra-- > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

// Chinese and Japanese are written without spaces: a line may break beside
// any of their characters. Korean puts spaces between its words.
bool breaksAnywhere(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

// Marks that never begin a line (a full stop, a closing bracket, a small kana).
bool neverStartsALine(char32_t cp) {
    static constexpr char32_t kMarks[] = {U'、', U'。', U'，', U'．', U'・', U'：', U'；', U'？', U'！', U'ー', U'）',
                                          U'」', U'』', U'】', U'〕', U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ',
                                          U'ゅ', U'ょ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ',
                                          U'…', U'!', U'?', U'.', U',', U')', U':', U';'};
    for (char32_t m : kMarks)
        if (m == cp) return true;
    return false;
}

int widthPx(TTF_Font* font, const std::string& text, std::size_t begin, std::size_t end) {
    while (end > begin && text[end - 1] == ' ') --end;
    if (end <= begin) return 0;
    int w = 0, h = 0;
    TTF_SizeUTF8(font, text.substr(begin, end - begin).c_str(), &w, &h);
    return w;
}

// Greedy line breaking of one paragraph (no newline inside) at `wrapPx`.
void breakParagraph(TTF_Font* font, const std::string& text, std::size_t begin, std::size_t end, int wrapPx,
                    std::vector<TextLine>& out) {
    std::size_t pos = begin;
    do {
        std::size_t fit = 0;  // the last break point whose line still fits
        std::size_t i = pos;
        char32_t prev = 0;
        while (i < end) {
            const std::size_t at = i;
            const char32_t cp = nextCodepoint(text, i);
            const bool breakHere = at > pos && ((cp == U' ' && prev != U' ') ||
                                                ((breaksAnywhere(prev) || breaksAnywhere(cp)) && cp != U' ' &&
                                                 prev != U' ' && !neverStartsALine(cp)));
            if (breakHere) {
                if (widthPx(font, text, pos, at) > wrapPx) break;
                fit = at;
            }
            prev = cp;
        }
        if (i >= end && widthPx(font, text, pos, end) <= wrapPx) fit = end;
        if (fit == 0) {
            // A word longer than the line: it breaks between its letters.
            std::size_t j = pos;
            nextCodepoint(text, j);
            fit = j;
            while (j < end) {
                nextCodepoint(text, j);
                if (widthPx(font, text, pos, j) > wrapPx) break;
                fit = j;
            }
        }
        std::size_t lineEnd = fit;
        while (lineEnd > pos && text[lineEnd - 1] == ' ') --lineEnd;
        out.push_back({pos, lineEnd, widthPx(font, text, pos, lineEnd)});
        pos = fit;
        while (pos < end && text[pos] == ' ') ++pos;
    } while (pos < end);
}

}  // namespace

int wrapLengthPx(TTF_Font* font, const std::string& text, int boxPx) {
    boxPx = std::max(1, boxPx);
    if (!font || text.find_first_of(" \t\n") != std::string::npos) return boxPx;
    int codepoints = 0;
    for (unsigned char ch : text) codepoints += (ch & 0xC0) != 0x80;
    if (codepoints > 16) return boxPx;
    // Chinese and Japanese are written without spaces: a phrase of them is no single word.
    for (std::size_t i = 0; i < text.size();)
        if (breaksAnywhere(nextCodepoint(text, i))) return boxPx;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return boxPx;
    return std::max(boxPx, w);
}

std::vector<TextLine> breakLines(TTF_Font* font, const std::string& text, int boxPx) {
    std::vector<TextLine> lines;
    if (!font) return lines;
    const int wrapPx = wrapLengthPx(font, text, boxPx);
    std::size_t begin = 0;
    while (true) {
        const std::size_t nl = text.find('\n', begin);
        const std::size_t end = nl == std::string::npos ? text.size() : nl;
        if (end == begin) lines.push_back({begin, end, 0});
        else breakParagraph(font, text, begin, end, wrapPx, lines);
        if (nl == std::string::npos) break;
        begin = nl + 1;
    }
    return lines;
}

namespace {

// The rows of a line that its letters cover, down from the line's top.
void lineInk(TTF_Font* font, const std::string& text, std::size_t begin, std::size_t end, int& top, int& bottom) {
    const int ascent = TTF_FontAscent(font);
    top = std::numeric_limits<int>::max();
    bottom = std::numeric_limits<int>::min();
    for (std::size_t i = begin; i < end;) {
        const char32_t cp = nextCodepoint(text, i);
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (cp == U' ' || TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) != 0)
            continue;
        if (maxx <= minx && maxy <= miny) continue;  // no mark at all
        top = std::min(top, ascent - maxy);
        bottom = std::max(bottom, ascent - miny);
    }
}

void inkOf(TTF_Font* font, const std::string& text, const std::vector<TextLine>& lines, int skipPx, TextLayout& out) {
    int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int t = 0, b = 0;
        lineInk(font, text, lines[i].begin, lines[i].end, t, b);
        if (t > b) continue;
        const int at = static_cast<int>(i) * skipPx;
        top = std::min(top, at + t);
        bottom = std::max(bottom, at + b);
    }
    if (top > bottom) top = bottom = 0;
    out.inkTop = static_cast<float>(top) / kMeasureScale;
    out.inkBottom = static_cast<float>(bottom) / kMeasureScale;
}

}  // namespace

int lineSkipPx(TTF_Font* font, float lineSpacing, float pxPerPoint) {
    if (lineSpacing > 0) return std::max(1, static_cast<int>(std::lround(lineSpacing * pxPerPoint)));
    return font ? TTF_FontLineSkip(font) : 1;
}

int glyphRowOffsetPx(TTF_Font* font, float lineSpacing, float pxPerPoint) {
    if (!font || lineSpacing <= 0) return 0;
    return (lineSkipPx(font, lineSpacing, pxPerPoint) - TTF_FontHeight(font)) / 2;
}

int blockHeightPx(TTF_Font* font, int lines, int skipPx) {
    if (!font || lines <= 0) return 0;
    return (lines - 1) * skipPx + TTF_FontHeight(font);
}

TextLayout layOut(const std::string& text, float size, bool wrapped, float wrapWidth, float lineSpacing) {
    TextLayout out;
    TTF_Font* f = FontLibrary::instance().font(static_cast<int>(std::lround(size * kMeasureScale)));
    if (!f) {
        // No font: a rough guess, so that layout code still has sizes to work with.
        out.width = 0.5f * size * static_cast<float>(text.size());
        out.height = size * 1.2f;
        out.lines = 1;
        out.inkTop = 0.1f * size;
        out.inkBottom = 1.1f * size;
        return out;
    }
    if (!wrapped) {
        int pw = 0, ph = 0;
        if (text.empty()) ph = TTF_FontHeight(f);
        else TTF_SizeUTF8(f, text.c_str(), &pw, &ph);
        out.width = static_cast<float>(pw) / kMeasureScale;
        out.height = static_cast<float>(ph) / kMeasureScale;
        out.lines = 1;
        inkOf(f, text, {TextLine{0, text.size(), pw}}, 0, out);
        return out;
    }
    const auto lines = breakLines(f, text, static_cast<int>(wrapWidth * kMeasureScale));
    int widest = 0;
    for (const TextLine& l : lines) widest = std::max(widest, l.widthPx);
    out.lines = static_cast<int>(lines.size());
    out.width = static_cast<float>(widest) / kMeasureScale;
    const int skip = lineSkipPx(f, lineSpacing, kMeasureScale);
    const int heightPx = lineSpacing > 0 ? out.lines * skip : blockHeightPx(f, out.lines, skip);
    out.height = static_cast<float>(heightPx) / kMeasureScale;
    inkOf(f, text, lines, skip, out);
    const float offset = static_cast<float>(glyphRowOffsetPx(f, lineSpacing, kMeasureScale)) / kMeasureScale;
    out.inkTop += offset;
    out.inkBottom += offset;
    return out;
}

ClipRect textInk(const Node& n) {
    if (n.inkVersion == n.version) return n.ink;
    float x0, y0, x1, y1;
    n.contentRect(x0, y0, x1, y1);
    const TextLayout l = layOut(n.text, n.fontSize, n.wrapped, n.w, n.lineSpacing);
    const float top = n.wrapped ? y0 : (y0 + y1 - l.height) / 2;
    const float left = n.wrapped ? x0 : (x0 + x1 - l.width) / 2;
    n.ink = {left, top + l.inkTop, left + l.width, top + l.inkBottom};
    n.inkVersion = n.version;
    return n.ink;
}

bool measureText(const std::string& text, float size, bool wrapped, float wrapWidth, float& w, float& h) {
    const TextLayout l = layOut(text, size, wrapped, wrapWidth, 0);
    w = l.width;
    h = l.height;
    return FontLibrary::instance().available();
}

std::vector<TextLine> measuredLines(const std::string& text, float size, float wrapWidth) {
    return breakLines(FontLibrary::instance().font(static_cast<int>(std::lround(size * kMeasureScale))), text,
                      static_cast<int>(wrapWidth * kMeasureScale));
}

}  // namespace engine::detail
