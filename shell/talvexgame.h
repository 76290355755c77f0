#pragma once
// The game as the engine runs it: start-up and the driver's view of the state.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/app.h"

namespace game {

class TalvexGame : public engine::Game {
public:
    TalvexGame();
    ~TalvexGame() override;
    void start() override;
    std::optional<std::string> readState(std::string_view field) const override;
    bool writeState(std::string_view field, std::string_view value) override;
    std::string translate(std::string_view key) const override;
};

// Registers every scene of the game by its name.
void registerScenes();

}  // namespace game
