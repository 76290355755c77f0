// The title screen as a careful SDL user would write it without the engine:
// the default renderer, every picture a texture in the window's own pixel
// format, drawn once a display frame and paced with SDL_Delay as the game is.
// The baseline the game's start-up and idle cost are set against.
//   rawsdl_title [--frames N]   quit after N frames (default: on closing)

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A picture of w x h in the window's format, made as loaded art would be:
// decoded (here: drawn) into a surface, converted once, uploaded once.
SDL_Texture* picture(SDL_Renderer* r, Uint32 format, int w, int h, Uint8 shade, bool alpha) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            const Uint32 a = alpha && (x < 4 || y < 4 || x >= w - 4 || y >= h - 4) ? 0x80 : 0xff;
            row[x] = (a << 24) | (static_cast<Uint32>(shade) << 16) | (static_cast<Uint32>(y * 255 / h) << 8) |
                     static_cast<Uint32>(x * 255 / w);
        }
    }
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, alpha ? static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888) : format, 0);
    SDL_FreeSurface(s);
    if (!c) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, c);
    SDL_FreeSurface(c);
    if (t) SDL_SetTextureBlendMode(t, alpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    long long frames = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::atoll(argv[i + 1]);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "rawsdl_title: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("raw SDL title", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 960, 640,
                                          SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "rawsdl_title: %s\n", SDL_GetError());
        return 1;
    }
    const Uint32 format = SDL_GetWindowPixelFormat(window);
    // A backdrop, the logo and four buttons, as the title shows them.
    struct Drawn {
        SDL_Texture* tex;
        SDL_Rect dst;
    };
    std::vector<Drawn> title = {{picture(renderer, format, 960, 640, 40, false), {0, 0, 960, 640}},
                                {picture(renderer, format, 600, 160, 200, true), {180, 60, 600, 160}}};
    for (int i = 0; i < 4; ++i)
        title.push_back({picture(renderer, format, 300, 70, static_cast<Uint8>(100 + 30 * i), true), {330, 280 + 80 * i, 300, 70}});

    const double period = 1000.0 / 60.0;
    const Uint64 start = SDL_GetPerformanceCounter();
    const double perMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    long long drawn = 0;
    for (bool running = true; running;) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) running = false;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Drawn& d : title) SDL_RenderCopy(renderer, d.tex, nullptr, &d.dst);
        SDL_RenderPresent(renderer);
        if (frames > 0 && ++drawn >= frames) break;
        const double now = static_cast<double>(SDL_GetPerformanceCounter() - start) / perMs;
        const double next = (static_cast<double>(static_cast<long long>(now / period)) + 1) * period;
        SDL_Delay(static_cast<Uint32>(next - now));
    }
    for (const Drawn& d : title) SDL_DestroyTexture(d.tex);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
