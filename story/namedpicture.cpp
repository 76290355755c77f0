/*
 * Places a picture and registers it under its file's bare name.
 */
#include "story/namedpicture.h"

#include <utility>

namespace game {

engine::Object namedPicture(engine::Object view, std::string file, kit::Area area) {
    // Without a slash, npos + 1 wraps to 0.
    const std::size_t slash = file.rfind('/') + 1;
    std::string name = file.substr(slash, file.rfind('.') - slash);
    engine::Object p = kit::picture(view, std::move(file), area);
    engine::nameObject(std::move(name), p);
    return p;
}

}  // namespace game
