#pragma once
// The maintained alternative to the engine's compositor, measured beside it:
// pixman drawing the very frame the compositor draws, from the compositor's
// own log of that frame.

#include <SDL.h>

#include <memory>

#include "runtime.h"

namespace bench {

class PixmanScreen {
public:
    PixmanScreen(int w = 960, int h = 640);
    ~PixmanScreen();
    PixmanScreen(const PixmanScreen&) = delete;
    PixmanScreen& operator=(const PixmanScreen&) = delete;

    SDL_Surface* surface() const;
    // The stage as it stands walked by the compositor, noting every fill and
    // draw it would make, drawing none.
    void record(engine::detail::Runtime& rt);
    // The noted frame drawn again by pixman alone, over the whole surface.
    void replay();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bench
