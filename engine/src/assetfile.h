#pragma once
// Art and sound files are read whole into memory before any decoder sees
// them, and only from a plain file no larger than an asset can be: a folder,
// pipe, socket or device in a file's place, a symlink loop, or a file of
// hundreds of megabytes is refused without a read that could block or run on.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine::detail {

// The bytes of the asset `file` (a name such as "images/hangar.jpg") at
// `path`, or nullopt when it is missing or refused. A missing file says
// nothing: no art ships, so placeholders and silence are normal. A refused
// file is reported once, as "<what>: <file> ...; <fallback>".
std::optional<std::vector<unsigned char>> readAssetFile(const std::string& file, const std::filesystem::path& path,
                                                        std::size_t maxBytes, const char* what,
                                                        const char* fallback);

// Logs `line` the first time `file` is reported in this run and never again:
// a bad file is one line, however often it is drawn or played.
void reportAssetOnce(const std::string& file, const std::string& line);

}  // namespace engine::detail
