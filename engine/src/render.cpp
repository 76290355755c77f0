// Drawing the stage: images (or labelled placeholders for missing art),
// rectangles, texts and custom nodes, into a letterboxed 480 x 320 screen.

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include "compositor.h"
#include "imagecache.h"
#include "mask_internal.h"
#include "picture_internal.h"
#include "render_internal.h"
#include "runtime.h"

namespace engine::detail {

Viewport Viewport::fit(int ww, int wh) {
    Viewport v;
    v.windowW = ww;
    v.windowH = wh;
    v.scale = std::min(static_cast<float>(ww) / kScreenWidth, static_cast<float>(wh) / kScreenHeight);
    v.offX = (static_cast<float>(ww) - kScreenWidth * v.scale) / 2;
    v.offY = (static_cast<float>(wh) - kScreenHeight * v.scale) / 2;
    return v;
}

void Viewport::toLogical(float px, float py, float& lx, float& ly) const {
    lx = (px - offX) / scale;
    ly = (py - offY) / scale;
}

namespace {

// A picture made for drawing: an SDL texture, or premultiplied pixels for the compositor.
struct Tex {
    SDL_Texture* tex = nullptr;
    std::shared_ptr<const PmImage> pm;
    int w = 0, h = 0;
    int fileW = 0, fileH = 0;  // of the art file it was made from, which may have more
    bool ready() const { return tex || pm; }
    // Enough pixels to draw at `need` without stretching: as many, or all
    // the file has. Missing art stays missing at any size.
    bool covers(PictureLimit need) const {
        return !ready() || ((w >= need.w || w >= fileW) && (h >= need.h || h >= fileH));
    }
};

Uint32 hashName(const std::string& s) {
    Uint32 h = 2166136261u;
    for (unsigned char ch : s) h = (h ^ ch) * 16777619u;
    return h;
}

long long gMaskedPicturesMade = 0;
long long gFramesRendered = 0;

// A mask over the part of the tree being drawn: where its space lies on screen.
struct MaskLevel {
    const Node::Mask* mask = nullptr;
    Affine fromScreen;  // logical screen point to the mask's space
};
constexpr int kMaxMaskLevels = 8;

// What a masked picture was made from; it is made again only when this changes
// (another picture, text or size, another mask, or the object moved under it).
struct MaskedKey {
    std::uint64_t source = 0;  // the serial of the art's pixels, or 0
    unsigned version = 0;      // of the object drawn
    int pw = 0, ph = 0;
    float rect[4] = {};
    LabelCorner corner = LabelCorner::none;  // of a placeholder's name
    int levels = 0;
    unsigned long long serial[kMaxMaskLevels] = {};
    Affine toMask[kMaxMaskLevels];

    bool operator==(const MaskedKey& o) const {
        auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-3f; };
        auto same = [&](const Affine& p, const Affine& q) {
            return near(p.a, q.a) && near(p.b, q.b) && near(p.c, q.c) && near(p.d, q.d) && near(p.tx, q.tx) &&
                   near(p.ty, q.ty);
        };
        if (source != o.source || version != o.version || pw != o.pw || ph != o.ph || corner != o.corner ||
            levels != o.levels)
            return false;
        for (int i = 0; i < 4; ++i)
            if (!near(rect[i], o.rect[i])) return false;
        for (int i = 0; i < levels; ++i)
            if (serial[i] != o.serial[i] || !same(toMask[i], o.toMask[i])) return false;
        return true;
    }
};

struct MaskedTex {
    std::weak_ptr<const Node> owner;
    MaskedKey key;
    Tex tex;
};

// Masked pictures are made here rather than by premultiply(): their serials
// count down from the top, so they never meet the ones it counts up.
std::uint64_t maskedPictureSerial() {
    static std::uint64_t next = ~std::uint64_t{0};
    return next--;
}

// `src` (covering the local rectangle `rect`) with each pixel faded by the
// masks' brightness at its centre. Its pixels are premultiplied, so all four
// channels fade alike.
std::shared_ptr<const PmImage> applyMasks(const PmImage& src, const float (&rect)[4], const MaskedKey& key,
                                          const MaskLevel* levels) {
    auto out = std::make_shared<PmImage>();
    out->w = src.w;
    out->h = src.h;
    out->serial = maskedPictureSerial();
    out->px.resize(src.px.size());
    const float du = (rect[2] - rect[0]) / static_cast<float>(src.w);
    const float dv = (rect[3] - rect[1]) / static_cast<float>(src.h);
    std::vector<float> opacity(static_cast<std::size_t>(src.w));
    for (int y = 0; y < src.h; ++y) {
        std::fill(opacity.begin(), opacity.end(), 1.0f);
        const float ly = rect[1] + (static_cast<float>(y) + 0.5f) * dv;
        for (int i = 0; i < key.levels; ++i)
            multiplyMaskRow(*levels[i].mask, key.toMask[i], rect[0] + 0.5f * du, ly, du, src.w, opacity.data());
        const std::uint32_t* in = src.row(y);
        std::uint32_t* row = out->px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(src.w);
        for (int x = 0; x < src.w; ++x) {
            const float o = opacity[static_cast<std::size_t>(x)];
            if (o >= 1 || o <= 0) {
                row[x] = o >= 1 ? in[x] : 0;
                continue;
            }
            std::uint32_t p = 0;
            for (int shift = 0; shift < 32; shift += 8)
                p |= static_cast<std::uint32_t>(static_cast<float>((in[x] >> shift) & 0xffu) * o + 0.5f) << shift;
            row[x] = p;
        }
    }
    return out;
}

// Straight colour again, as SDL's renderers blend it.
SDL_Surface* straightSurface(const PmImage& img) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.w, img.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < img.h; ++y) {
        const std::uint32_t* in = img.row(y);
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < img.w; ++x) {
            const std::uint32_t p = in[x], a = p >> 24;
            if (a == 0 || a == 255) {
                out[x] = a == 0 ? 0 : p;
                continue;
            }
            auto straight = [&](int shift) {
                return std::min<std::uint32_t>(255, (((p >> shift) & 0xffu) * 255 + a / 2) / a) << shift;
            };
            out[x] = (a << 24) | straight(16) | straight(8) | straight(0);
        }
    }
    return s;
}

void destroyTex(Tex& t) {
    if (t.tex) SDL_DestroyTexture(t.tex);
    t.tex = nullptr;
    t.pm.reset();
}

// What a picture of art costs: the compositor's premultiplied pixels, or the
// texture's (SDL keeps a software texture's pixels in memory, and a GPU
// texture's memory counts as well); nothing when it could not be made.
std::size_t texBytes(const Tex& t) {
    return t.ready() ? static_cast<std::size_t>(t.w) * static_cast<std::size_t>(t.h) * 4 : 0;
}

std::string placeholderKey(const std::string& file, int pw, int ph, LabelCorner corner) {
    return file + '\n' + std::to_string(pw) + 'x' + std::to_string(ph) + '@' + std::to_string(static_cast<int>(corner));
}

struct RendererCache {
    // The last frame composed: its draws, and the pixels it went into.
    std::vector<DrawRecord> lastFrame, thisFrame;
    const void* lastPixels = nullptr;
    int lastW = 0, lastH = 0;
    ImageCache<Tex> images{destroyTex};        // by file
    ImageCache<Tex> placeholders{destroyTex};  // by file and pixel size
    // By file, for SDL's renderers only: the pixels masked pictures of the
    // art are made from, as SDL cannot give a texture's pixels back.
    ImageCache<Tex> maskSources{destroyTex};
    std::map<std::tuple<std::string, int, unsigned, bool, int, int>, Tex> texts;  // text, px size, colour, wrapped, wrap px, line skip
    std::unordered_map<const Node*, MaskedTex> masked;  // by the object drawn
    std::vector<ClipRect> textAreas;                    // of the frame being drawn, kept for its room
    // Pictures of art made again larger during a frame: what that frame
    // already drew from them stays valid until it ends.
    std::vector<std::shared_ptr<const PmImage>> outgrown;
    ~RendererCache() { clear(); }
    // What a frame draws stays through it, whatever the budget.
    void nextFrame() {
        outgrown.clear();
        images.nextFrame();
        placeholders.nextFrame();
        maskSources.nextFrame();
    }
    // Masked pictures of objects that are gone.
    void sweepMasked() {
        for (auto it = masked.begin(); it != masked.end();) {
            auto owner = it->second.owner.lock();
            if (owner && owner->alive) {
                ++it;
                continue;
            }
            if (it->second.tex.tex) SDL_DestroyTexture(it->second.tex.tex);
            it = masked.erase(it);
        }
    }
    void clear() {
        for (auto& [k, m] : masked)
            if (m.tex.tex) SDL_DestroyTexture(m.tex.tex);
        masked.clear();
        images.clear();
        placeholders.clear();
        maskSources.clear();
        for (auto& [k, t] : texts)
            if (t.tex) SDL_DestroyTexture(t.tex);
        texts.clear();
    }
};

std::map<const void*, RendererCache>& caches() {
    static std::map<const void*, RendererCache> c;
    return c;
}

// Where a frame is drawn: SDL's renderer, or the engine's own canvas.
struct Target {
    SDL_Renderer* renderer = nullptr;
    Canvas* canvas = nullptr;
    const void* owner = nullptr;  // whose pictures these are
};

Tex upload(const Target& to, SDL_Surface* s) {
    Tex t;
    if (!s) return t;
    t.w = s->w;
    t.h = s->h;
    if (to.canvas) {
        t.pm = premultiply(s);
    } else {
        t.tex = SDL_CreateTextureFromSurface(to.renderer, s);
        if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
    }
    return t;
}

// Premultiplied pixels made ready for `to`: the compositor draws them as
// they are, SDL's texture is made from their straight colour.
Tex upload(const Target& to, std::shared_ptr<const PmImage> img) {
    if (to.canvas) return Tex{nullptr, img, img->w, img->h};
    SDL_Surface* s = straightSurface(*img);
    Tex t = upload(to, s);
    if (s) SDL_FreeSurface(s);
    return t;
}

// The premultiplied pixels of a surface made for one picture, which then goes.
std::shared_ptr<const PmImage> pixelsOf(SDL_Surface* made) {
    auto img = premultiply(made);
    if (made) SDL_FreeSurface(made);
    return img;
}

std::string baseName(const std::string& file) {
    const auto slash = file.find_last_of('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

constexpr float kLabelSize = 6;        // points: small beside every text of a screen
constexpr float kLabelInset = 1;       // points from the box's edges, inside its outline
constexpr float kLabelPad = 1;         // points of tab left and right of the name
constexpr Uint8 kSeeThroughFill = 72;  // the opacity of a see-through box's fill

// A flat colour from the file name in an outline, solid or see-through, and
// the name in its tab: dark letters on a light tab, unlike the game's texts.
SDL_Surface* placeholderSurface(const std::string& file, int pw, int ph, float scale, bool solid, LabelCorner corner) {
    pw = std::clamp(pw, 1, 4096);
    ph = std::clamp(ph, 1, 4096);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    const Uint32 h = hashName(file);
    const Uint8 cr = 60 + (h & 0x7f), cg = 60 + ((h >> 8) & 0x7f), cb = 60 + ((h >> 16) & 0x7f);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, cr, cg, cb, solid ? 255 : kSeeThroughFill));
    // A see-through box keeps its full colour for its outline, so its edges still show.
    const Uint32 border = solid ? SDL_MapRGBA(s->format, cr / 2, cg / 2, cb / 2, 255) : SDL_MapRGBA(s->format, cr, cg, cb, 255);
    const int bw = std::max(1, static_cast<int>(scale));
    SDL_Rect edges[4] = {{0, 0, pw, bw}, {0, ph - bw, pw, bw}, {0, 0, bw, ph}, {pw - bw, 0, bw, ph}};
    for (auto& e : edges) SDL_FillRect(s, &e, border);
    const ClipRect at = placeholderTab(file, static_cast<float>(pw) / scale, static_cast<float>(ph) / scale, corner);
    const auto px = [scale](float points) { return static_cast<int>(std::lround(points * scale)); };
    SDL_Rect tab{px(at.x0), px(at.y0), px(at.x1) - px(at.x0), px(at.y1) - px(at.y0)};
    if (tab.w <= 0 || tab.h <= 0) return s;
    SDL_FillRect(s, &tab, SDL_MapRGBA(s->format, (cr + 255) / 2, (cg + 255) / 2, (cb + 255) / 2, 255));
    if (TTF_Font* f = FontLibrary::instance().font(px(kLabelSize))) {
        if (SDL_Surface* t = TTF_RenderUTF8_Blended(f, baseName(file).c_str(), SDL_Color{24, 24, 24, 255})) {
            SDL_SetClipRect(s, &tab);
            SDL_Rect dst{tab.x + px(kLabelPad), tab.y + (tab.h - t->h) / 2, t->w, t->h};
            SDL_BlitSurface(t, nullptr, s, &dst);
            SDL_SetClipRect(s, nullptr);
            SDL_FreeSurface(t);
        }
    }
    return s;
}

Tex makePlaceholder(const Target& to, const std::string& file, int pw, int ph, float scale, LabelCorner corner) {
    SDL_Surface* s = placeholderSurface(file, pw, ph, scale, placeholderIsSolid(file), corner);
    Tex out = upload(to, s);
    SDL_FreeSurface(s);
    return out;
}

// A text box's lines, broken as its layout measures them, one under the
// other at the box's line spacing; a single line as it is. The glyphs are
// white; where lines that are set close overlap, the stronger coverage wins.
SDL_Surface* renderText(const Node& n, TTF_Font* f, float pxPerPoint) {
    if (!n.wrapped) return TTF_RenderUTF8_Blended(f, n.text.c_str(), SDL_Color{255, 255, 255, 255});
    const auto lines = measuredLines(n.text, n.fontSize, n.w);
    if (lines.empty()) return nullptr;
    const int skip = lineSkipPx(f, n.lineSpacing, pxPerPoint);
    std::vector<SDL_Surface*> rendered;
    int width = 1;
    for (const TextLine& l : lines) {
        SDL_Surface* s = l.end > l.begin ? TTF_RenderUTF8_Blended(f, n.text.substr(l.begin, l.end - l.begin).c_str(),
                                                                  SDL_Color{255, 255, 255, 255})
                                         : nullptr;
        if (s) width = std::max(width, s->w);
        rendered.push_back(s);
    }
    const int height = std::max(1, blockHeightPx(f, static_cast<int>(lines.size()), skip));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out) {
        SDL_FillRect(out, nullptr, 0x00FFFFFFu);
        for (std::size_t i = 0; i < rendered.size(); ++i) {
            SDL_Surface* s = rendered[i];
            if (!s) continue;
            SDL_Surface* c = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            if (!c) continue;
            const int top = static_cast<int>(i) * skip;
            for (int y = 0; y < c->h && top + y < out->h; ++y) {
                const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(c->pixels) + y * c->pitch);
                auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + (top + y) * out->pitch);
                for (int x = 0; x < c->w && x < out->w; ++x)
                    if ((src[x] >> 24) > (dst[x] >> 24)) dst[x] = (src[x] & 0xFF000000u) | 0x00FFFFFFu;
            }
            if (c != s) SDL_FreeSurface(c);
        }
    }
    for (SDL_Surface* s : rendered)
        if (s) SDL_FreeSurface(s);
    return out;
}

class StagePainter final : public Painter {
public:
    StagePainter(const Target& to, const Viewport& vp, const std::vector<ClipRect>& texts)
        : to_(to), r_(to.renderer), vp_(vp), cache_(caches()[to.owner]), texts_(&texts) {}

    // What `cache` keeps under `key`, made by `make` when it keeps nothing;
    // null when there is nothing to draw (a missing file stays remembered).
    template <class Make>
    static Tex* kept(ImageCache<Tex>& cache, const std::string& key, Make&& make) {
        Tex* t = cache.find(key);
        if (!t) {
            Tex made = make();
            const std::size_t bytes = texBytes(made);
            t = &cache.keep(key, std::move(made), bytes);
        }
        return t->ready() ? t : nullptr;
    }

    // The pixels a picture of `w` x `h` points needs to look sharp on this
    // output drawn through `world`, and never fewer than unscaled: one that
    // pops in from nothing is not decoded again at every size it passes.
    PictureLimit drawnPixels(float w, float h, const Affine& world) const {
        const auto pixels = [&](float points, float scale) {
            const float px = std::fabs(points) * std::max(scale, 1.0f) * vp_.scale;
            if (!(px > 1)) return 1;  // nothing, or not a number
            if (!(px < static_cast<float>(kMaxPictureSide))) return kMaxPictureSide;
            return static_cast<int>(std::ceil(px - 1e-3f));
        };
        return {pixels(w, world.scaleX()), pixels(h, world.scaleY())};
    }

    // The picture of an art file that `cache` keeps, with pixels enough for
    // `need`; made by `make(limit)` when none is kept or the one kept is
    // smaller than drawn now. It is then made at least twice as large, so a
    // picture growing on screen is decoded again only a few times.
    template <class Make>
    Tex* sizedArt(ImageCache<Tex>& cache, const std::string& file, PictureLimit need, Make&& make) {
        Tex* t = cache.find(file);
        if (t && t->covers(need)) return t->ready() ? t : nullptr;
        PictureLimit limit = need;
        if (t) {
            limit.w = need.w > t->w ? std::max(need.w, 2 * t->w) : t->w;
            limit.h = need.h > t->h ? std::max(need.h, 2 * t->h) : t->h;
            if (t->pm) cache_.outgrown.push_back(t->pm);
        }
        Tex made = make(limit);
        const std::size_t bytes = texBytes(made);
        t = &cache.keep(file, std::move(made), bytes);
        return t->ready() ? t : nullptr;
    }

    // The texture for an image file drawn at `need` pixels, or null when the
    // file is missing. Art with more pixels than drawn is kept at the size
    // drawn; the decoded picture goes as soon as the texture is made from it.
    Tex* imageTexture(const std::string& file, PictureLimit need) {
        return sizedArt(cache_.images, file, need, [&](PictureLimit limit) {
            PictureHeader size;
            Tex t = upload(to_, decodePicture(file, limit, &size).get());
            t.fileW = size.w;
            t.fileH = size.h;
            return t;
        });
    }

    // The art's premultiplied pixels, that masked pictures are made from:
    // the compositor's own picture of it; for SDL's renderers, pixels kept
    // for masking alone.
    std::shared_ptr<const PmImage> artPixels(const std::string& file, PictureLimit need) {
        if (to_.canvas) {
            const Tex* t = imageTexture(file, need);
            return t ? t->pm : nullptr;
        }
        const Tex* t = sizedArt(cache_.maskSources, file, need, [&](PictureLimit limit) {
            PictureHeader size;
            const DecodedPicture s = decodePicture(file, limit, &size);
            return s ? Tex{nullptr, premultiply(s.get()), s->w, s->h, size.w, size.h} : Tex{};
        });
        return t ? t->pm : nullptr;
    }

    Tex* placeholder(const std::string& file, float w, float h, LabelCorner corner) {
        const int pw = static_cast<int>(std::lround(w * vp_.scale)), ph = static_cast<int>(std::lround(h * vp_.scale));
        return kept(cache_.placeholders, placeholderKey(file, pw, ph, corner),
                    [&] { return makePlaceholder(to_, file, pw, ph, vp_.scale, corner); });
    }

    // Where the name goes on the box of missing art over (x0, y0)-(x1, y1) of its own space.
    LabelCorner cornerFor(const std::string& file, float x0, float y0, float x1, float y1, const Affine& world) const {
        return placeholderCorner(file, {x0, y0, x1, y1}, world, *texts_);
    }

    Tex* textTexture(const Node& n) {
        const int px = static_cast<int>(std::lround(n.fontSize * vp_.scale));
        const unsigned col = (static_cast<unsigned>(n.color.r * 255) << 16) | (static_cast<unsigned>(n.color.g * 255) << 8) |
                             static_cast<unsigned>(n.color.b * 255);
        const int wrapPx = n.wrapped ? static_cast<int>(n.w * vp_.scale) : 0;
        const int skipPx = n.wrapped ? static_cast<int>(std::lround(n.lineSpacing * vp_.scale)) : 0;
        auto key = std::make_tuple(n.text, px, col, n.wrapped, wrapPx, skipPx);
        auto it = cache_.texts.find(key);
        if (it == cache_.texts.end()) {
            Tex t;
            TTF_Font* f = FontLibrary::instance().font(px);
            if (f && !n.text.empty()) {
                if (SDL_Surface* s = renderText(n, f, vp_.scale)) {
                    t = upload(to_, s);
                    SDL_FreeSurface(s);
                }
            }
            // A text that changes every frame must not grow the cache without end.
            if (cache_.texts.size() > 2000) {
                for (auto& [k, old] : cache_.texts)
                    if (old.tex) SDL_DestroyTexture(old.tex);
                cache_.texts.clear();
            }
            it = cache_.texts.emplace(key, t).first;
        }
        return it->second.ready() ? &it->second : nullptr;
    }

    void setClip(const ClipRect& c) {
        SDL_Rect r{static_cast<int>(std::floor(vp_.offX + c.x0 * vp_.scale)), static_cast<int>(std::floor(vp_.offY + c.y0 * vp_.scale)), 0, 0};
        r.w = std::max(0, static_cast<int>(std::ceil(vp_.offX + c.x1 * vp_.scale)) - r.x);
        r.h = std::max(0, static_cast<int>(std::ceil(vp_.offY + c.y1 * vp_.scale)) - r.y);
        if (to_.canvas)
            to_.canvas->setClip({r.x, r.y, r.x + r.w, r.y + r.h});
        else
            SDL_RenderSetClipRect(r_, &r);
    }
    void clearClip() {
        if (to_.canvas)
            to_.canvas->clearClip();
        else
            SDL_RenderSetClipRect(r_, nullptr);
    }

    // The compositor's form of quad(): straight copies where SDL would copy
    // straight, everything else through the whole transform.
    void composeQuad(const PmImage& img, float x0, float y0, float x1, float y1, const Affine& world, Modulate m, bool additive,
                     bool straight, const SDL_FRect& dst) {
        if (straight) {
            to_.canvas->drawStraight(img, dst.x, dst.y, dst.w, dst.h, m, additive);
            return;
        }
        const Affine toLocal{(x1 - x0) / static_cast<float>(img.w), 0, 0, (y1 - y0) / static_cast<float>(img.h), x0, y0};
        const Affine toScreen{vp_.scale, 0, 0, vp_.scale, vp_.offX, vp_.offY};
        to_.canvas->drawTransformed(img, toLocal.then(world).then(toScreen), m, additive);
    }

    // Draws `tex` over the local rectangle (x0, y0)-(x1, y1) transformed by `world`.
    void quad(const Tex& t, float x0, float y0, float x1, float y1, const Affine& world, float alpha, bool additive,
              Color tint) {
        const Uint8 a = static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
        if (a == 0) return;
        SDL_Texture* tex = t.tex;
        if (t.pm) {
            const float sx = world.scaleX(), sy = world.scaleY();
            float cx, cy;
            world.apply((x0 + x1) / 2, (y0 + y1) / 2, cx, cy);
            const float w = (x1 - x0) * sx * vp_.scale, h = (y1 - y0) * sy * vp_.scale;
            const SDL_FRect dst{vp_.offX + cx * vp_.scale - w / 2, vp_.offY + cy * vp_.scale - h / 2, w, h};
            const bool straight = std::fabs(world.b) < 1e-6f && std::fabs(world.c) < 1e-6f && world.a > 0 && world.d > 0;
            composeQuad(*t.pm, x0, y0, x1, y1, world, Modulate::of(alpha, tint.r, tint.g, tint.b), additive, straight, dst);
            return;
        }
        SDL_SetTextureAlphaMod(tex, a);
        SDL_SetTextureColorMod(tex, static_cast<Uint8>(tint.r * 255), static_cast<Uint8>(tint.g * 255), static_cast<Uint8>(tint.b * 255));
        float cx, cy;
        world.apply((x0 + x1) / 2, (y0 + y1) / 2, cx, cy);
        const float sx = world.scaleX(), sy = world.scaleY();
        const float w = (x1 - x0) * sx * vp_.scale, h = (y1 - y0) * sy * vp_.scale;
        const float px = vp_.offX + cx * vp_.scale, py = vp_.offY + cy * vp_.scale;
        SDL_FRect dst{px - w / 2, py - h / 2, w, h};
        const float det = world.a * world.d - world.b * world.c;
        int flip = SDL_FLIP_NONE;
        if (det < 0) flip |= SDL_FLIP_HORIZONTAL;
        const double angle = world.rotationDeg();
        const bool straight = std::fabs(angle) < 0.01;
        // Art without an alpha channel needs no blending unless it fades or
        // turns: the software renderer blends many times slower than it copies.
        Uint32 format = 0;
        SDL_QueryTexture(tex, &format, nullptr, nullptr, nullptr);
        const bool opaque = !SDL_ISPIXELFORMAT_ALPHA(format) && a == 255 && straight;
        SDL_SetTextureBlendMode(tex, additive ? SDL_BLENDMODE_ADD : opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (straight && flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(r_, tex, nullptr, &dst);
        else
            SDL_RenderCopyExF(r_, tex, nullptr, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    }

    void fillRect(float x0, float y0, float x1, float y1, const Affine& world, float alpha, Color c) {
        const Uint8 a = static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
        if (a == 0) return;
        const SDL_Color col{static_cast<Uint8>(c.r * 255), static_cast<Uint8>(c.g * 255), static_cast<Uint8>(c.b * 255), a};
        const bool straight = std::fabs(world.b) < 1e-6f && std::fabs(world.c) < 1e-6f;
        float ax0, ay0, ax1, ay1;
        world.apply(x0, y0, ax0, ay0);
        world.apply(x1, y1, ax1, ay1);
        const SDL_FRect r{vp_.offX + std::min(ax0, ax1) * vp_.scale, vp_.offY + std::min(ay0, ay1) * vp_.scale,
                          std::fabs(ax1 - ax0) * vp_.scale, std::fabs(ay1 - ay0) * vp_.scale};
        if (to_.canvas) {
            // A rectangle is one white pixel stretched over it and tinted.
            static const PmImage white{1, 1, {0xffffffffu}, 0};
            composeQuad(white, x0, y0, x1, y1, world, Modulate::of(alpha, c.r, c.g, c.b), false, straight, r);
            return;
        }
        if (straight) {
            SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
            SDL_RenderFillRectF(r_, &r);
            return;
        }
        SDL_Vertex v[4];
        const float px[4] = {x0, x1, x1, x0}, py[4] = {y0, y0, y1, y1};
        for (int i = 0; i < 4; ++i) {
            float ox, oy;
            world.apply(px[i], py[i], ox, oy);
            v[i].position = {vp_.offX + ox * vp_.scale, vp_.offY + oy * vp_.scale};
            v[i].color = col;
            v[i].tex_coord = {0, 0};
        }
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(r_, nullptr, v, 4, idx, 6);
    }

    void image(const std::string& file, float w, float h, const Affine& world, float alpha, bool additive, Color tint,
               float pivotX, float pivotY) override {
        const float x0 = -pivotX, y0 = -pivotY;
        if (Tex* t = imageTexture(file, drawnPixels(w, h, world)))
            quad(*t, x0, y0, x0 + w, y0 + h, world, alpha, additive, tint);
        else if (Tex* p = placeholder(file, w, h, cornerFor(file, x0, y0, x0 + w, y0 + h, world)))
            quad(*p, x0, y0, x0 + w, y0 + h, world, alpha, additive, tint);
    }

    // The screen rectangle a mask covers. Its picture is masked pixel by
    // pixel; particles inside it are only cut to this rectangle.
    static ClipRect maskBounds(const Node::Mask& m, const Affine& parentWorld) {
        return screenBounds(parentWorld, {m.x - m.w / 2, m.y - m.h / 2, m.x + m.w / 2, m.y + m.h / 2});
    }

    // The picture of `n` over `rect` of its own space with the masks above it
    // applied, made from `makeSource` (premultiplied pixels) only when its key changed.
    template <class MakeSource>
    Tex* maskedTexture(const Node& n, const Affine& world, MaskedKey key, MakeSource&& makeSource) {
        key.levels = levels_;
        for (int i = 0; i < levels_; ++i) {
            key.serial[i] = masks_[i].mask->serial;
            key.toMask[i] = world.then(masks_[i].fromScreen);
        }
        MaskedTex& slot = cache_.masked[&n];
        if (slot.owner.lock().get() == &n && slot.key == key) return slot.tex.ready() ? &slot.tex : nullptr;
        if (slot.tex.tex) SDL_DestroyTexture(slot.tex.tex);
        slot = MaskedTex{n.weak_from_this(), key, {}};
        const std::shared_ptr<const PmImage> source = makeSource();
        if (!source) return nullptr;
        ++gMaskedPicturesMade;
        slot.tex = upload(to_, applyMasks(*source, key.rect, key, masks_.data()));
        return slot.tex.ready() ? &slot.tex : nullptr;
    }

    static MaskedKey keyFor(const Node& n, std::uint64_t source, int pw, int ph, float x0, float y0, float x1, float y1) {
        MaskedKey k;
        k.source = source;
        k.version = n.version;
        k.pw = pw;
        k.ph = ph;
        k.rect[0] = x0;
        k.rect[1] = y0;
        k.rect[2] = x1;
        k.rect[3] = y1;
        return k;
    }

    int screenPixels(float logical) const { return std::clamp(static_cast<int>(std::lround(std::fabs(logical) * vp_.scale)), 1, 4096); }

    void drawImage(const Node& n, const Affine& world, float alpha) {
        const float x0 = -n.ax * n.w, y0 = -n.ay * n.h, x1 = x0 + n.w, y1 = y0 + n.h;
        const PictureLimit need = drawnPixels(n.w, n.h, world);
        if (levels_ == 0) {
            if (Tex* t = imageTexture(n.file, need))
                quad(*t, x0, y0, x1, y1, world, alpha, n.additive, Color{});
            else if (Tex* p = placeholder(n.file, n.w, n.h, cornerFor(n.file, x0, y0, x1, y1, world)))
                quad(*p, x0, y0, x1, y1, world, alpha, n.additive, Color{});
            return;
        }
        Tex* t = nullptr;
        if (std::shared_ptr<const PmImage> art = artPixels(n.file, need)) {
            t = maskedTexture(n, world, keyFor(n, art->serial, art->w, art->h, x0, y0, x1, y1), [&] { return art; });
        } else {
            // Missing art: its labelled placeholder, masked like the picture would be;
            // see-through whatever its kind, as the mask may be missing too.
            const int pw = screenPixels(n.w), ph = screenPixels(n.h);
            const LabelCorner corner = cornerFor(n.file, x0, y0, x1, y1, world);
            MaskedKey key = keyFor(n, 0, pw, ph, x0, y0, x1, y1);
            key.corner = corner;
            t = maskedTexture(n, world, key,
                              [&] { return pixelsOf(placeholderSurface(n.file, pw, ph, vp_.scale, false, corner)); });
        }
        if (t) quad(*t, x0, y0, x1, y1, world, alpha, n.additive, Color{});
    }

    void drawRect(const Node& n, const Affine& world, float alpha) {
        const float x0 = -n.ax * n.w, y0 = -n.ay * n.h, x1 = x0 + n.w, y1 = y0 + n.h;
        if (levels_ == 0) {
            fillRect(x0, y0, x1, y1, world, alpha, n.color);
            return;
        }
        // White, masked, then tinted with the fill when drawn.
        const int pw = screenPixels(n.w), ph = screenPixels(n.h);
        Tex* t = maskedTexture(n, world, keyFor(n, 0, pw, ph, x0, y0, x1, y1), [&] {
            auto white = std::make_shared<PmImage>();
            white->w = pw;
            white->h = ph;
            white->px.assign(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph), 0xffffffffu);
            return std::shared_ptr<const PmImage>(std::move(white));
        });
        if (t) quad(*t, x0, y0, x1, y1, world, alpha, false, n.color);
    }

    void drawText(const Node& n, const Affine& world, float alpha, const ClipRect& c) {
        Tex* t = textTexture(n);
        if (!t) return;
        float x0, y0, x1, y1;
        n.contentRect(x0, y0, x1, y1);
        const float tw = static_cast<float>(t->w) / vp_.scale, th = static_cast<float>(t->h) / vp_.scale;
        // A wrapped text starts at the top left of its box, its lines set at the box's spacing.
        const int px = static_cast<int>(std::lround(n.fontSize * vp_.scale));
        const float dy = n.wrapped ? static_cast<float>(glyphRowOffsetPx(FontLibrary::instance().font(px), n.lineSpacing,
                                                                        vp_.scale)) / vp_.scale
                                   : 0.0f;
        const float bx0 = n.wrapped ? x0 : (x0 + x1 - tw) / 2;
        const float by0 = n.wrapped ? y0 + dy : (y0 + y1 - th) / 2;
        if (levels_ > 0) {
            const int wrapPx = n.wrapped ? static_cast<int>(n.w * vp_.scale) : 0;
            t = maskedTexture(n, world, keyFor(n, 0, px, wrapPx, bx0, by0, bx0 + tw, by0 + th), [&] {
                TTF_Font* f = FontLibrary::instance().font(px);
                return pixelsOf(f ? renderText(n, f, vp_.scale) : nullptr);
            });
            if (!t) return;
        }
        if (n.wrapped) {
            float wx0, wy0, wx1, wy1;
            world.apply(x0, y0, wx0, wy0);
            world.apply(std::max(x1, x0 + tw), y1, wx1, wy1);  // a whole word may overflow
            setClip(c.intersect({std::min(wx0, wx1), std::min(wy0, wy1), std::max(wx0, wx1), std::max(wy0, wy1)}));
            quad(*t, bx0, by0, bx0 + tw, by0 + th, world, alpha, false, n.color);
            setClip(c);
        } else {
            quad(*t, bx0, by0, bx0 + tw, by0 + th, world, alpha, false, n.color);
        }
    }

    void draw(const Node& n, const Affine& parentWorld, float parentAlpha, const ClipRect& clip) {
        if (!n.alive || !n.visible) return;
        const float alpha = parentAlpha * n.alpha;
        if (alpha <= 0) return;
        ClipRect c = clip;
        bool pushed = false;
        if (n.mask) {
            c = c.intersect(maskBounds(*n.mask, parentWorld));
            Affine fromScreen;
            if (c.x1 <= c.x0 || c.y1 <= c.y0 || !parentWorld.invert(fromScreen)) return;
            if (levels_ < kMaxMaskLevels) {
                masks_[static_cast<std::size_t>(levels_++)] = MaskLevel{&*n.mask, fromScreen};
                pushed = true;
            }
            setClip(c);
        }
        const Affine world = n.localTransform().then(parentWorld);
        switch (n.kind) {
            case NodeKind::Group:
                for (const auto& ch : n.children) draw(*ch, world, alpha, c);
                break;
            case NodeKind::Image:
                drawImage(n, world, alpha);
                break;
            case NodeKind::Rect:
                drawRect(n, world, alpha);
                break;
            case NodeKind::Text:
                drawText(n, world, alpha, c);
                break;
            case NodeKind::Custom:
                if (n.customDraw) n.customDraw(*this, parentWorld, parentAlpha * n.alpha);
                break;
        }
        if (pushed) --levels_;
        if (n.mask) setClip(clip);
    }

private:
    Target to_;
    SDL_Renderer* r_;
    Viewport vp_;
    RendererCache& cache_;
    const std::vector<ClipRect>* texts_;  // where the screen's texts lie, that names of missing art keep clear of
    std::array<MaskLevel, kMaxMaskLevels> masks_{};
    int levels_ = 0;
};

}  // namespace

namespace {

void collectTextAreas(const Node& n, const Affine& parentWorld, float parentAlpha, std::vector<ClipRect>& out) {
    if (!n.alive || !n.visible) return;
    const float alpha = parentAlpha * n.alpha;
    if (alpha <= 0) return;
    const Affine world = n.localTransform().then(parentWorld);
    if (n.kind == NodeKind::Text && !n.text.empty()) out.push_back(screenBounds(world, textInk(n)));
    if (n.kind == NodeKind::Group)
        for (const auto& ch : n.children) collectTextAreas(*ch, world, alpha, out);
}

// The name's size at its own size in points, measured once a file.
const TextLayout& labelLayout(const std::string& file) {
    static std::unordered_map<std::string, TextLayout> measured;
    auto it = measured.find(file);
    if (it == measured.end()) it = measured.emplace(file, layOut(baseName(file), kLabelSize, false, 0, 0)).first;
    return it->second;
}

bool meets(const ClipRect& a, const ClipRect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

}  // namespace

void shownTextAreas(const Node& stage, std::vector<ClipRect>& out) {
    out.clear();
    collectTextAreas(stage, Affine{}, 1.0f, out);
}

ClipRect placeholderTab(const std::string& file, float w, float h, LabelCorner corner) {
    if (corner == LabelCorner::none) return {};
    const TextLayout& name = labelLayout(file);
    const float tw = name.width + 2 * kLabelPad, th = name.height;
    const bool left = corner == LabelCorner::bottomLeft || corner == LabelCorner::topLeft;
    const bool bottom = corner == LabelCorner::bottomLeft || corner == LabelCorner::bottomRight;
    ClipRect at;
    at.x0 = left ? kLabelInset : std::max(kLabelInset, w - kLabelInset - tw);
    at.x1 = left ? std::min(kLabelInset + tw, w - kLabelInset) : w - kLabelInset;
    at.y0 = bottom ? std::max(kLabelInset, h - kLabelInset - th) : kLabelInset;
    at.y1 = bottom ? h - kLabelInset : std::min(kLabelInset + th, h - kLabelInset);
    if (at.x1 <= at.x0 || at.y1 <= at.y0) return {};
    return at;
}

LabelCorner placeholderCorner(const std::string& file, const ClipRect& box, const Affine& world,
                              const std::vector<ClipRect>& texts) {
    for (LabelCorner c : {LabelCorner::bottomLeft, LabelCorner::topLeft, LabelCorner::bottomRight, LabelCorner::topRight}) {
        const ClipRect tab = placeholderTab(file, box.x1 - box.x0, box.y1 - box.y0, c);
        if (tab.x1 <= tab.x0) return LabelCorner::none;
        const ClipRect on = screenBounds(world, {box.x0 + tab.x0, box.y0 + tab.y0, box.x0 + tab.x1, box.y0 + tab.y1});
        if (std::none_of(texts.begin(), texts.end(), [&](const ClipRect& t) { return meets(on, t); })) return c;
    }
    return LabelCorner::none;
}

bool placeholderIsSolid(const std::string& file) {
    const auto dot = file.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = file.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "jpg" || ext == "jpeg";
}

namespace {

void drawStage(const Target& to, Runtime& rt, const Viewport& vp) {
    RendererCache& cache = caches()[to.owner];
    cache.sweepMasked();
    shownTextAreas(*rt.stage, cache.textAreas);
    StagePainter painter(to, vp, cache.textAreas);
    // Everything outside the logical screen is letterbox.
    const ClipRect screen{0, 0, kScreenWidth, kScreenHeight};
    painter.setClip(screen);
    painter.draw(*rt.stage, Affine{}, 1.0f, screen);
    painter.clearClip();
}

}  // namespace

void renderFrame(SDL_Renderer* renderer, Runtime& rt, const Viewport& vp) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderClear(renderer);
    ++gFramesRendered;
    caches()[renderer].nextFrame();
    drawStage(Target{renderer, nullptr, renderer}, rt, vp);
}

PixelRect composeFrame(Canvas& canvas, const void* owner, Runtime& rt, const Viewport& vp, bool always) {
    // The pictures are kept under the owner, not the canvas, which a window makes anew when it resizes.
    const Target to{nullptr, &canvas, owner};
    RendererCache& cache = caches()[owner];
    cache.nextFrame();
    const PixelRect whole{0, 0, canvas.width(), canvas.height()};
    canvas.setLimit(whole);
    if (always) {
        // Drawn whole without noting its draws: the next frame is drawn whole too.
        cache.lastPixels = nullptr;
        ++gFramesRendered;
        canvas.fill(0xff000000u);
        drawStage(to, rt, vp);
        return whole;
    }
    cache.thisFrame.clear();
    canvas.beginRecording(&cache.thisFrame);
    drawStage(to, rt, vp);
    canvas.endRecording();
    ++gFramesRendered;
    const bool sameCanvas = cache.lastPixels == canvas.row(0) && cache.lastW == canvas.width() && cache.lastH == canvas.height();
    const PixelRect changed = !sameCanvas ? whole : changedArea(cache.lastFrame, cache.thisFrame).intersect(whole);
    std::swap(cache.lastFrame, cache.thisFrame);
    cache.lastPixels = canvas.row(0);
    cache.lastW = canvas.width();
    cache.lastH = canvas.height();
    if (changed.empty()) return changed;
    // Only the changed pixels are drawn again, from the black beneath everything up.
    canvas.setLimit(changed);
    canvas.fill(0xff000000u);
    drawStage(to, rt, vp);
    canvas.setLimit(whole);
    return changed;
}

void dropRendererCache(const void* owner) { caches().erase(owner); }

void keepRendererArtOf(const std::unordered_set<std::string>& shown) {
    for (auto& [r, cache] : caches()) {
        cache.images.keepOnly([&](const std::string& file) { return shown.contains(file); });
        cache.placeholders.keepOnly(
            [&](const std::string& key) { return shown.contains(key.substr(0, key.rfind('\n'))); });
        cache.maskSources.keepOnly([&](const std::string& file) { return shown.contains(file); });
    }
}

std::size_t rendererArtBytes() {
    std::size_t bytes = 0;
    for (auto& [r, cache] : caches())
        bytes += cache.images.bytes() + cache.placeholders.bytes() + cache.maskSources.bytes();
    return bytes;
}

std::size_t rendererArtHeld() {
    std::size_t n = 0;
    for (auto& [r, cache] : caches()) n += cache.images.size() + cache.placeholders.size() + cache.maskSources.size();
    return n;
}

long long maskedPicturesMade() { return gMaskedPicturesMade; }
long long framesRendered() { return gFramesRendered; }

}  // namespace engine::detail
