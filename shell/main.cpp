// Morvane Talvex: the game's entry point.

#include <memory>

#include "engine/app.h"
#include "shell/talvexgame.h"

int main(int argc, char** argv) {
    engine::AppInfo info;
    info.name = "talvex";
    info.version = "1.9";
    info.title = "Morvane Talvex";
    info.organisation = "talvex";
#ifdef TALVEX_SOURCE_DIR
    // Adds the source folder to the asset folders, only in builds that define the macro.
    info.assetFolders.emplace_back(TALVEX_SOURCE_DIR);
#endif
    // Takes a factory, so no game object exists before runApp() is entered.
    return engine::runApp(argc, argv, info, [] { return std::make_unique<game::TalvexGame>(); });
}
