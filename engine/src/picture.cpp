// Reading art, once per file.

#include "picture_internal.h"

#include <SDL_image.h>

#include <filesystem>
#include <unordered_map>

#include "engine/app.h"
#include "runtime.h"

namespace engine::detail {

namespace {

SDL_Surface* decode(const std::string& file, const std::filesystem::path& path) {
    SDL_Surface* s = IMG_Load(path.string().c_str());
    if (!s) log("image: cannot read " + file + ": " + IMG_GetError());
    return s;
}

// Shared by every renderer and the touch shapes of masks; a file that cannot
// be read is remembered as such.
struct PictureCache {
    std::unordered_map<std::string, SDL_Surface*> surfaces;  // by path
    ~PictureCache() {
        for (auto& [k, s] : surfaces)
            if (s) SDL_FreeSurface(s);
    }
};

}  // namespace

SDL_Surface* picture(const std::string& file) {
    static PictureCache cache;
    if (file.empty()) return nullptr;
    const auto path = assetPath(file);
    if (path.empty()) return nullptr;
    const std::string key = path.string();
    auto it = cache.surfaces.find(key);
    if (it != cache.surfaces.end()) return it->second;
    std::error_code ec;
    // Only a plain file: a pipe or a device in its place would block the read.
    SDL_Surface* s = std::filesystem::is_regular_file(path, ec) ? decode(file, path) : nullptr;
    cache.surfaces.emplace(key, s);
    return s;
}

}  // namespace engine::detail
