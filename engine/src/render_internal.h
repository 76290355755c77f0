#pragma once
// Fonts and textures shared by the renderer and the text measuring.

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>

namespace engine::detail {

struct FontLibrary {
    static FontLibrary& instance();
    TTF_Font* font(int pixelSize);  // null when there is no font
    bool available() const { return !file_.empty(); }

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

private:
    FontLibrary();
    ~FontLibrary();
    std::string file_;
    int index_ = 0;
    std::map<int, TTF_Font*> fonts_;
};

// The width a wrapped text breaks its lines at: its box's, except that a
// single short word wider than the box stays whole and overflows rather than
// breaking between its letters.
int wrapLengthPx(TTF_Font* font, const std::string& text, int boxPx);

// How many masked pictures the renderer has made so far: one per masked
// object, and again only when it changes or moves under its mask.
long long maskedPicturesMade();

}  // namespace engine::detail
