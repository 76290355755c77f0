#pragma once
// The application: command line, window or headless run, device information,
// system events, web addresses, random numbers, and the hooks through which
// the test driver looks into the game.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Store;

struct DeviceInfo {
    std::string platform;            // "Linux", "Android", "iPhone OS" ...
    std::string model;               // "iPhone5,1" when overridden, else the SDL platform
    int pixelHeight = 640;           // of the display, in pixels
    std::vector<std::string> languages;  // preferred, two-letter codes, best first
};
const DeviceInfo& device();

enum class SystemEvent { Suspend, Resume, Exit };
void onSystemEvent(std::function<void(SystemEvent)> fn);

// Opens a web address in the browser; headless runs only record it.
void openUrl(std::string_view url);

// The one seeded generator (`--seed`), so headless runs repeat exactly.
std::uint32_t randomInt(std::uint32_t lo, std::uint32_t hi);  // inclusive
double randomUnit();  // [0, 1)

// Opens the persistent store `name` in the store folder; the engine keeps it
// for the run, and the driver reads it back.
Store& openStore(std::string_view name);

// Where art is looked up: `<assets>/images/...`.
std::filesystem::path assetPath(std::string_view file);
bool headless();

// The game as the application runs it. A fresh instance is made at every
// start (also the driver's `restart`).
class Game {
public:
    virtual ~Game() = default;
    virtual void start() = 0;
    // The driver's view of the game state: a field's value as text, "absent",
    // or nullopt for an unknown field.
    virtual std::optional<std::string> readState(std::string_view field) const = 0;
    // `set FIELD VALUE`: writes progress as a scene would. False for an unknown field.
    virtual bool writeState(std::string_view field, std::string_view value) = 0;
    // The translation of a key in the current language.
    virtual std::string translate(std::string_view key) const = 0;
};

struct AppInfo {
    std::string name;     // "talvex"
    std::string version;  // "1.9"
    std::string title;    // window title
    std::string organisation;  // for the per-user data folder
    // Folders tried, in order, for art when `--assets` is not given (the
    // folder holding `images/` and `sounds/`); the executable's folder is tried first.
    std::vector<std::filesystem::path> assetFolders;
};

// Parses the command line and runs the game until it ends; returns the exit status.
int runApp(int argc, char** argv, const AppInfo& info, std::function<std::unique_ptr<Game>()> makeGame);

}  // namespace engine
