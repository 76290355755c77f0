#include "monkey/player.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/scene.h"
#include "engine/testing.h"
#include "inventory/items.h"
#include "shell/savedkeys.h"
#include "shell/talvexgame.h"

namespace fs = std::filesystem;

namespace monkey {

namespace {

using Clock = std::chrono::steady_clock;

// A check that did not hold: its kind (a shortened script must fail the
// same way), what was found, and the script lines that fail where it did.
struct Fault {
    std::string kind;
    std::string what;
    std::vector<std::string> check;
};

constexpr double kIdleMs = 10000;
// A scene may change by itself (a launch, a flight), and its curtain may be
// passing just then; a curtain left down is still down this much later.
constexpr double kGraceMs = 1500;

// What must hold after every line; it follows the lines to know how long the
// player has kept its hands off.
class Checker {
public:
    std::optional<Fault> after(const std::string& line, engine::testing::ScriptPlayer& player) {
        std::istringstream words(line);
        std::string command;
        double ms = 0;
        words >> command;
        if (command == "wait" && (words >> ms)) {
            idleMs_ += ms;
        } else {
            idleMs_ = 0;
            idleChecked_ = false;
            pendingSince_.reset();
        }
        if (auto f = storeParses(player.storeDir() / "settings.json")) return f;
        if (player.ended()) return std::nullopt;
        if (auto f = inventory(player.game())) return f;
        if (idleMs_ >= kIdleMs && !idleChecked_) {
            auto down = curtain(player);
            if (!down) {
                idleChecked_ = true;
                pendingSince_.reset();
            } else if (!pendingSince_) {
                pendingSince_ = idleMs_;
            } else if (idleMs_ >= *pendingSince_ + kGraceMs) {
                idleChecked_ = true;
                pendingSince_.reset();
                return down;
            }
        }
        return std::nullopt;
    }

    // The curtain was down after ten idle seconds: the player waits a little to see it lift.
    bool waitsForTheCurtain() const { return pendingSince_.has_value(); }
    static std::string graceWait() { return "wait " + std::to_string(static_cast<int>(kGraceMs)); }

private:
    // The file changes only when the game saves (a new file renamed over the
    // old), so it is read again only when its inode, size or time differ.
    std::optional<Fault> storeParses(const fs::path& file) {
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0)
            return Fault{"store", "the store file " + file.string() + " is missing", {"# here the store file is missing"}};
        const std::array<long long, 4> seen{static_cast<long long>(st.st_ino), static_cast<long long>(st.st_size),
                                            static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec)};
        if (seen == lastStore_) return std::nullopt;
        std::ifstream in(file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto first = text.find_first_not_of(" \t\r\n");
        if (!in.good() && !in.eof()) return Fault{"store", "the store file cannot be read", {"# here the store file cannot be read"}};
        if (first == std::string::npos || text[first] != '{' || !nlohmann::json::accept(text))
            return Fault{"store", "the store file does not parse", {"# here the store file does not parse"}};
        if (auto f = storedValues(nlohmann::json::parse(text))) return f;
        lastStore_ = seen;
        return std::nullopt;
    }

    // A value the load would refuse is progress lost at the next start: every
    // key of the file must hold what the load takes back.
    static std::optional<Fault> storedValues(const nlohmann::json& saved) {
        if (!saved.is_object()) return Fault{"store", "the store file is no object", {"# here the store file is no object"}};
        for (const auto& [name, v] : saved.items()) {
            bool ok = true;
            if (auto key = game::findKey(name)) {
                ok = v.is_number() && game::acceptsLoaded(game::savedKey(*key), v.get<double>());
            } else if (game::slotOfKey(name)) {
                ok = v.is_string() && game::isSlotValue(v.get<std::string>());
            }
            if (ok) continue;
            // Whole numbers as the store's own keys read, not as the file's doubles.
            const bool whole = v.is_number() && std::isfinite(v.get<double>()) &&
                               v.get<double>() == std::floor(v.get<double>()) && std::fabs(v.get<double>()) < 1e15;
            const std::string shown = whole ? std::to_string(v.get<long long>()) : v.dump();
            const std::string what = "the store holds " + name + " = " + shown + ", which a reload refuses";
            return Fault{"stored", what, {"# here " + what}};
        }
        return std::nullopt;
    }

    // The fields read after every line, named once: under the sanitizers an
    // allocation per field and line would cost more than the play.
    struct ItemFields {
        std::string id, selected, pickup;
    };
    static const std::vector<ItemFields>& itemFields() {
        static const std::vector<ItemFields> fields = [] {
            std::vector<ItemFields> f;
            for (const game::ItemInfo& item : game::items()) {
                const std::string id(item.id);
                f.push_back({id, id + "selected", id + "pickup"});
            }
            return f;
        }();
        return fields;
    }

    static std::optional<Fault> inventory(const engine::Game& game) {
        static const std::vector<std::string> slotFields(game::slotKeys().begin(), game::slotKeys().end());
        auto field = [&](std::string_view f) { return game.readState(f).value_or("(no field)"); };
        std::array<std::string, game::kSlotCount> slots;
        for (int k = 1; k <= game::kSlotCount; ++k) {
            std::string& s = slots[static_cast<std::size_t>(k - 1)];
            s = field(slotFields[static_cast<std::size_t>(k - 1)]);
            if (s != game::kEmptySlot && !game::findItem(s))
                return Fault{"slot", "slot " + std::to_string(k) + " holds \"" + s + "\", no item",
                             {"expect state " + game::slotKey(k) + " none"}};
        }
        const std::string* selected = nullptr;
        for (const ItemFields& item : itemFields()) {
            const std::string& id = item.id;
            if (field(item.selected) == "1") {
                if (selected)
                    return Fault{"selected", "both " + *selected + " and " + id + " are selected",
                                 {"expect state " + id + "selected 0"}};
                selected = &id;
            }
            // Items without a pickup flag (the key cards) say nothing about holding.
            const std::string pickup = field(item.pickup);
            const auto in = std::count(slots.begin(), slots.end(), id);
            if (pickup == "1" && in != 1)
                return Fault{"held", id + " is held but lies in " + std::to_string(in) + " slots",
                             {in == 0 ? "expect state " + id + "pickup 0" : "expect state " + secondSlot(slots, id) + " none"}};
            if (pickup == "0" && in > 0)
                return Fault{"held", id + " lies in a slot but is not held", {"expect state " + id + "pickup 1"}};
        }
        return std::nullopt;
    }

    static std::string secondSlot(const std::array<std::string, game::kSlotCount>& slots, const std::string& id) {
        int seen = 0;
        for (int k = 1; k <= game::kSlotCount; ++k)
            if (slots[static_cast<std::size_t>(k - 1)] == id && ++seen == 2) return game::slotKey(k);
        return game::slotKey(1);
    }

    static std::optional<Fault> curtain(engine::testing::ScriptPlayer& player) {
        const std::vector<std::string> check = {"expect object transitionfade alpha 0 0.001",
                                                "expect state transitioninprogress 0"};
        for (const std::string& line : check) {
            std::string why;
            if (!player.run(line, why))
                return Fault{"curtain", "over ten seconds without input, and " + line.substr(7) + " " + why, check};
        }
        return std::nullopt;
    }

    double idleMs_ = 0;
    bool idleChecked_ = false;
    std::optional<double> pendingSince_;
    std::array<long long, 4> lastStore_{};
};

// The game of the options, or the game itself.
std::function<std::unique_ptr<engine::Game>()> gameOf(const Options& o) {
    if (o.makeGame) return o.makeGame;
    return [] { return std::make_unique<game::TalvexGame>(); };
}

fs::path freshStore(const Options& o, const char* name) {
    const fs::path dir = o.workDir / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir;
}

engine::testing::Options engineOptions(const Options& o, const fs::path& store) {
    engine::testing::Options e;
    e.storeDir = store;
    e.model = o.model;
    e.pixelHeight = o.pixelHeight;
    e.languages = o.languages;
    return e;
}

// The next line a player would play, at random.
class Hands {
public:
    Hands(std::uint64_t seed, std::vector<std::string> pool) : rng_(seed), pool_(std::move(pool)) {}

    std::string next(engine::testing::ScriptPlayer& player, const Checker& checker) {
        if (player.ended()) return "restart";
        if (checker.waitsForTheCurtain()) return Checker::graceWait();
        if (suspended_) {
            if (chance(0.4)) {
                suspended_ = false;
                return "event resume";
            }
            return "wait " + std::to_string(between(0, 2000));
        }
        const bool away = !pool_.empty() && std::find(pool_.begin(), pool_.end(), engine::currentScene()) == pool_.end();
        const double r = unit() * 100;
        if (r < 30) {
            // Mostly where something listens, so the rooms' hotspots are found.
            const auto targets = player.touchTargets();
            if (!targets.empty()) {
                const auto& t = targets[static_cast<std::size_t>(between(0, static_cast<int>(targets.size()) - 1))];
                return "tap " + std::to_string(inside(t.x0, t.x1)) + " " + std::to_string(inside(t.y0, t.y1));
            }
        }
        if (r < 45) return "tap " + std::to_string(between(0, 479)) + " " + std::to_string(between(0, 319));
        if (r < 47) {
            // Off the screen, past one edge or another.
            const bool side = chance(0.5);
            const int off = between(1, 60) * (chance(0.5) ? -1 : 1);
            const int x = side ? (off < 0 ? off : 479 + off) : between(0, 479);
            const int y = side ? between(0, 319) : (off < 0 ? off : 319 + off);
            return "tap " + std::to_string(x) + " " + std::to_string(y);
        }
        if (r < 57)
            return "drag " + std::to_string(between(0, 479)) + " " + std::to_string(between(0, 319)) + " " +
                   std::to_string(between(-20, 499)) + " " + std::to_string(between(-20, 339)) + " " +
                   std::to_string(between(0, 800));
        if (r < 84) return "wait " + std::to_string(between(0, 1500));
        if (r < 86) return "wait " + std::to_string(between(10000, 12000));
        if (r < 88) {
            suspended_ = true;
            return "event suspend";
        }
        if (r < 88.5) return "event exit";
        if (r < 89) return "restart";
        // Away from the scenes it was given, it jumps back to them soon.
        if (r < (away ? 99.0 : 94.0) && !pool_.empty())
            return "goto " + pool_[static_cast<std::size_t>(between(0, static_cast<int>(pool_.size()) - 1))];
        return "wait " + std::to_string(between(0, 400));
    }

private:
    double unit() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
    bool chance(double p) { return unit() < p; }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // A whole point in [lo, hi) (the driver takes whole numbers from us, so scripts stay short to read).
    int inside(float lo, float hi) {
        const int a = static_cast<int>(std::ceil(lo)), b = static_cast<int>(std::ceil(hi)) - 1;
        return b < a ? a : between(a, b);
    }

    std::mt19937_64 rng_;
    std::vector<std::string> pool_;
    bool suspended_ = false;
};

struct Replayed {
    std::optional<Fault> fault;
    std::size_t at = 0;  // the line after which it showed
};

Replayed replayLines(const std::vector<std::string>& lines, const Options& o) {
    engine::testing::ScriptPlayer player(engineOptions(o, freshStore(o, "replay")), gameOf(o));
    Checker checker;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string why;
        // A line that no longer fits (after a removed restart) is no reproduction.
        if (!player.run(lines[i], why)) return {};
        if (auto f = checker.after(lines[i], player)) return {f, i};
    }
    return {};
}

using Replay = std::function<Replayed(const std::vector<std::string>&)>;

// Shortens the lines while the same kind of fault still shows: first the
// shortest tail from a jump or a restart on that still fails (what came
// before often matters only through the store), then ever smaller runs of
// lines removed.
std::vector<std::string> shorten(std::vector<std::string> lines, const std::string& kind, const Options& o,
                                 const Replay& again, Fault& last) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(o.shrinkSeconds);
    auto keep = [&](std::vector<std::string> candidate) {
        const Replayed r = again(candidate);
        if (!r.fault || r.fault->kind != kind) return false;
        candidate.resize(r.at + 1);
        lines = std::move(candidate);
        last = *r.fault;
        return true;
    };
    for (std::size_t i = lines.size(); i-- > 1 && Clock::now() < deadline;) {
        if (lines[i].rfind("goto ", 0) != 0 && lines[i] != "restart") continue;
        if (keep(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end()))) break;
    }
    std::size_t parts = 2;
    while (lines.size() > 1 && Clock::now() < deadline) {
        const std::size_t chunk = (lines.size() + parts - 1) / parts;
        bool shorter = false;
        for (std::size_t start = 0; start < lines.size() && Clock::now() < deadline && !shorter; start += chunk) {
            std::vector<std::string> candidate(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(start));
            candidate.insert(candidate.end(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), start + chunk)),
                             lines.end());
            shorter = keep(std::move(candidate));
        }
        if (shorter) {
            parts = std::max<std::size_t>(parts - 1, 2);
        } else {
            if (parts >= lines.size()) break;
            parts = std::min(lines.size(), parts * 2);
        }
    }
    return lines;
}

// Sends whole buffers down a pipe, whatever the pipe takes at a time.
void send(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ::_exit(70);
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Everything a child writes down the pipe until it ends, one line each.
std::vector<std::string> receive(int fd) {
    std::vector<std::string> out;
    std::string pending;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t from = 0;
        for (std::size_t nl; (nl = pending.find('\n', from)) != std::string::npos; from = nl + 1)
            out.push_back(pending.substr(from, nl - from));
        pending.erase(0, from);
    }
    return out;
}

// Runs `body` in a child process whose standard output and error go nowhere
// (a crash's report would repeat at every try); what it sends comes back.
// The child's status is in `status`.
std::vector<std::string> inChild(const std::function<void(int)>& body, bool quiet, int& status) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (quiet) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        body(fds[1]);
        ::close(fds[1]);
        // The leak check of a sanitizer build runs at this exit.
        std::exit(0);
    }
    ::close(fds[1]);
    auto out = receive(fds[0]);
    ::close(fds[0]);
    ::waitpid(pid, &status, 0);
    return out;
}

// A replay that may crash the game: in a child, which reports each line
// before it runs it and "end" when all ran.
Replayed replayCrash(const std::vector<std::string>& lines, const Options& o) {
    int status = 0;
    const auto sent = inChild(
        [&](int out) {
            engine::testing::ScriptPlayer player(engineOptions(o, freshStore(o, "replay")), gameOf(o));
            for (std::size_t i = 0; i < lines.size(); ++i) {
                send(out, std::to_string(i) + "\n");
                std::string why;
                if (!player.run(lines[i], why)) break;
            }
            send(out, "end\n");
            ::_exit(0);
        },
        true, status);
    if (sent.empty() || sent.back() == "end") return {};
    return {Fault{"crash", "the game crashed (the sanitizer's report, if any, is above)", {}},
            static_cast<std::size_t>(std::stoull(sent.back()))};
}

}  // namespace

Result play(const Options& o) {
    Result result;
    std::vector<std::string> lines;
    std::optional<Fault> fault;
    const auto start = Clock::now();
    {
        engine::testing::ScriptPlayer player(engineOptions(o, freshStore(o, "play")), gameOf(o));
        std::vector<std::string> pool = o.scenes;
        if (pool.empty()) pool = engine::registeredScenes();
        for (const std::string& name : pool) {
            if (engine::isSceneRegistered(name)) continue;
            result.failed = true;
            result.fault = "no scene is named \"" + name + "\"";
            return result;
        }
        result.pool = pool.size();
        Hands hands(o.seed, pool);
        Checker checker;
        for (long long step = 0; step < o.steps && !fault; ++step) {
            lines.push_back(hands.next(player, checker));
            if (o.onLine) o.onLine(lines.back());
            std::string why;
            if (!player.run(lines.back(), why)) fault = Fault{"driver", "the driver refused the line: " + why, {}};
            else fault = checker.after(lines.back(), player);
            ++result.steps;
            if (!player.ended()) result.visited.insert(engine::currentScene());
        }
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!fault) return result;
    result.failed = true;
    Fault last = *fault;
    if (fault->kind != "driver")
        lines = shorten(std::move(lines), fault->kind, o, [&](const auto& l) { return replayLines(l, o); }, last);
    result.fault = last.what;
    result.script = std::move(lines);
    result.script.insert(result.script.end(), last.check.begin(), last.check.end());
    return result;
}

Result playGuarded(const Options& o) {
    // The child plays and sends each line before it runs it, then its result.
    const auto start = Clock::now();
    int status = 0;
    const auto sent = inChild(
        [&](int out) {
            Options child = o;
            child.onLine = [out](const std::string& line) { send(out, "L " + line + "\n"); };
            const Result r = play(child);
            std::ostringstream msg;
            msg << "R " << r.failed << " " << r.steps << " " << r.seconds << " " << r.pool << "\n";
            msg << "F " << r.fault << "\n";
            for (const auto& v : r.visited) msg << "V " << v << "\n";
            for (const auto& line : r.script) msg << "S " << line << "\n";
            msg << "E\n";
            send(out, msg.str());
        },
        false, status);
    Result r;
    std::vector<std::string> lines;
    bool ended = false;
    for (const std::string& m : sent) {
        const std::string rest = m.size() > 2 ? m.substr(2) : std::string();
        switch (m.empty() ? ' ' : m[0]) {
            case 'L': lines.push_back(rest); break;
            case 'R': {
                std::istringstream in(rest);
                in >> r.failed >> r.steps >> r.seconds >> r.pool;
                break;
            }
            case 'F': r.fault = rest; break;
            case 'V': r.visited.insert(rest); break;
            case 'S': r.script.push_back(rest); break;
            case 'E': ended = true; break;
            default: break;
        }
    }
    if (ended) {
        if (!r.failed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            // It played through, and a check at its end (a sanitizer's leak check) failed.
            r.failed = true;
            r.fault = "the play ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                      " after its last step (see above)";
        }
        return r;
    }
    r.failed = true;
    r.steps = static_cast<long long>(lines.size());
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    Fault last{"crash", "the game crashed during the last line (the sanitizer's report, if any, is above)", {}};
    r.script = shorten(std::move(lines), "crash", o, [&](const auto& l) { return replayCrash(l, o); }, last);
    r.fault = last.what;
    return r;
}

fs::path scratchFolder() {
    std::error_code ec;
    const fs::path shm = "/dev/shm";
    if (fs::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0) return shm;
    return fs::temp_directory_path();
}

std::string replay(const std::vector<std::string>& lines, const Options& o) {
    const Replayed r = replayLines(lines, o);
    return r.fault ? r.fault->what : std::string();
}

// The talvex flags of a device other than the default one.
static std::string device(const Options& o) {
    const Options plain;
    std::string flags;
    if (o.model != plain.model) flags += " --model " + o.model;
    if (o.pixelHeight != plain.pixelHeight) flags += " --pixel-height " + std::to_string(o.pixelHeight);
    if (o.languages != plain.languages) {
        flags += " --language ";
        for (std::size_t i = 0; i < o.languages.size(); ++i) flags += (i ? "," : "") + o.languages[i];
    }
    return flags;
}

std::string report(const Options& o, const Result& r) {
    std::ostringstream out;
    out << "monkey: seed " << o.seed << ", step " << r.steps << ": " << r.fault << "\n"
        << "monkey: this script reproduces it from a fresh store (talvex --headless --store EMPTYDIR"
        << device(o) << " --script FILE):\n";
    for (const std::string& line : r.script) out << line << "\n";
    return out.str();
}

}  // namespace monkey
