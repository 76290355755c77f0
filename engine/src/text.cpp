// The system font, found through fontconfig, and text measuring.

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <map>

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
}  // namespace

FontLibrary& FontLibrary::instance() {
    static FontLibrary lib;
    return lib;
}

FontLibrary::FontLibrary() {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log(std::string("text: cannot start SDL_ttf: ") + TTF_GetError());
        return;
    }
    file_ = findFontFile(index_);
    if (file_.empty()) log("text: no system font found; texts are measured roughly and not drawn");
}

FontLibrary::~FontLibrary() {
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
}

TTF_Font* FontLibrary::font(int pixelSize) {
    if (file_.empty() || pixelSize <= 0) return nullptr;
    pixelSize = std::min(pixelSize, 400);
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(file_.c_str(), pixelSize, index_);
    if (!f) log(std::string("text: cannot open font: ") + TTF_GetError());
    fonts_[pixelSize] = f;
    return f;
}

int wrapLengthPx(TTF_Font* font, const std::string& text, int boxPx) {
    boxPx = std::max(1, boxPx);
    if (!font || text.find_first_of(" \t\n") != std::string::npos) return boxPx;
    int codepoints = 0;
    for (unsigned char ch : text) codepoints += (ch & 0xC0) != 0x80;
    if (codepoints > 16) return boxPx;  // a sentence without spaces (Japanese) must still wrap
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return boxPx;
    return std::max(boxPx, w);
}

bool measureText(const std::string& text, float size, bool wrapped, float wrapWidth, float& w, float& h) {
    TTF_Font* f = FontLibrary::instance().font(static_cast<int>(std::lround(size * kMeasureScale)));
    if (!f) {
        w = 0.5f * size * static_cast<float>(text.size());
        h = size * 1.2f;
        return false;
    }
    if (text.empty()) {
        w = 0;
        h = static_cast<float>(TTF_FontHeight(f)) / kMeasureScale;
        return true;
    }
    if (wrapped) {
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(
            f, text.c_str(), SDL_Color{255, 255, 255, 255},
            static_cast<Uint32>(wrapLengthPx(f, text, static_cast<int>(wrapWidth * kMeasureScale))));
        if (!s) return false;
        w = static_cast<float>(s->w) / kMeasureScale;
        h = static_cast<float>(s->h) / kMeasureScale;
        SDL_FreeSurface(s);
        return true;
    }
    int pw = 0, ph = 0;
    TTF_SizeUTF8(f, text.c_str(), &pw, &ph);
    w = static_cast<float>(pw) / kMeasureScale;
    h = static_cast<float>(ph) / kMeasureScale;
    return true;
}

}  // namespace engine::detail
