// The headless driver: plays the game from a script of taps, waits and
// expectations on a virtual clock, and stops at the first failed expectation.

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <limits>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app_internal.h"
#include "compositor.h"
#include "writeall.h"
#include "audio_internal.h"
#include "engine/audio.h"
#include "engine/particles.h"
#include "engine/testing.h"
#include "runtime.h"

namespace engine::detail {

namespace {

// Splits a line into words; "double quotes" keep spaces inside one word.
std::vector<std::string> words(const std::string& line) {
    // A word begins at the first character that is not a space. Outside quotes it runs to the next
    // space; in quotes it runs to the closing quote, and "" gives an empty word. So `expect text
    // "a b" # note` gives the three words expect, text and a b.
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        std::string w;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                w += line[i++];
            }
            // Steps over the closing quote. If the line ended without one, the word holds the rest
            // of the line and i goes one past the size, which the loop's test still takes as the
            // end.
            ++i;
        } else {
            // A comment starts only where a word could start, so a # inside a word, as in a#b, or
            // inside quotes is an ordinary character.
            if (line[i] == '#') break;
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) w += line[i++];
        }
        out.push_back(w);
    }
    return out;
}

std::optional<double> number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use, so the end must be the end of the whole
    // word: 12px is refused, as it stops after 12. Infinity and NaN, which strtod accepts, are
    // refused too, and so is 1e999, which overflows to infinity.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Limits of what a script may ask for. A touch may land well off the screen,
// but not so far that its float overflows; one wait or drag covers at most an
// hour of the virtual clock, which the driver plays in well under a minute.
constexpr double kMaxCoordinate = 1e6;
constexpr double kMaxWaitMs = 3600.0 * 1000.0;

// A script is read as it is played, so one that never ends (/dev/zero) must
// stop somewhere; the whole game's walkthrough is some 30 KB of short lines.
constexpr std::size_t kMaxLineBytes = 64 * 1024;
constexpr std::size_t kMaxScriptBytes = 16 * 1024 * 1024;

// Line also covers an empty line and a last line that has no newline; End means that not one byte
// was left. After TooLong the line holds its first kMaxLineBytes bytes and the rest is still
// unread.
enum class LineRead { Line, End, TooLong, Failed };

// One line without its end, bounded by kMaxLineBytes; `total` counts the
// script's bytes so far.
LineRead readLine(std::istream& in, std::string& line, std::size_t& total) {
    line.clear();
    char ch = 0;
    bool any = false;
    while (in.get(ch)) {
        any = true;
        ++total;
        if (ch == '\n') return LineRead::Line;
        // Tested after the newline and before the append, so a line of exactly kMaxLineBytes bytes
        // still passes, and the string never grows beyond that.
        if (line.size() >= kMaxLineBytes) return LineRead::TooLong;
        line += ch;
    }
    // Reaching the end also makes get() fail, but only a real read error sets the bad bit, so the
    // two are told apart here.
    if (in.bad()) return LineRead::Failed;
    // With `any`, a script ending in "wait 5" without a newline still plays that line, while one
    // ending in a newline gives no extra empty line.
    return any ? LineRead::Line : LineRead::End;
}

// How many words may follow a command (or `expect WHAT`, `print WHAT`).
struct Arity {
    const char* name;
    // Both bounds are included, and the command or WHAT word itself is not counted.
    std::size_t min, max;
    const char* usage;
};

// The table only admits a command by its name and word count; Driver::command carries it out. A
// new command needs an entry here and a branch there, or it ends as unknown.
constexpr Arity kCommands[] = {
    {"restart", 0, 0, "restart"},
    {"tap", 2, 2, "tap X Y"},
    {"down", 2, 2, "down X Y"},
    {"move", 2, 2, "move X Y"},
    {"up", 2, 2, "up X Y"},
    {"drag", 5, 5, "drag X1 Y1 X2 Y2 MS"},
    {"wait", 1, 1, "wait MS"},
    {"event", 1, 1, "event suspend|resume|exit"},
    {"goto", 1, 1, "goto SCENE"},
    {"set", 2, 2, "set FIELD VALUE"},
    {"screenshot", 1, 1, "screenshot FILE.png"},
};

// Counts are of the words after WHAT. Where min and max differ, the last word is optional, and
// Driver::expect reads it as an empty string when it is not given.
constexpr Arity kExpectations[] = {
    {"scene", 1, 1, "expect scene NAME"},
    {"overlay", 1, 1, "expect overlay NAME|none"},
    {"state", 2, 2, "expect state FIELD VALUE"},
    {"store", 2, 2, "expect store KEY VALUE"},
    {"saved", 2, 2, "expect saved KEY VALUE"},
    {"object", 3, 4, "expect object NAME PROPERTY VALUE [TOLERANCE]"},
    {"shown", 1, 1, "expect shown FILE"},
    {"notshown", 1, 1, "expect notshown FILE"},
    {"text", 1, 1, "expect text TEXT"},
    {"notext", 1, 1, "expect notext TEXT"},
    {"textkey", 1, 1, "expect textkey KEY"},
    {"notextkey", 1, 1, "expect notextkey KEY"},
    {"channel", 2, 3, "expect channel N idle|playing [FILE]"},
    {"playing", 1, 1, "expect playing FILE"},
    {"notplaying", 1, 1, "expect notplaying FILE"},
    {"volume", 2, 2, "expect volume N V"},
    {"music", 1, 1, "expect music FILE|none"},
    {"url", 1, 1, "expect url ADDRESS|any|none"},
    {"emitter", 2, 2, "expect emitter NAME absent|running|stopped"},
    {"particles", 3, 3, "expect particles EMITTER over|under FILE"},
};

constexpr Arity kPrints[] = {
    {"scene", 0, 0, "print scene"},
    {"state", 1, 1, "print state FIELD"},
    {"object", 1, 1, "print object NAME"},
    {"channels", 0, 0, "print channels"},
    {"tree", 0, 0, "print tree"},
};

// The form of one of the table's words, for a line that gets its words wrong.
template <std::size_t N>
std::string usageOf(const Arity (&table)[N], const std::string& name) {
    for (const Arity& a : table)
        if (name == a.name) return a.usage;
    return name;
}

// Some editors begin a saved file with this mark; it is not part of the first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A word as an error line shows it: a byte-order mark inside it, which a
// terminal shows as nothing, is written out.
std::string shown(const std::string& word) {
    // Near the end of the word, compare() takes the shorter tail that is left, which cannot equal
    // the three-byte mark, so no bounds test is needed.
    std::string out;
    for (std::size_t i = 0; i < word.size();) {
        if (word.compare(i, kByteOrderMark.size(), kByteOrderMark) == 0) {
            out += "<U+FEFF>";
            i += kByteOrderMark.size();
        } else {
            out += word[i++];
        }
    }
    return out;
}

// Checks the words after `w[first - 1]` against the table; names the usage when they do not fit.
template <std::size_t N>
bool fits(const Arity (&table)[N], const std::vector<std::string>& w, std::size_t first, const char* what,
          std::string& why) {
    // `first` is the index of the first argument: 1 for a command, 2 after expect or print. The
    // word before it must exist, so callers with 2 check that there are two words before coming
    // here.
    const std::string& name = w[first - 1];
    for (const Arity& a : table) {
        if (name != a.name) continue;
        // For `tap 10 20` there are three words and first is 1, which gives 2, just what tap
        // takes.
        const std::size_t given = w.size() - first;
        if (given >= a.min && given <= a.max) return true;
        why = "wrong number of words; the form is: " + std::string(a.usage);
        return false;
    }
    why = std::string("unknown ") + what + " " + shown(name);
    return false;
}

// Nothing but these four spellings counts, and the empty result lets the caller report a bad word
// instead of taking it for false.
std::optional<bool> truth(const std::string& s) {
    if (s == "1" || s == "true") return true;
    if (s == "0" || s == "false") return false;
    return std::nullopt;
}

std::string fmt(double v) {
    char buf[64];
    // Ten significant digits with no trailing zeros: 0.5 prints as 0.5, 100 as 100 and a third as
    // 0.3333333333.
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

bool sameValue(const std::string& want, const std::string& found) {
    // Equal text is enough, which settles words that are not numbers. Otherwise both sides must be
    // numbers, so a script's 1.0 matches a found 1, while 1 never matches an empty word.
    if (want == found) return true;
    auto a = number(want), b = number(found);
    return a && b && std::fabs(*a - *b) < 1e-9;
}

std::string storeText(const StoreValue& v) {
    // A missing key has a text of its own, so `expect store KEY absent` can check that nothing is
    // there.
    if (v.absent()) return "absent";
    if (v.isNumber()) return fmt(v.number());
    return v.string();
}

// Visible to the player: shown and not transparent through every parent.
bool seen(const Node& n, float& alpha) {
    // Alphas multiply on the way up to the root: a node at 0.5 in a group at 0.5 comes out at
    // 0.25, and one parent at 0 hides everything below it. On an early return for a hidden or dead
    // parent, `alpha` holds only part of the product.
    alpha = 1;
    for (const Node* p = &n; p; p = p->parent) {
        if (!p->alive || !p->visible) return false;
        alpha *= p->alpha;
    }
    return alpha > 0;
}

// The screen-space bounding box of a node's content.
testing::TouchTarget screenBox(const Node& n) {
    float x0, y0, x1, y1;
    n.contentRect(x0, y0, x1, y1);
    // All four corners are transformed, as two opposite ones do not bound a turned rectangle. A
    // 100 by 100 square turned by 45 degrees gets a box about 141 wide and high.
    const Affine w = n.worldTransform();
    float px[4], py[4];
    w.apply(x0, y0, px[0], py[0]);
    w.apply(x1, y0, px[1], py[1]);
    w.apply(x1, y1, px[2], py[2]);
    w.apply(x0, y1, px[3], py[3]);
    return {std::min({px[0], px[1], px[2], px[3]}), std::min({py[0], py[1], py[2], py[3]}),
            std::max({px[0], px[1], px[2], px[3]}), std::max({py[0], py[1], py[2], py[3]})};
}

bool onScreen(const Node& n) {
    const auto b = screenBox(n);
    // Strict comparisons: a box that only touches an edge of the screen from outside, such as one
    // whose x1 is 0, counts as off it.
    return b.x1 > 0 && b.x0 < kScreenWidth && b.y1 > 0 && b.y0 < kScreenHeight;
}

void walkTree(const Node& n, const std::function<void(const Node&)>& fn) {
    // The node comes before its children, and children go in list order. The loop runs over the
    // live list, so `fn` must not add or remove nodes.
    fn(n);
    for (const auto& c : n.children) walkTree(*c, fn);
}

bool anyShown(Runtime& rt, const std::function<bool(const Node&)>& match) {
    bool found = false;
    walkTree(*rt.stage, [&](const Node& n) {
        float a;
        // The walk cannot be stopped early, so once one node is found this flag spares the others
        // the tests. The cheap match goes first, and the transforms of onScreen() are worked out
        // only for nodes that pass the rest.
        if (!found && match(n) && seen(n, a) && onScreen(n)) found = true;
    });
    return found;
}

// Whether the emitter's particles are seen over the picture, or hidden
// beneath it: some are shown, and every one is drawn after the topmost
// showing of `file`, or before its lowest one.
bool particlesAgainst(const std::string& emitter, bool over, const std::string& file, std::string& why) {
    const auto objects = testing::shownObjects();
    // Indexes into the list of shown objects, of the first and the last one that shows `file`.
    // They are the same when it is shown once.
    std::optional<std::size_t> lowest, topmost;
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i].object.imageFile() == file) {
            if (!lowest) lowest = i;
            topmost = i;
        }
    if (!lowest) {
        why = "found " + file + " not shown";
        return false;
    }
    // A particle comes after `drawnAfter` objects: over object i when that is more than i.
    int live = 0, wrong = 0;
    for (const auto& p : testing::shownParticles()) {
        if (p.emitter != emitter) continue;
        ++live;
        // With the file at indexes 2 and 5, over needs a drawnAfter of 6 or more and under needs 2
        // or less, since a particle that comes after two objects follows 0 and 1 and precedes 2.
        // One at 3, 4 or 5 lies between the two showings and fails both ways.
        if (over ? p.drawnAfter <= *topmost : p.drawnAfter > *lowest) ++wrong;
    }
    // No particles is a failure both for over and for under, so neither can pass just because the
    // emitter shows nothing.
    if (live == 0) {
        why = "found no particle of " + emitter + " shown";
        return false;
    }
    if (wrong == 0) return true;
    why = "found " + std::to_string(wrong) + " of " + std::to_string(live) + " particles of " + emitter + " drawn " +
          (over ? "beneath " : "over ") + file;
    return false;
}

// The on-screen boxes of the objects a touch can reach: listening, alive,
// and shown or hit-testable through their parents.
void collectTargets(const Node& n, bool shown, std::vector<testing::TouchTarget>& out) {
    // A dead node ends the descent, so its children are not reached either.
    if (!n.alive) return;
    // `shown` gathers the state of all the parents on the way down. A hidden group is still
    // entered, because a hit-testable child in it can take touches without being seen.
    shown = shown && n.visible && n.alpha > 0;
    if (n.kind == NodeKind::Group) {
        for (const auto& c : n.children) collectTargets(*c, shown, out);
        return;
    }
    if (!n.listener || !(shown || n.hitTestable) || n.kind == NodeKind::Custom) return;
    const auto b = screenBox(n);
    // Cut to the screen. A box from x -50 to -10 becomes 0 to -10, and such an empty or reversed
    // box is dropped by the test below.
    const testing::TouchTarget t{std::max(0.0f, b.x0), std::max(0.0f, b.y0), std::min(kScreenWidth, b.x1),
                                 std::min(kScreenHeight, b.y1)};
    if (t.x1 > t.x0 && t.y1 > t.y0) out.push_back(t);
}

void printTree(const Node& n, int depth, std::ostream& out) {
    // Indexed by the number of the kind, so these names must stay in the order of NodeKind, and a
    // new kind needs a name here or the lookup reads past the end.
    static const char* kinds[] = {"group", "image", "rect", "text", "custom"};
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << kinds[static_cast<int>(n.kind)];
    if (!n.name.empty()) out << " " << n.name;
    if (!n.file.empty()) out << " " << n.file;
    if (n.kind == NodeKind::Text) out << " \"" << n.text << "\"";
    out << " at " << fmt(n.x) << "," << fmt(n.y) << " alpha " << fmt(n.alpha) << (n.visible ? "" : " hidden")
        << (n.hitTestable ? " hittest" : "") << (n.listener ? " listens" : "") << "\n";
    for (const auto& c : n.children) printTree(*c, depth + 1, out);
}

// A screenshot is encoded into memory first, so that the file is written
// only once the whole picture is there.
struct EncodedBytes {
    std::vector<unsigned char> bytes;
    // Where the next write goes. Seeking moves it, so it may lie before the end of `bytes`, but
    // never after it.
    std::size_t at = 0;
    // Set when a write could not be kept. encodePng() tests it beside the encoder's own result, so
    // a picture with bytes lost is not taken for a whole one.
    bool failed = false;
};

// Only for a stream set up by encodePng(), which stores the pointer. It points to a local there,
// so the stream must not be used after that call.
EncodedBytes& encodedOf(SDL_RWops* rw) { return *static_cast<EncodedBytes*>(rw->hidden.unknown.data1); }

std::size_t writeEncoded(SDL_RWops* rw, const void* from, std::size_t size, std::size_t count) {
    EncodedBytes& e = encodedOf(rw);
    if (size == 0 || count == 0) return 0;
    // Tests by division, because the product itself could wrap around to a small number and pass.
    if (count > std::numeric_limits<std::size_t>::max() / size) {
        e.failed = true;
        return 0;
    }
    const std::size_t n = size * count;
    try {
        // Grows only for what reaches past the end. After a seek back, bytes are overwritten in
        // place: with 100 bytes and `at` 8, writing 4 leaves the size at 100 and moves `at` to 12.
        if (e.bytes.size() < e.at + n) e.bytes.resize(e.at + n);
    } catch (const std::bad_alloc&) {
        e.failed = true;  // the encoder is C and must not see the exception
        return 0;
    }
    std::memcpy(e.bytes.data() + e.at, from, n);
    e.at += n;
    return count;
}

Sint64 seekEncoded(SDL_RWops* rw, Sint64 offset, int whence) {
    EncodedBytes& e = encodedOf(rw);
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(e.at)
                                                                          : static_cast<Sint64>(e.bytes.size());
    // The limits are compared without adding base and offset, so a huge offset cannot overflow.
    // With 100 bytes and the position at 40, offsets from -40 to 60 are taken. Going past the end
    // is refused, which leaves no gaps in the bytes.
    if (offset < -base || offset > static_cast<Sint64>(e.bytes.size()) - base) return -1;
    e.at = static_cast<std::size_t>(base + offset);
    return static_cast<Sint64>(e.at);
}

bool encodePng(SDL_Surface* surface, std::vector<unsigned char>& out, std::string& why) {
    EncodedBytes e;
    // SDL_FreeRW frees only the stream's structure and does not call its close function. `e` is
    // declared first and so outlives the stream that points to it.
    std::unique_ptr<SDL_RWops, decltype(&SDL_FreeRW)> rw(SDL_AllocRW(), &SDL_FreeRW);
    if (!rw) {
        why = std::string("cannot encode the screenshot: ") + SDL_GetError();
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = [](SDL_RWops* r) { return static_cast<Sint64>(encodedOf(r).bytes.size()); };
    rw->seek = seekEncoded;
    // The stream is for writing only; a read reports that it got nothing.
    rw->read = [](SDL_RWops*, void*, std::size_t, std::size_t) -> std::size_t { return 0; };
    rw->write = writeEncoded;
    rw->close = [](SDL_RWops*) { return 0; };
    rw->hidden.unknown.data1 = &e;
    // The 0 tells SDL_image not to close the stream, which the unique_ptr still owns.
    if (IMG_SavePNG_RW(surface, rw.get(), 0) != 0 || e.failed) {
        why = std::string("cannot encode the screenshot: ") + (e.failed ? "out of memory" : IMG_GetError());
        return false;
    }
    // `out` is touched only here, so a failed encoding leaves the caller's vector as it was.
    out = std::move(e.bytes);
    return true;
}

// Writes the whole of `bytes` to `file`, or fails and leaves no part of them
// there. A file (or a new one) is written as a temporary beside it that
// replaces it once complete, so an earlier file stays whole on failure; what
// is no file (a device, a pipe) is written to as it is.
bool writeFileWhole(const std::string& file, const std::vector<unsigned char>& bytes, std::string& why) {
    namespace fs = std::filesystem;
    // Takes the error as an argument, because errno may be overwritten by a close or an unlink
    // between the failure and the report.
    auto failed = [&](int error) {
        why = "cannot write " + file + ": " + std::strerror(error);
        return false;
    };
    if (file.empty()) return failed(ENOENT);
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        // Neither created nor truncated: what the name leads to already exists. A folder also
        // comes this way and is reported by the failing open.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return failed(errno);
        const bool wrote = writeAll(fd, bytes.data(), bytes.size());
        // Kept before close(), which may set errno itself. If both fail, the write's error is the
        // one reported.
        const int writeError = errno;
        if (::close(fd) != 0 && wrote) return failed(errno);
        return wrote ? true : failed(writeError);
    }
    // Through a link, the file it leads to is the one replaced.
    fs::path target = fs::weakly_canonical(fs::path(file), ec);
    // If the path cannot be resolved, the name is used just as it was given.
    if (ec) target = file;
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = target;
        // Lies in the target's own folder, so the rename stays within one file system and replaces
        // the old file in one step. For shot.png, process 4242 tries shot.png.4242-0.part first,
        // then -1, up to -99.
        temporary += "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".part";
        // O_EXCL makes the open fail if the name exists, so another file is never written over.
        // Only that failure moves on to the next number; any other ends the attempt.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return failed(errno);
    }
    if (fd < 0) return failed(EEXIST);
    const bool wrote = writeAll(fd, bytes.data(), bytes.size());
    int error = errno;
    const bool closed = ::close(fd) == 0;
    if (wrote && !closed) error = errno;
    // The rename runs only when all bytes are written and the close reported no error, as a close
    // can still report a failed write. Every other outcome falls through to remove the temporary.
    if (wrote && closed && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
    if (wrote && closed) error = errno;
    ::unlink(temporary.c_str());
    return failed(error);
}

// Owns one running Session and plays script lines against it, for whole scripts through run() and
// line by line for ScriptPlayer. Time passes only in frames(), that is, in wait and drag; the
// other commands act at once on the current state.
class Driver {
public:
    Driver(Runtime::Options options, std::function<std::unique_ptr<Game>()> makeGame)
        : options_(std::move(options)), makeGame_(std::move(makeGame)) {
        // The options and the factory are kept as members because `restart` builds the next
        // Session from the same two.
        session_ = std::make_unique<Session>(options_, makeGame_);
    }
    ~Driver() { session_.reset(); }

    // Plays a whole script; the first failing line is reported with its number.
    int run(std::istream& in, const std::string& scriptName) {
        // Returns 0 when the script was played to its end, 1 when a line failed, and 2 when the
        // script could not be read or broke a size limit.
        std::string line;
        int lineNo = 0;
        std::size_t total = 0;
        for (;;) {
            const LineRead got = readLine(in, line, total);
            if (got == LineRead::End) break;
            // Comes before the count goes up, so the message names the last line that was read
            // whole.
            if (got == LineRead::Failed) {
                std::fprintf(stderr, "%s: cannot read past line %d\n", scriptName.c_str(), lineNo);
                return 2;
            }
            ++lineNo;
            if (lineNo == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
            if (got == LineRead::TooLong) {
                std::fprintf(stderr, "%s:%d: the line is longer than %zu bytes, the most a script line may hold\n",
                             scriptName.c_str(), lineNo, kMaxLineBytes);
                return 2;
            }
            // Looked at once a line, after it is read, so the bytes taken exceed the limit by no
            // more than one bounded line.
            if (total > kMaxScriptBytes) {
                std::fprintf(stderr, "%s:%d: the script is longer than %zu MiB, the most a script may hold\n",
                             scriptName.c_str(), lineNo, kMaxScriptBytes >> 20);
                return 2;
            }
            std::string why;
            if (!runLine(line, why)) {
                std::fprintf(stderr, "%s:%d: %s\n  failed: %s\n", scriptName.c_str(), lineNo, line.c_str(), why.c_str());
                return 1;
            }
        }
        return 0;
    }

    // One line of a script; blank lines and comments pass.
    bool runLine(const std::string& line, std::string& why) {
        const auto w = words(line);
        return w.empty() || command(w, why);
    }

    Game& game() { return *session_->game; }
    bool ended() const { return ended_; }
    std::vector<testing::TouchTarget> targets() {
        std::vector<testing::TouchTarget> out;
        collectTargets(*rt().stage, true, out);
        return out;
    }
    const Runtime::Options& options() const { return options_; }

private:
    Runtime& rt() { return *session_->runtime; }

    void frames(long long n) {
        // Ends early when the game asks to quit, leaving the rest of the wait unplayed. After
        // that, command() takes nothing but restart.
        for (long long i = 0; i < n && !ended_; ++i) {
            rt().step();
            if (rt().quitRequested) ended_ = true;
        }
    }

    void touch(TouchPhase phase, float x, float y) {
        TouchEvent t;
        t.phase = phase;
        t.x = x;
        t.y = y;
        deliverTouch(rt(), t);
    }

    Store* store() {
        // The store named settings if it is open, else the first one in the map, and null when
        // none is open, which the caller must test.
        auto it = rt().stores.find("settings");
        if (it != rt().stores.end()) return it->second.get();
        return rt().stores.empty() ? nullptr : rt().stores.begin()->second.get();
    }

    bool command(const std::vector<std::string>& w, std::string& why) {
        const std::string& c = w[0];
        const bool ownTable = c == "expect" || c == "print";  // they check their words against their own tables
        // After this, every word up to the command's minimum exists, so the branches below index
        // `w` without further checks.
        if (!ownTable && !fits(kCommands, w, 1, "command", why)) return false;
        // Every number is checked against its range before it is converted.
        auto within = [&](std::size_t i, double lo, double hi, float& out) {
            auto v = number(w[i]);
            // Words that are no number and numbers out of range give the same message. For a wait,
            // -1 and 3600001 are refused, while 0 and 3600000 pass.
            if (!v || *v < lo || *v > hi) {
                why = "not a number from " + fmt(lo) + " to " + fmt(hi) + ": " + w[i];
                return false;
            }
            out = static_cast<float>(*v);
            return true;
        };
        auto num = [&](std::size_t i, float& out) { return within(i, -kMaxCoordinate, kMaxCoordinate, out); };
        auto ms = [&](std::size_t i, float& out) { return within(i, 0, kMaxWaitMs, out); };
        // Handled before the test of ended_, as it is the only command that may follow the end of
        // the app.
        if (c == "restart") {
            // The old Session is destroyed first. With the assignment alone, the new one would be
            // built while the old one still lived.
            session_.reset();
            ended_ = false;
            session_ = std::make_unique<Session>(options_, makeGame_);
            return true;
        }
        if (ended_) {
            why = "the app has ended; only restart may follow";
            return false;
        }
        if (c == "expect") return expect(w, why);
        if (c == "print") return print(w, why);
        if (c == "tap" || c == "down" || c == "move" || c == "up") {
            float x, y;
            if (!num(1, x) || !num(2, y)) return false;
            // A tap is a Began and an Ended at the same place with no frame between them. A press
            // that lasts is written as down, wait and up.
            if (c == "tap" || c == "down") touch(TouchPhase::Began, x, y);
            if (c == "move") touch(TouchPhase::Moved, x, y);
            if (c == "tap" || c == "up") touch(TouchPhase::Ended, x, y);
            return true;
        }
        if (c == "drag") {
            float x1, y1, x2, y2, length;
            if (!num(1, x1) || !num(2, y1) || !num(3, x2) || !num(4, y2) || !ms(5, length)) return false;
            touch(TouchPhase::Began, x1, y1);
            // At least one frame, so a drag of 0 ms still moves once and the division by n is
            // sound.
            const long long n = std::max(1LL, framesFor(length));
            for (long long i = 1; i <= n && !ended_; ++i) {
                frames(1);
                // Goes from 1/n to 1, so the last move lands on the end point. From x 0 to 100
                // over four frames, the moves are at 25, 50, 75 and 100, each after its frame has
                // been stepped.
                const float k = static_cast<float>(i) / static_cast<float>(n);
                touch(TouchPhase::Moved, x1 + (x2 - x1) * k, y1 + (y2 - y1) * k);
            }
            touch(TouchPhase::Ended, x2, y2);
            return true;
        }
        if (c == "wait") {
            float length;
            if (!ms(1, length)) return false;
            frames(framesFor(length));
            return true;
        }
        if (c == "event") {
            if (w[1] == "suspend") rt().sendSystemEvent(SystemEvent::Suspend);
            else if (w[1] == "resume") rt().sendSystemEvent(SystemEvent::Resume);
            else if (w[1] == "exit") {
                rt().sendSystemEvent(SystemEvent::Exit);
                ended_ = true;
            } else {
                why = "unknown event " + w[1];
                return false;
            }
            return true;
        }
        if (c == "goto") {
            rt().runAs(0, [&] { gotoScene(w[1]); });
            rt().collectGarbage();
            return true;
        }
        if (c == "set") {
            bool ok = false;
            rt().runAs(0, [&] { ok = game().writeState(w[1], w[2]); });
            if (!ok) why = "no such state field, or a value it cannot take: " + w[1];
            return ok;
        }
        if (c == "screenshot") return screenshot(w[1], why);
        // Reached only by a name that kCommands lists but no branch above handles.
        why = "unknown command " + shown(c);
        return false;
    }

    // Whole display frames covering `ms`, which the caller has range-checked.
    static long long framesFor(double ms) {
        // Rounds up, so a wait is never cut short. The small subtraction keeps rounding noise in
        // the product from adding a frame: at 60 frames a second, 1000 ms gives 60 frames and 1001
        // ms gives 61.
        return static_cast<long long>(std::ceil(ms * kFramesPerSecond / 1000.0 - 1e-9));
    }

    bool expect(const std::vector<std::string>& w, std::string& why) {
        if (w.size() < 2) {
            why = "expect what?";
            return false;
        }
        if (!fits(kExpectations, w, 2, "expectation", why)) return false;
        const std::string& what = w[1];
        // Optional words that were not given read as empty, which the branches below take as not
        // given.
        auto arg = [&](std::size_t i) -> std::string { return i < w.size() ? w[i] : std::string(); };
        // Always returns false, so that each branch can end in one expression that is either true
        // or names what was found instead.
        auto fail = [&](const std::string& found) {
            why = "found " + found;
            return false;
        };
        if (what == "scene") {
            const auto s = currentScene();
            return s == arg(2) ? true : fail("scene \"" + s + "\"");
        }
        if (what == "overlay") {
            auto s = currentOverlay();
            if (s.empty()) s = "none";
            return s == arg(2) ? true : fail("overlay \"" + s + "\"");
        }
        if (what == "state") {
            auto v = game().readState(arg(2));
            if (!v) return fail("no state field \"" + arg(2) + "\"");
            return sameValue(arg(3), *v) ? true : fail(*v);
        }
        if (what == "store" || what == "saved") {
            Store* s = store();
            if (!s) return fail("no store open");
            // `store` asks the open store for its value, while `saved` reads the store's file
            // again, and so shows whether a change has reached the disk.
            const StoreValue v = what == "store" ? s->get(arg(2)) : [&] {
                auto all = Store::readFile(s->file());
                auto it = all.find(arg(2));
                return it == all.end() ? StoreValue{} : it->second;
            }();
            const auto t = storeText(v);
            return sameValue(arg(3), t) ? true : fail(t);
        }
        if (what == "object") {
            Object o = namedObject(arg(2));
            if (!o.alive()) return fail("no object named \"" + arg(2) + "\"");
            const std::string prop = arg(3), want = arg(4);
            const auto given = number(arg(5));
            // An absent fifth word also gives no number, so the count of words tells it from a bad
            // one. Only the numeric properties further down use the tolerance.
            if (w.size() > 5 && (!given || *given < 0)) return fail("not a tolerance: " + arg(5));
            const double tol = given.value_or(0.01);
            if (prop == "text") return o.text() == want ? true : fail("\"" + o.text() + "\"");
            if (prop == "visible" || prop == "hittest") {
                const bool v = prop == "visible" ? o.visible() : o.hitTestable();
                auto t = truth(want);
                if (!t) return fail("not a truth value: " + want);
                return v == *t ? true : fail(v ? "1" : "0");
            }
            static const std::pair<const char*, Prop> props[] = {
                {"x", Prop::X}, {"y", Prop::Y}, {"alpha", Prop::Alpha}, {"width", Prop::Width}, {"height", Prop::Height},
                {"xscale", Prop::XScale}, {"yscale", Prop::YScale}, {"rotation", Prop::Rotation}};
            for (auto& [name, p] : props) {
                if (prop != name) continue;
                auto t = number(want);
                if (!t) return fail("not a number: " + want);
                const double v = o.get(p);
                // With the default tolerance of 0.01, an expected x of 100 accepts 100.004 and
                // refuses 100.02.
                return std::fabs(v - *t) <= tol ? true : fail(fmt(v));
            }
            return fail("unknown property " + prop);
        }
        if (what == "shown" || what == "notshown") {
            const std::string file = arg(2);
            // The file name must match exactly. An image that is transparent, hidden by a parent
            // or off the screen counts as not shown, so `notshown` does not mean that the node is
            // gone.
            const bool s = anyShown(rt(), [&](const Node& n) { return n.kind == NodeKind::Image && n.file == file; });
            return s == (what == "shown") ? true : fail(s ? "it is shown" : "it is not shown");
        }
        if (what == "text" || what == "notext" || what == "textkey" || what == "notextkey") {
            // For the key forms the game's own translation is looked up first, so a script can
            // check a text without depending on the language.
            const std::string text = (what == "text" || what == "notext") ? arg(2) : game().translate(arg(2));
            const bool s = anyShown(rt(), [&](const Node& n) { return n.kind == NodeKind::Text && n.text == text; });
            const bool want = what == "text" || what == "textkey";
            return s == want ? true : fail(std::string(s ? "shown" : "not shown") + ": \"" + text + "\"");
        }
        if (what == "channel") {
            const auto n = channel(arg(2));
            if (!n) return fail("not a channel from 1 to " + std::to_string(kChannelCount) + ": " + arg(2));
            const int ch = *n;
            const bool playing = isChannelPlaying(ch);
            const std::string file = channelFile(ch);
            if (arg(3) == "idle") return !playing ? true : fail("playing " + file);
            if (arg(3) == "playing") {
                if (!playing) return fail("idle");
                // Without FILE, any sound on the channel will do.
                return (arg(4).empty() || arg(4) == file) ? true : fail("playing " + file);
            }
            // The table counts words but does not look at their values, so a state other than idle
            // or playing ends here.
            return fail("expect channel N idle|playing [FILE]");
        }
        if (what == "playing" || what == "notplaying") {
            bool any = false;
            for (int ch = 1; ch <= kChannelCount; ++ch)
                if (isChannelPlaying(ch) && channelFile(ch) == arg(2)) any = true;
            return any == (what == "playing") ? true : fail(any ? "playing" : "not playing");
        }
        if (what == "volume") {
            const auto n = channel(arg(2));
            if (!n) return fail("not a channel from 1 to " + std::to_string(kChannelCount) + ": " + arg(2));
            const auto v = number(arg(3));
            if (!v) return fail("not a volume: " + arg(3));
            const double found = channelVolume(*n);
            return std::fabs(found - *v) <= 0.01 ? true : fail(fmt(found));
        }
        if (what == "music") {
            std::string m = musicFile();
            if (m.empty()) m = "none";
            return m == arg(2) ? true : fail(m);
        }
        if (what == "url") {
            std::string last = rt().openedUrls.size() > urlsSeen_ ? rt().openedUrls.back() : "none";
            urlsSeen_ = rt().openedUrls.size();
            if (arg(2) == "any") return last != "none" ? true : fail("none");
            return last == arg(2) ? true : fail(last);
        }
        if (what == "emitter") {
            const auto st = particles::status(arg(2));
            // Whatever is neither absent nor running is reported as stopped.
            const std::string s = st == particles::Status::Absent ? "absent" : st == particles::Status::Running ? "running" : "stopped";
            return s == arg(3) ? true : fail(s);
        }
        if (what == "particles") {
            if (arg(3) != "over" && arg(3) != "under") {
                why = "the form is: " + usageOf(kExpectations, what);
                return false;
            }
            return particlesAgainst(arg(2), arg(3) == "over", arg(4), why);
        }
        why = "unknown expectation " + what;
        return false;
    }

    // A channel number as the audio knows them: a whole number from 1 to kChannelCount.
    static std::optional<int> channel(const std::string& word) {
        // The range given to wholeNumber() bounds the result, so narrowing it to int loses
        // nothing.
        const auto n = wholeNumber(word, 1, kChannelCount);
        return n ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
    }

    bool print(const std::vector<std::string>& w, std::string& why) {
        if (w.size() < 2) {
            why = "print scene|state FIELD|object NAME|channels|tree";
            return false;
        }
        if (!fits(kPrints, w, 2, "print", why)) return false;
        const std::string what = w[1];
        auto& out = std::cout;
        if (what == "scene") {
            out << "scene " << currentScene() << " overlay " << (currentOverlay().empty() ? "none" : currentOverlay()) << "\n";
        } else if (what == "state" && w.size() > 2) {
            auto v = game().readState(w[2]);
            // Printing is for looking, not for checking: a field or object that does not exist is
            // printed as such, and the script goes on.
            out << w[2] << " = " << (v ? *v : "(no such field)") << "\n";
        } else if (what == "object" && w.size() > 2) {
            Object o = namedObject(w[2]);
            if (!o.alive()) out << w[2] << ": none\n";
            else out << w[2] << ": x " << o.x() << " y " << o.y() << " alpha " << o.alpha() << " visible " << o.visible()
                     << " hittest " << o.hitTestable() << " text \"" << o.text() << "\"\n";
        } else if (what == "channels") {
            for (int ch = 1; ch <= kChannelCount; ++ch)
                out << "channel " << ch << (isChannelPlaying(ch) ? " playing " + channelFile(ch) : std::string(" idle"))
                    << " volume " << channelVolume(ch) << "\n";
        } else if (what == "tree") {
            printTree(*rt().stage, 0, out);
        } else {
            why = "print scene|state FIELD|object NAME|channels|tree";
            return false;
        }
        // Errors go to stderr, so without the flush a later failure could appear before the output
        // that led up to it.
        out.flush();
        return true;
    }

    bool screenshot(const std::string& file, std::string& why) {
        // The picture has the size of the runtime's window, and taking it steps no frame, so the
        // virtual clock stands still.
        const int w = rt().opts.windowW, h = rt().opts.windowH;
        SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surf) {
            why = std::string("cannot make a surface: ") + SDL_GetError();
            return false;
        }
        Canvas canvas = Canvas::of(surf);
        composeFrame(canvas, &canvas, rt(), Viewport::fit(w, h));
        // The canvas is a local whose address was handed to composeFrame(), so what is kept under
        // that address is dropped before the canvas goes.
        dropRendererCache(&canvas);
        std::vector<unsigned char> png;
        const bool encoded = encodePng(surf, png, why);
        SDL_FreeSurface(surf);
        // The surface is already freed whichever way the encoding went, and the file is not
        // touched unless the whole picture was encoded.
        return encoded && writeFileWhole(file, png, why);
    }

    Runtime::Options options_;
    std::function<std::unique_ptr<Game>()> makeGame_;
    std::unique_ptr<Session> session_;
    // Set when the game asks to quit or the script sends exit; only restart clears it.
    bool ended_ = false;
    std::size_t urlsSeen_ = 0;
};

}  // namespace

int runHeadless(const CommandLine& cl, const std::function<std::unique_ptr<Game>()>& makeGame) {
    // Checked before the game starts, so a wrong path costs no start-up.
    const bool fromStdin = cl.script.empty() || cl.script == "-";
    // Declared out here because run() reads the script from it line by line while the game plays.
    std::ifstream file;
    if (!fromStdin) {
        std::error_code ec;
        // On Linux a folder can be opened for reading and fails only at the first read, so it is
        // caught here by name. If the test itself fails, the open below decides.
        if (std::filesystem::is_directory(cl.script, ec)) {
            std::fprintf(stderr, "cannot read script %s: it is a folder\n", cl.script.c_str());
            return 2;
        }
        file.open(cl.script);
        if (!file) {
            std::fprintf(stderr, "cannot read script %s\n", cl.script.c_str());
            return 2;
        }
    }
    Driver driver(cl.options, makeGame);
    return fromStdin ? driver.run(std::cin, "stdin") : driver.run(file, cl.script);
}

}  // namespace engine::detail

namespace engine::testing {

namespace {
detail::Runtime::Options driverOptions(const Options& o) {
    detail::Runtime::Options ro;
    ro.headless = true;
    ro.seed = o.seed;
    ro.storeDir = o.storeDir;
    // With no assets folder given, the game gets the path no-art under the store folder.
    ro.assetsDir = o.assetsDir.empty() ? o.storeDir / "no-art" : o.assetsDir;
    ro.device.platform = "Linux";
    ro.device.model = o.model;
    ro.device.pixelHeight = o.pixelHeight;
    ro.device.languages = o.languages;
    return ro;
}
}  // namespace

// Holds the Driver out of sight of the public header, which needs only the name Impl.
struct ScriptPlayer::Impl {
    Impl(const Options& opts, std::function<std::unique_ptr<Game>()> makeGame)
        : driver(driverOptions(opts), std::move(makeGame)) {}
    detail::Driver driver;
};

ScriptPlayer::ScriptPlayer(Options opts, std::function<std::unique_ptr<Game>()> makeGame)
    : impl_(std::make_unique<Impl>(opts, std::move(makeGame))) {}

// Defined here, where Impl is complete, because the unique_ptr must be able to destroy it.
ScriptPlayer::~ScriptPlayer() = default;

// The same path as a line of a script file, but the line limits and the byte-order mark are
// run()'s concern and are not handled here.
bool ScriptPlayer::run(const std::string& line, std::string& why) { return impl_->driver.runLine(line, why); }

// A `restart` replaces the Session the game is reached through, so the reference must be fetched
// anew after one.
Game& ScriptPlayer::game() { return impl_->driver.game(); }

bool ScriptPlayer::ended() const { return impl_->driver.ended(); }

// Worked out from the tree at the time of the call, so the boxes go out of date as soon as a frame
// or a command changes it.
std::vector<TouchTarget> ScriptPlayer::touchTargets() { return impl_->driver.targets(); }

const std::filesystem::path& ScriptPlayer::storeDir() const { return impl_->driver.options().storeDir; }

}  // namespace engine::testing
