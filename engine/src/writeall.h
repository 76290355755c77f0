#pragma once
// Writing a whole buffer to a descriptor, for the saves and the screenshots.

#include <cstddef>

namespace engine::detail {

// Writes all `size` bytes, going on after a signal and after a short write;
// false with errno set when the system refuses (EIO where it wrote nothing
// and gave no reason).
bool writeAll(int fd, const void* data, std::size_t size);

}  // namespace engine::detail
