#include "writeall.h"

#include <cerrno>

#include <unistd.h>

namespace engine::detail {

bool writeAll(int fd, const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, at, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;  // no progress and no error: give up rather than spin
            return false;
        }
        at += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace engine::detail
