#pragma once
// A picture made smaller as its rows arrive, each pixel of the result the
// average of the source pixels it covers (weighted by how much of each it
// covers, their colour by their opacity): a picture far larger than it is
// drawn keeps its look, lines and fine patterns included, and neither the
// source nor more than two rows of sums are ever held.

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine::detail {

class Shrinker {
public:
    // How a source row's bytes lie: R, G, B; R, G, B, A; or one palette index.
    enum class Layout { Rgb, Rgba, Indexed };

    // From `sw` x `sh` source pixels to `dw` x `dh` (each no larger than the
    // source's); `alpha` when the source has see-through pixels. Null
    // surface() when SDL cannot make the result.
    Shrinker(int sw, int sh, int dw, int dh, bool alpha);
    ~Shrinker();
    Shrinker(const Shrinker&) = delete;
    Shrinker& operator=(const Shrinker&) = delete;

    // The colours of an indexed source, and the index drawn clear (or -1).
    void setPalette(const SDL_Color* colours, int count, int clearIndex);
    // The next source row, top first.
    void addRow(const std::uint8_t* row, Layout layout);
    // Every row added: the smaller picture (ARGB8888, or RGB888 without
    // alpha), now the caller's to free.
    SDL_Surface* finish();

    struct Tap {
        int to = 0;       // the first result pixel this source pixel falls in
        float share = 1;  // of it in that one; the rest falls in the next
    };
    struct Pixel {
        float r = 0, g = 0, b = 0, a = 0;  // premultiplied, 0 to 255
    };

private:
    static std::vector<Tap> taps(int from, int to);
    void emit(int row);

    int sw_, sh_, dw_, dh_;
    bool alpha_;
    SDL_Surface* out_ = nullptr;
    std::vector<Tap> columns_, rows_;
    Pixel palette_[256] = {};
    int next_ = 0;     // the next source row
    int current_ = 0;  // the result row sums[0] holds
    // Premultiplied sums (R, G, B, A per result pixel) of one source row
    // across, and of the result rows `current_` and the one below.
    std::vector<float> across_;
    std::vector<double> sums_[2];
};

}  // namespace engine::detail
