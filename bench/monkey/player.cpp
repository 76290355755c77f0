#include "monkey/player.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>
#include <sys/stat.h>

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
            } else if (!pendingSince_) {
                pendingSince_ = idleMs_;
            } else if (idleMs_ >= *pendingSince_ + kGraceMs) {
                idleChecked_ = true;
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
        lastStore_ = seen;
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

engine::testing::Options engineOptions(const fs::path& store) {
    engine::testing::Options e;
    e.storeDir = store;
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
        if (r < (away ? 99.0 : 94.0) && !pool_.empty()) return "goto " + pool_[static_cast<std::size_t>(between(0, static_cast<int>(pool_.size()) - 1))];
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
    engine::testing::ScriptPlayer player(engineOptions(freshStore(o, "replay")), gameOf(o));
    Checker checker;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string why;
        // A line that no longer fits (after a removed restart) is no reproduction.
        if (!player.run(lines[i], why)) return {};
        if (auto f = checker.after(lines[i], player)) return {f, i};
    }
    return {};
}

// Removes ever smaller runs of lines while the same kind of fault still shows.
std::vector<std::string> shorten(std::vector<std::string> lines, const std::string& kind, const Options& o, Fault& last) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(o.shrinkSeconds);
    std::size_t parts = 2;
    while (lines.size() > 1 && Clock::now() < deadline) {
        const std::size_t chunk = (lines.size() + parts - 1) / parts;
        bool shorter = false;
        for (std::size_t start = 0; start < lines.size() && Clock::now() < deadline; start += chunk) {
            std::vector<std::string> candidate(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(start));
            candidate.insert(candidate.end(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), start + chunk)),
                             lines.end());
            const Replayed r = replayLines(candidate, o);
            if (!r.fault || r.fault->kind != kind) continue;
            candidate.resize(r.at + 1);
            lines = std::move(candidate);
            last = *r.fault;
            parts = std::max<std::size_t>(parts - 1, 2);
            shorter = true;
            break;
        }
        if (!shorter) {
            if (parts >= lines.size()) break;
            parts = std::min(lines.size(), parts * 2);
        }
    }
    return lines;
}

}  // namespace

Result play(const Options& o) {
    Result result;
    std::vector<std::string> lines;
    std::optional<Fault> fault;
    const auto start = Clock::now();
    {
        engine::testing::ScriptPlayer player(engineOptions(freshStore(o, "play")), gameOf(o));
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
    if (fault->kind != "driver") lines = shorten(std::move(lines), fault->kind, o, last);
    result.fault = last.what;
    result.script = std::move(lines);
    result.script.insert(result.script.end(), last.check.begin(), last.check.end());
    return result;
}

std::string replay(const std::vector<std::string>& lines, const Options& o) {
    const Replayed r = replayLines(lines, o);
    return r.fault ? r.fault->what : std::string();
}

std::string report(const Options& o, const Result& r) {
    std::ostringstream out;
    out << "monkey: seed " << o.seed << ", step " << r.steps << ": " << r.fault << "\n"
        << "monkey: this script reproduces it from a fresh store (talvex --headless --store EMPTYDIR --script FILE):\n";
    for (const std::string& line : r.script) out << line << "\n";
    return out.str();
}

}  // namespace monkey
