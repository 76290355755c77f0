// Reading art and sound files: whole and bounded, from plain files only. A
// missing file says nothing (no art ships); anything else that cannot be an
// asset is one console line, once, however often it is read.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "art_fixture.h"
#include "engine/testing.h"
#include "../../engine/src/assetfile.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Small enough to write the bounding pair in full: 64 bytes are read, 65 are refused.
constexpr std::size_t kLimit = 64;

// The assertions need a void function and return from this one only, so after a failure here the
// calling case still runs on.
void makeSocket(const fs::path& at) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Strictly less, which leaves room for the terminating zero that strcpy adds.
    ASSERT_LT(at.string().size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, at.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
    ::close(fd);  // the socket file stays
}

// Counts newlines, so an empty console gives 0 and an unterminated line would not be counted.
std::size_t lines(const std::string& console) { return static_cast<std::size_t>(std::count(console.begin(), console.end(), '\n')); }

}  // namespace

// Each case puts something different at the same path, reads it twice and checks the bytes or the
// refusal. A socket's line is about reading and not about its kind, as open() itself fails on a
// socket.
TEST(AssetFiles, OnlyAPlainFileWithinTheLimitIsRead) {
    struct Case {
        const char* name;
        std::function<void(const art::Folder&, const fs::path&)> make;
        const char* line;  // in the console line; nullptr when the file is read, "" when refused in silence
    };
    // Cases that use the path directly, such as the directory and the FIFO, create no parent, so
    // the folder must already hold images/. Root reads a file whatever its mode, so the last case
    // expects success when run as root.
    const Case cases[] = {
        {"a missing file", [](auto&, auto&) {}, ""},
        {"a plain file", [](auto& f, auto&) { f.bytes("images/a.png", "eight by"); }, nullptr},
        {"a file at the limit", [](auto& f, auto&) { f.bytes("images/a.png", std::string(kLimit, 'x')); }, nullptr},
        {"a file over the limit", [](auto& f, auto&) { f.bytes("images/a.png", std::string(kLimit + 1, 'x')); },
         "beyond the"},
        {"an empty file", [](auto& f, auto&) { f.bytes("images/a.png", ""); }, "is empty"},
        {"a directory", [](auto&, auto& p) { fs::create_directory(p); }, "is not a plain file"},
        {"a FIFO", [](auto&, auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "is not a plain file"},
        {"a socket", [](auto&, auto& p) { makeSocket(p); }, "cannot be read"},
        {"a symlink loop",
         [](auto&, auto& p) {
             // The two links name each other, a.png to a.png.b and back, by targets relative to
             // their own folder.
             fs::create_symlink(p.filename().string() + ".b", p);
             fs::create_symlink(p.filename(), p.string() + ".b");
         },
         "cannot be read"},
        {"a symlink to /dev/zero", [](auto&, auto& p) { fs::create_symlink("/dev/zero", p); }, "is not a plain file"},
        {"an unreadable file",
         [](auto& f, auto& p) {
             f.bytes("images/a.png", "eight by");
             fs::permissions(p, fs::perms::none);
         },
         ::geteuid() == 0 ? nullptr : "cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        art::Folder folder;
        const fs::path path = folder.dir() / "images/a.png";
        c.make(folder, path);
        // A fresh engine for each case: the path is the same throughout, and a file already
        // reported in a run would print nothing.
        engine::testing::HeadlessEngine eng(folder.options());
        ::testing::internal::CaptureStderr();
        // The last two arguments frame the console line: "image: images/a.png", the reason, then
        // "; a placeholder shows instead".
        const auto bytes = detail::readAssetFile("images/a.png", path, kLimit, "image", "a placeholder shows instead");
        const std::string first = ::testing::internal::GetCapturedStderr();
        ::testing::internal::CaptureStderr();
        const auto again = detail::readAssetFile("images/a.png", path, kLimit, "image", "a placeholder shows instead");
        const std::string second = ::testing::internal::GetCapturedStderr();
        // A null line means the file was read, so the result is compared with the bytes an
        // ordinary stream finds there.
        if (!c.line) {
            ASSERT_TRUE(bytes);
            std::ifstream in(path, std::ios::binary);
            const std::string content{std::istreambuf_iterator<char>(in), {}};
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), content);
            EXPECT_EQ(first, "");
        } else {
            EXPECT_FALSE(bytes);
            EXPECT_FALSE(again);
            // Tells the two refusals apart: an empty string stands for silence, any other text
            // must be in the single line.
            if (*c.line) {
                EXPECT_EQ(lines(first), 1u) << first;
                EXPECT_NE(first.find("image: images/a.png "), std::string::npos) << first;
                EXPECT_NE(first.find(c.line), std::string::npos) << first;
                EXPECT_NE(first.find("; a placeholder shows instead"), std::string::npos) << first;
            } else {
                EXPECT_EQ(first, "");
            }
        }
        EXPECT_EQ(second, "") << "a file is reported once a run";
        // Takes the error instead of throwing, since a missing file and a symlink loop have no
        // permissions to set.
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, ec);
    }
}

// The name given first decides what counts as a repeat, not the text: the second message about
// a.png differs and is still dropped, while b.png gets its own line.
TEST(AssetFiles, AnyLineAboutABadFileIsSaidOnceARun) {
    {
        engine::testing::HeadlessEngine eng;
        ::testing::internal::CaptureStderr();
        detail::reportAssetOnce("images/a.png", "image: images/a.png is odd");
        detail::reportAssetOnce("images/a.png", "image: images/a.png is odd in another way");
        detail::reportAssetOnce("images/b.png", "image: images/b.png is odd");
        const std::string console = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(console, "image: images/a.png is odd\nimage: images/b.png is odd\n");
    }
    // The first engine ended with the block above, and its record of reported files with it.
    engine::testing::HeadlessEngine eng;
    ::testing::internal::CaptureStderr();
    detail::reportAssetOnce("images/a.png", "image: images/a.png is odd");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "image: images/a.png is odd\n") << "a new run says it again";
}
