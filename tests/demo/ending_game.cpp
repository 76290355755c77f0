// A game on the engine that the tests end from outside (a hangup, the display
// gone, its window destroyed). It saves as its room is entered, then takes an
// item that only the save on quitting keeps, and says "ready" on standard
// output. It goes on writing a line there every tenth of a second, and moves
// a square at every frame so the window is drawn all the time.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "engine/app.h"
#include "engine/display.h"
#include "engine/store.h"
#include "engine/time.h"

namespace {

engine::Store& box() { return engine::openStore("ending"); }

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void tickForEver() {
    engine::startTimer(100, [] {
        say("tick");
        tickForEver();
    });
}

class EndingGame : public engine::Game {
public:
    void start() override {
        engine::onSystemEvent([](engine::SystemEvent e) {
            if (e == engine::SystemEvent::Exit) box().save();
        });
        box().set("entered", 1);
        box().save();
        engine::Object square = engine::newRect({}, 40, 160, 40, 40, engine::Color{0.9f, 0.6f, 0.1f});
        engine::onEveryFrame([square]() mutable { square.setX(40 + static_cast<float>(engine::frameCount() % 400)); });
        engine::startTimer(300, [] {
            box().set("taken", 1);
            say("ready");
            tickForEver();
        });
    }
    std::optional<std::string> readState(std::string_view) const override { return std::nullopt; }
    bool writeState(std::string_view, std::string_view) override { return false; }
    std::string translate(std::string_view key) const override { return std::string(key); }
};

}  // namespace

int main(int argc, char** argv) {
    engine::AppInfo info{"ending_game", "1.0", "Ending test", "talvex", {}};
    return engine::runApp(argc, argv, info, [] { return std::make_unique<EndingGame>(); });
}
