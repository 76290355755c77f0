/*
 * Lets the player pick a language by tapping its button, and marks the current one. The screen
 * keeps no choice of its own: choose writes state().language, and showChoice reads it back to
 * place the single highlight and set the heading. build ends with showChoice, so the screen opens
 * with the current language marked. Button taps are wired in onEnter, removed in onExit and
 * ignored while a scene change runs.
 */
#include "frontend/optionslanguage.h"

#include <array>

#include "engine/audio.h"
#include "engine/display.h"
#include "frontend/fullscreenkit.h"
#include "shell/interface.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"
#include "shell/translations.h"

namespace game {

namespace {

// The buttons, bottom to top (the highlight lies just above English). Each
// language is named in itself, the same in every language.
struct LanguageButton {
    // Stored in state().language by choose and compared with it by showChoice, so the spelling
    // must match the codes used there.
    const char* code;
    float x, y;
    const char* name;
    float shadowX, shadowY;  // the white name sits 2 right and 1 up
};
constexpr float kNameLineSpacing = 26;
constexpr LanguageButton kButtons[] = {
    {"en", 126, 130, "English", 137, 134},
    {"es", 240, 130, "español", 250, 134},
    {"ko", 355, 130, "한국어", 369, 134},
    {"ja", 240, 189, "日本語", 251, 194},
    {"de", 126, 189, "Deutsch", 134, 194},
};

class OptionsLanguage : public FullScreen {
    void build(engine::Object view) override {
        ui().uihint.setAlpha(0);
        switch_ = loadSound("sounds/switch.mp3");
        back_ = loadSound("sounds/backmenu.mp3");

        engine::newImage(view, "images/optionslaunguagebg.jpg", 480, 320).setPosition(240, 160);
        engine::newImage(view, "images/optionslanguagetext.png", 182, 27).setPosition(240, 68);
        for (std::size_t i = 0; i < std::size(kButtons); ++i) {
            buttons_[i] = engine::newImage(view, "images/langbtn.png", 106, 55);
            buttons_[i].setPosition(kButtons[i].x, kButtons[i].y);
            if (i == 0) {
                highlight_ = engine::newImage(view, "images/langbtnactivate.png", 106, 55);
                highlight_.setPosition(kButtons[0].x, kButtons[0].y);
                engine::nameObject("langhighlight", highlight_);
            }
        }
        // At the font's own spacing a name's descenders (the g of "English") fall out of its box.
        for (const LanguageButton& b : kButtons) {
            // Black first, white second, so that the white name lies on top: "English" is drawn at
            // (137, 134), then at (139, 133). Both come after the button loop, so neither a button
            // nor the highlight covers a name.
            engine::newTextBox(view, b.name, b.shadowX, b.shadowY, 100, 30, 22, engine::Color{0, 0, 0}).setLineSpacing(kNameLineSpacing);
            engine::newTextBox(view, b.name, b.shadowX + 2, b.shadowY - 1, 100, 30, 22).setLineSpacing(kNameLineSpacing);
        }
        heading_ = engine::newText(view, tr("Language", state().language), 240, 93, 16);
        engine::nameObject("langheading", heading_);

        backIcon_ = screenbackbutton(view, {leaveTo("options", "onTouchhalledoor"), back_});
        engine::nameObject("langback", backIcon_);
        tallphoneshift({{backIcon_, 267}});
        showChoice();
    }

    void onEnter() override {
        for (std::size_t i = 0; i < std::size(kButtons); ++i) {
            buttons_[i].setTouchListener([this, i](const engine::TouchEvent& e) {
                if (e.phase == engine::TouchPhase::Began && value(Key::transitioninprogress) == 0) choose(kButtons[i]);
                return true;
            });
        }
    }

    void onExit() override {
        for (engine::Object b : buttons_) b.clearTouchListener();
        backIcon_.clearTouchListener();
    }

    // Only the running app's language: every text looked up from now on follows it.
    void choose(const LanguageButton& b) {
        // Must be set before showChoice, which reads the language from the state and not from b.
        state().language = b.code;
        engine::play(switch_);
        showChoice();
    }

    void showChoice() {
        const std::string& lang = state().language;
        // With a code that is not in the table nothing matches, and the highlight stays where it
        // was, at first on English.
        for (const LanguageButton& b : kButtons)
            if (lang == b.code) highlight_.setPosition(b.x, b.y);
        // The heading repeats the title picture in translation, so English hides it. Its old text
        // may stay meanwhile: going from "de" to "en" to "ja" sets it anew before it is needed.
        heading_.setVisible(lang != "en");
        if (lang != "en") heading_.setText(tr("Language", lang));
    }

    engine::Sound switch_, back_;
    // Sized from the table and filled in its order, so buttons_[i] and kButtons[i] are the same
    // language; the tap handler relies on that.
    std::array<engine::Object, std::size(kButtons)> buttons_;
    engine::Object highlight_, heading_, backIcon_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeOptionslanguage() { return std::make_unique<OptionsLanguage>(); }

}  // namespace game
