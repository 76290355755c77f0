// Drawing the stage: images (or labelled placeholders for missing art),
// rectangles, texts and custom nodes, into a letterboxed 480 x 320 screen.

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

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

struct Tex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    int offsetY = 0;  // a text box's lines: how far below the box's top they start (px)
};

// Decoded art, shared by every renderer; a missing file is remembered as such.
struct SurfaceCache {
    std::unordered_map<std::string, SDL_Surface*> surfaces;
    ~SurfaceCache() {
        for (auto& [k, s] : surfaces)
            if (s) SDL_FreeSurface(s);
    }
    SDL_Surface* get(const std::string& file) {
        auto it = surfaces.find(file);
        if (it != surfaces.end()) return it->second;
        SDL_Surface* s = nullptr;
        const auto path = assetPath(file);
        std::error_code ec;
        if (!file.empty() && std::filesystem::is_regular_file(path, ec)) {
            s = IMG_Load(path.string().c_str());
            if (!s) log("image: cannot read " + file + ": " + IMG_GetError());
        }
        surfaces[file] = s;
        return s;
    }
};

SurfaceCache& surfaceCache() {
    static SurfaceCache c;
    return c;
}

Uint32 hashName(const std::string& s) {
    Uint32 h = 2166136261u;
    for (unsigned char ch : s) h = (h ^ ch) * 16777619u;
    return h;
}

struct RendererCache {
    SDL_Renderer* renderer = nullptr;
    std::unordered_map<std::string, Tex> images;  // by file
    std::map<std::tuple<std::string, int, int>, Tex> placeholders;
    std::map<std::tuple<std::string, int, unsigned, bool, int, int>, Tex> texts;  // text, px size, colour, wrapped, wrap px, line skip
    ~RendererCache() { clear(); }
    void clear() {
        for (auto& [k, t] : images)
            if (t.tex) SDL_DestroyTexture(t.tex);
        for (auto& [k, t] : placeholders)
            if (t.tex) SDL_DestroyTexture(t.tex);
        for (auto& [k, t] : texts)
            if (t.tex) SDL_DestroyTexture(t.tex);
        images.clear();
        placeholders.clear();
        texts.clear();
    }
};

std::map<SDL_Renderer*, RendererCache>& caches() {
    static std::map<SDL_Renderer*, RendererCache> c;
    return c;
}

SDL_Texture* textureFromSurface(SDL_Renderer* r, SDL_Surface* s) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// A flat colour from the file name, a thin border and the name in small type.
Tex makePlaceholder(SDL_Renderer* r, const std::string& file, int pw, int ph, float scale) {
    pw = std::clamp(pw, 1, 4096);
    ph = std::clamp(ph, 1, 4096);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return {};
    const Uint32 h = hashName(file);
    const Uint8 cr = 60 + (h & 0x7f), cg = 60 + ((h >> 8) & 0x7f), cb = 60 + ((h >> 16) & 0x7f);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, cr, cg, cb, 255));
    const Uint32 border = SDL_MapRGBA(s->format, cr / 2, cg / 2, cb / 2, 255);
    const int bw = std::max(1, static_cast<int>(scale));
    SDL_Rect edges[4] = {{0, 0, pw, bw}, {0, ph - bw, pw, bw}, {0, 0, bw, ph}, {pw - bw, 0, bw, ph}};
    for (auto& e : edges) SDL_FillRect(s, &e, border);
    if (TTF_Font* f = FontLibrary::instance().font(static_cast<int>(std::lround(7 * scale)))) {
        const std::string label = file.substr(file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/') + 1);
        if (SDL_Surface* t = TTF_RenderUTF8_Blended(f, label.c_str(), SDL_Color{255, 255, 255, 255})) {
            SDL_Rect dst{(pw - t->w) / 2, (ph - t->h) / 2, t->w, t->h};
            SDL_BlitSurface(t, nullptr, s, &dst);
            SDL_FreeSurface(t);
        }
    }
    Tex out{textureFromSurface(r, s), pw, ph};
    SDL_FreeSurface(s);
    return out;
}

class StagePainter final : public Painter {
public:
    StagePainter(SDL_Renderer* r, const Viewport& vp) : r_(r), vp_(vp), cache_(caches()[r]) { cache_.renderer = r; }

    // The texture for an image file, or null when the file is missing.
    Tex* imageTexture(const std::string& file) {
        auto it = cache_.images.find(file);
        if (it == cache_.images.end()) {
            Tex t;
            if (SDL_Surface* s = surfaceCache().get(file)) {
                t.tex = textureFromSurface(r_, s);
                t.w = s->w;
                t.h = s->h;
            }
            it = cache_.images.emplace(file, t).first;
        }
        return it->second.tex ? &it->second : nullptr;
    }

    Tex* placeholder(const std::string& file, float w, float h) {
        const int pw = static_cast<int>(std::lround(w * vp_.scale)), ph = static_cast<int>(std::lround(h * vp_.scale));
        auto key = std::make_tuple(file, pw, ph);
        auto it = cache_.placeholders.find(key);
        if (it == cache_.placeholders.end()) it = cache_.placeholders.emplace(key, makePlaceholder(r_, file, pw, ph, vp_.scale)).first;
        return it->second.tex ? &it->second : nullptr;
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
                SDL_Surface* s = n.wrapped ? renderLines(f, n) : TTF_RenderUTF8_Blended(f, n.text.c_str(), SDL_Color{255, 255, 255, 255});
                if (s) {
                    t.tex = textureFromSurface(r_, s);
                    t.w = s->w;
                    t.h = s->h;
                    if (n.wrapped) t.offsetY = glyphRowOffsetPx(f, n.lineSpacing, vp_.scale);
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
        return it->second.tex ? &it->second : nullptr;
    }

    // A text box's lines, broken as its layout measures them, one under the
    // other at the box's line spacing. The glyphs are white; where lines
    // that are set close overlap, the stronger coverage wins.
    SDL_Surface* renderLines(TTF_Font* f, const Node& n) {
        const auto lines = measuredLines(n.text, n.fontSize, n.w);
        if (lines.empty()) return nullptr;
        const int skip = lineSkipPx(f, n.lineSpacing, vp_.scale);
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

    void setClip(const ClipRect& c) {
        SDL_Rect r{static_cast<int>(std::floor(vp_.offX + c.x0 * vp_.scale)), static_cast<int>(std::floor(vp_.offY + c.y0 * vp_.scale)), 0, 0};
        r.w = std::max(0, static_cast<int>(std::ceil(vp_.offX + c.x1 * vp_.scale)) - r.x);
        r.h = std::max(0, static_cast<int>(std::ceil(vp_.offY + c.y1 * vp_.scale)) - r.y);
        SDL_RenderSetClipRect(r_, &r);
    }
    void clearClip() { SDL_RenderSetClipRect(r_, nullptr); }

    // Draws `tex` over the local rectangle (x0, y0)-(x1, y1) transformed by `world`.
    void quad(SDL_Texture* tex, float x0, float y0, float x1, float y1, const Affine& world, float alpha, bool additive,
              Color tint) {
        const Uint8 a = static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
        if (a == 0) return;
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
        if (std::fabs(world.b) < 1e-6f && std::fabs(world.c) < 1e-6f) {
            float ax0, ay0, ax1, ay1;
            world.apply(x0, y0, ax0, ay0);
            world.apply(x1, y1, ax1, ay1);
            SDL_FRect r{vp_.offX + std::min(ax0, ax1) * vp_.scale, vp_.offY + std::min(ay0, ay1) * vp_.scale,
                        std::fabs(ax1 - ax0) * vp_.scale, std::fabs(ay1 - ay0) * vp_.scale};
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
        if (Tex* t = imageTexture(file))
            quad(t->tex, x0, y0, x0 + w, y0 + h, world, alpha, additive, tint);
        else if (Tex* p = placeholder(file, w, h))
            quad(p->tex, x0, y0, x0 + w, y0 + h, world, alpha, additive, tint);
    }

    // The bright part of a mask image, as a rectangle in the parent's space.
    ClipRect maskRect(const Node::Mask& m, const Affine& parentWorld) {
        float lx0 = m.x - m.w / 2, ly0 = m.y - m.h / 2, lx1 = m.x + m.w / 2, ly1 = m.y + m.h / 2;
        if (!m.scanned) {
            m.scanned = true;
            if (SDL_Surface* s = surfaceCache().get(m.file)) {
                SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
                if (c) {
                    int minx = c->w, miny = c->h, maxx = -1, maxy = -1;
                    SDL_LockSurface(c);
                    for (int y = 0; y < c->h; ++y) {
                        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(c->pixels) + y * c->pitch);
                        for (int x = 0; x < c->w; ++x) {
                            const Uint32 p = row[x];
                            const int lum = (((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3;
                            if (lum > 127) {
                                minx = std::min(minx, x);
                                maxx = std::max(maxx, x);
                                miny = std::min(miny, y);
                                maxy = std::max(maxy, y);
                            }
                        }
                    }
                    SDL_UnlockSurface(c);
                    if (maxx >= 0) m.brightBox = SDL_Rect{minx, miny, maxx - minx + 1, maxy - miny + 1};
                    else m.brightBox = SDL_Rect{0, 0, 0, 0};
                    m.brightBox->x = m.brightBox->x * 1000 / std::max(1, c->w);
                    m.brightBox->y = m.brightBox->y * 1000 / std::max(1, c->h);
                    m.brightBox->w = m.brightBox->w * 1000 / std::max(1, c->w);
                    m.brightBox->h = m.brightBox->h * 1000 / std::max(1, c->h);
                    SDL_FreeSurface(c);
                }
            }
        }
        if (m.brightBox) {
            const float fx = m.w / 1000.0f, fy = m.h / 1000.0f;
            const float bx0 = lx0 + m.brightBox->x * fx, by0 = ly0 + m.brightBox->y * fy;
            lx1 = bx0 + m.brightBox->w * fx;
            ly1 = by0 + m.brightBox->h * fy;
            lx0 = bx0;
            ly0 = by0;
        }
        float ax, ay, bx, by;
        parentWorld.apply(lx0, ly0, ax, ay);
        parentWorld.apply(lx1, ly1, bx, by);
        return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
    }

    void draw(const Node& n, const Affine& parentWorld, float parentAlpha, const ClipRect& clip) {
        if (!n.alive || !n.visible) return;
        const float alpha = parentAlpha * n.alpha;
        if (alpha <= 0) return;
        ClipRect c = clip;
        if (n.mask) {
            c = c.intersect(maskRect(*n.mask, parentWorld));
            if (c.x1 <= c.x0 || c.y1 <= c.y0) return;
            setClip(c);
        }
        const Affine world = n.localTransform().then(parentWorld);
        switch (n.kind) {
            case NodeKind::Group:
                for (const auto& ch : n.children) draw(*ch, world, alpha, c);
                break;
            case NodeKind::Image: {
                const float x0 = -n.ax * n.w, y0 = -n.ay * n.h;
                if (Tex* t = imageTexture(n.file))
                    quad(t->tex, x0, y0, x0 + n.w, y0 + n.h, world, alpha, n.additive, Color{});
                else if (Tex* p = placeholder(n.file, n.w, n.h))
                    quad(p->tex, x0, y0, x0 + n.w, y0 + n.h, world, alpha, n.additive, Color{});
                break;
            }
            case NodeKind::Rect: {
                const float x0 = -n.ax * n.w, y0 = -n.ay * n.h;
                fillRect(x0, y0, x0 + n.w, y0 + n.h, world, alpha, n.color);
                break;
            }
            case NodeKind::Text: {
                if (Tex* t = textTexture(n)) {
                    float x0, y0, x1, y1;
                    n.contentRect(x0, y0, x1, y1);
                    const float tw = static_cast<float>(t->w) / vp_.scale, th = static_cast<float>(t->h) / vp_.scale;
                    // A wrapped text starts at the top left of its box.
                    const float bx0 = n.wrapped ? x0 : (x0 + x1 - tw) / 2;
                    const float by0 = n.wrapped ? y0 + static_cast<float>(t->offsetY) / vp_.scale : (y0 + y1 - th) / 2;
                    if (n.wrapped) {
                        ClipRect box = c;
                        float wx0, wy0, wx1, wy1;
                        world.apply(x0, y0, wx0, wy0);
                        world.apply(std::max(x1, x0 + tw), y1, wx1, wy1);  // a whole word may overflow
                        box = box.intersect({std::min(wx0, wx1), std::min(wy0, wy1), std::max(wx0, wx1), std::max(wy0, wy1)});
                        setClip(box);
                        quad(t->tex, bx0, by0, bx0 + tw, by0 + th, world, alpha, false, n.color);
                        setClip(c);
                    } else {
                        quad(t->tex, bx0, by0, bx0 + tw, by0 + th, world, alpha, false, n.color);
                    }
                }
                break;
            }
            case NodeKind::Custom:
                if (n.customDraw) n.customDraw(*this, parentWorld, parentAlpha * n.alpha);
                break;
        }
        if (n.mask) setClip(clip);
    }

private:
    SDL_Renderer* r_;
    Viewport vp_;
    RendererCache& cache_;
};

}  // namespace

void renderFrame(SDL_Renderer* renderer, Runtime& rt, const Viewport& vp) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderClear(renderer);
    StagePainter painter(renderer, vp);
    // Everything outside the logical screen is letterbox.
    const ClipRect screen{0, 0, kScreenWidth, kScreenHeight};
    painter.setClip(screen);
    painter.draw(*rt.stage, Affine{}, 1.0f, screen);
    painter.clearClip();
}

void dropRendererCache(SDL_Renderer* r) { caches().erase(r); }

}  // namespace engine::detail
