// "hints": what to do next. The screen shows the one or two lines of the
// stage the player has reached; a goal already met is dimmed and ticked.

#include <memory>

#include "aids/hintstages.h"
#include "engine/audio.h"
#include "engine/display.h"
#include "frontend/fullscreenkit.h"
#include "frontend/gotosavedscene.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "shell/textstates.h"
#include "shell/translations.h"

namespace game {

namespace {

constexpr engine::Color kWhite{1, 1, 1};

class Hints : public FullScreen {
public:
    Hints() { saveAtEntry(); }

private:
    void build(engine::Object view) override {
        hideinventoryui();
        engine::newImage(view, "images/optionslaunguagebg.jpg", 480, 320).setPosition(240, 160);
        engine::newImage(view, "images/hintstext.png", 94, 30).setPosition(240, 65);
        moreHelp_ = engine::newImage(view, "images/morehelptext.png", 184, 30);
        moreHelp_.setPosition(390, 300);
        engine::nameObject("hintmorehelp", moreHelp_);

        // Each line runs down from its box's top edge, so a checkmark stands
        // beside the line's first row.
        const HintStage& first = hintstages().front();
        const std::string& lang = state().language;
        top_ = engine::newTextBox(view, tr(first.topText, lang), 241, 167, 336, 150, 16, kWhite);
        mid_ = engine::newTextBox(view, tr(first.midText, lang), 241, 189, 336, 70, 16, kWhite);
        top_.setAlpha(0);
        mid_.setAlpha(0);
        topCheck_ = engine::newImage(view, "images/hintscheckmark.png", 47, 46);
        topCheck_.setPosition(386, 102);
        topCheck_.setAlpha(0);
        midCheck_ = engine::newImage(view, "images/hintscheckmark.png", 47, 46);
        midCheck_.setPosition(386, 165);
        midCheck_.setAlpha(0);
        engine::nameObject("hinttop", top_);
        engine::nameObject("hintmid", mid_);
        engine::nameObject("hinttopcheck", topCheck_);
        engine::nameObject("hintmidcheck", midCheck_);

        back_ = screenbackbutton(view, {.leave = [] { changefadescene(); gotosavedscene(); },
                                        .sound = sounds().backsound,
                                        .channel = 2});
        engine::nameObject("hintback", back_);
        tallphoneshift({{back_, 267}});

        if (auto hint = currenthint()) show(*hint);
        // Each stage shows with its own progress; the text check sees them all.
        // A stage of one line shows the screen as it comes up, without the line below.
        for (const HintStage& s : hintstages())
            textstate(top_, [this, &s] {
                mid_.setAlpha(0);
                midCheck_.setAlpha(0);
                show(HintView{&s});
            });
    }

    void show(const HintView& hint) {
        const std::string& lang = state().language;
        const HintStage& s = *hint.stage;
        top_.setText(tr(s.topText, lang));
        top_.setFontSize(s.topSize);
        top_.setAlpha(hint.topMet ? 0.5f : 1);
        topCheck_.setAlpha(hint.topMet ? 1 : 0);
        if (!s.twoLines()) return;
        mid_.setText(tr(s.midText, lang));
        mid_.setAlpha(hint.midMet ? 0.5f : 1);
        midCheck_.setAlpha(hint.midMet ? 1 : 0);
    }

    void onEnter() override {
        moreHelp_.setTouchListener([](const engine::TouchEvent& e) {
            if (e.phase != engine::TouchPhase::Began) return true;
            if (value(Key::transitioninprogress) != 0) return true;
            engine::play(sounds().touchsound);
            fadetoscene("morehelp", "onhangarshuttleStart");
            return true;
        });
    }

    void onExit() override {
        moreHelp_.clearTouchListener();
        back_.clearTouchListener();
    }

    engine::Object moreHelp_, top_, mid_, topCheck_, midCheck_, back_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeHints() { return std::make_unique<Hints>(); }

}  // namespace game
