// Reading art and sound files: bounded, from plain files only, one line each.

#include "assetfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "runtime.h"

namespace engine::detail {

namespace {

// The files already reported in this run.
struct ReportedAssets {
    explicit ReportedAssets(Runtime&) {}
    std::set<std::string, std::less<>> files;
};

// Owns the descriptor, so each early return in readAssetFile closes it; copying is deleted because
// two owners would close the same number twice.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Rounds down to whole megabytes: 20,000,000 bytes gives "19 MB".
std::string megabytes(std::size_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MB"; }

}  // namespace

// The key is the file, not the line: once a file has been reported, a different complaint about it
// is dropped too. Without a Runtime there is nowhere to remember files, so each call logs.
void reportAssetOnce(const std::string& file, const std::string& line) {
    if (Runtime* rt = Runtime::maybe()) {
        auto& reported = rt->subsystem<ReportedAssets>().files;
        if (!reported.insert(file).second) return;
    }
    log(line);
}

std::optional<std::vector<unsigned char>> readAssetFile(const std::string& file, const std::filesystem::path& path,
                                                        std::size_t maxBytes, const char* what,
                                                        const char* fallback) {
    const auto refuse = [&](const std::string& why) {
        reportAssetOnce(file, std::string(what) + ": " + file + " " + why + "; " + fallback);
        return std::nullopt;
    };
    // Non-blocking, so a pipe in the file's place cannot hold the open.
    const Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        // A symlink whose target is gone also ends here, without a line.
        if (errno == ENOENT) return std::nullopt;
        return refuse(std::string("cannot be read (") + std::strerror(errno) + ")");
    }
    struct stat st {};
    // Asks the open descriptor rather than the path, so the type and size checked belong to the
    // very file read below, even if the path is replaced meanwhile.
    if (::fstat(fd.get(), &st) != 0) return refuse(std::string("cannot be read (") + std::strerror(errno) + ")");
    if (!S_ISREG(st.st_mode)) return refuse("is not a plain file");
    if (st.st_size <= 0) return refuse("is empty");
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        return refuse("is " + megabytes(static_cast<std::size_t>(st.st_size)) + ", beyond the " + megabytes(maxBytes) +
                      " an asset may have");
    // The size is fixed here, so a file that grows during the read still cannot exceed maxBytes.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        // One read may return less than asked; the next continues at got.
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse(std::string("cannot be read (") + std::strerror(errno) + ")");
        if (n == 0) break;  // cut short while we read: what was there is all there is
        got += static_cast<std::size_t>(n);
    }
    // Drops the unread zero tail: 1000 bytes expected and 600 read leaves 600.
    bytes.resize(got);
    if (bytes.empty()) return refuse("is empty");
    return bytes;
}

}  // namespace engine::detail
