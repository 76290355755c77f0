/*
 * Shows the credits as a chain of fades. build() lays out the pictures with the credit lines at
 * alpha 0 and starts the first fade, and each fade's completion starts the next until the last
 * line passes into the endless glow loop. The background carries the screen's touch listener, put
 * on in onEnter() and taken off in onExit(), and it lets a tap leave only once leave_ is set and
 * no scene change is running.
 */
#include "frontend/credit.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "engine/display.h"
#include "engine/time.h"
#include "frontend/fullscreenkit.h"
#include "shell/interface.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/sounds.h"
#include "shell/state.h"

namespace game {

namespace {

// The credit lines, pictures in every language, revealed top to bottom.
struct Line {
    const char* file;
    float w, h;
    float x, y;
};
constexpr Line kLines[] = {
    {"images/creditprogram.png", 304, 36, 240, 120},
    {"images/creditart.png", 101, 36, 139, 160},
    {"images/creditdesign.png", 318, 31, 248, 200},
    {"images/creditperson.png", 248, 36, 240, 240},
    {"images/creditthanks.png", 234, 24, 240, 280},
};
// Sizes lines_ and marks the last row, so a row added to kLines is faded in, and becomes the one
// that opens the way out, with no other change.
constexpr std::size_t kLineCount = std::size(kLines);
constexpr double kRevealMs = 800;

class Credit : public FullScreen {
    void build(engine::Object view) override {
        ui().uihint.setAlpha(0);
        leave_ = false;
        background_ = engine::newImage(view, "images/introstarbg.jpg", 480, 320);
        background_.setPosition(240, 160);
        engine::newImage(view, "images/talvextitletext.png", 300, 75).setPosition(240, 60);
        for (std::size_t i = 0; i < kLineCount; ++i) {
            const Line& l = kLines[i];
            lines_[i] = engine::newImage(view, l.file, l.w, l.h);
            lines_[i].setPosition(l.x, l.y);
            lines_[i].setAlpha(0);
            engine::nameObject("creditline" + std::to_string(i + 1), lines_[i]);
        }
        reveal(0);
    }

    // Each line fades in when the one before is fully shown; the last can be
    // tapped away from the moment it starts, then blinks for as long as it stays.
    void reveal(std::size_t i) {
        // Fades start 800 ms apart: the fifth begins about 3200 ms after build() and sets leave_
        // then, and its blinking starts at about 4000 ms.
        if (i == kLineCount - 1) leave_ = true;
        auto next = [this, i] {
            if (i + 1 < kLineCount) reveal(i + 1);
            else blink(lines_[i]);
        };
        transitionStash().put("creditline" + std::to_string(i + 1),
                              engine::transitionTo(lines_[i], engine::Prop::Alpha, 1, kRevealMs, engine::Ease::Linear, next));
    }

    // The line is fully shown when this starts, so the glow begins with its fade-out. With no
    // keepGoing set, the loop has no end of its own.
    static void blink(engine::Object line) {
        GlowSpec glow;
        glow.lead = line;
        glow.halfMs = 500;
        glow.first = FirstHalf::out;
        glowcycle(std::move(glow));
    }

    void onEnter() override {
        background_.setTouchListener([this](const engine::TouchEvent& e) {
            if (e.phase != engine::TouchPhase::Began) return false;
            if (value(Key::transitioninprogress) == 0 && leave_) {
                endtotitle();
                fadetoscene("title", "onhangarshuttleStart");
            }
            // A press is taken even when it comes too early to leave.
            return true;
        });
    }

    void onExit() override { background_.clearTouchListener(); }

    bool leave_ = false;
    engine::Object background_;
    std::array<engine::Object, kLineCount> lines_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeCredit() { return std::make_unique<Credit>(); }

}  // namespace game
