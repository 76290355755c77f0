// The scene purge of decoded art.

#include "imagecache.h"

#include "render_internal.h"

namespace engine::detail {

namespace {

void collect(const Node& n, std::unordered_set<std::string>& files) {
    if (!n.alive) return;
    if (n.kind == NodeKind::Image && !n.file.empty()) files.insert(n.file);
    if (n.mask && !n.mask->file.empty()) files.insert(n.mask->file);
    for (const auto& child : n.children) collect(*child, files);
}

}  // namespace

std::unordered_set<std::string> shownArt(const Node& root) {
    std::unordered_set<std::string> files;
    collect(root, files);
    return files;
}

void releaseArtNotShown(Runtime& rt) {
    // Headless runs decode nothing, and then the walk is all the cost.
    if (!rt.stage || rendererArtHeld() == 0) return;
    keepRendererArtOf(shownArt(*rt.stage));
}

}  // namespace engine::detail
