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

}  // namespace engine::detail
