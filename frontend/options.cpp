#include "frontend/options.h"

#include <array>
#include <functional>
#include <vector>

#include "engine/audio.h"
#include "engine/display.h"
#include "frontend/fullscreenkit.h"
#include "frontend/newgamereset.h"
#include "shell/interface.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "shell/textstates.h"
#include "shell/translations.h"

namespace game {

namespace {

constexpr engine::Color kGreen{0, 1, 0};
constexpr engine::Color kLightRed{1, 87.0f / 255, 87.0f / 255};
constexpr float kTextSize = 20;
constexpr float kBoxTextSize = 16;

enum class Control { none, language, reset };

// The pictures beneath the switches, bottom to top; two of them are buttons.
struct Picture {
    const char* file;
    float w, h, x, y;
    Control control;
};
constexpr Picture kPictures[] = {
    {"images/optionsbg.jpg", 480, 320, 240, 160, Control::none},
    {"images/optionsmusictext.png", 101, 28, 149, 81, Control::none},
    {"images/optionssoundtext.png", 116, 23, 155, 126, Control::none},
    {"images/optionslanguagetext.png", 182, 27, 233, 187, Control::language},
    {"images/optionsresettext.png", 214, 28, 236, 238, Control::reset},
};

// The two switches: the on-image is the tap area, also while hidden.
struct Switch {
    Key key;
    const char* name;  // for the driver
    float y;           // of the on and off images
    TextKey label;
    float labelX, labelY;  // a 91 x 35 box
    float stateY;          // a 130 x 28 box at x 428
};
constexpr Switch kSwitches[] = {
    {Key::musicon, "optionsmusic", 83, TextKey("Music"), 247, 84, 85},
    {Key::soundon, "optionssound", 128, TextKey("Sound"), 263, 131, 133},
};

// The translated labels under the two buttons, shown outside English only.
// The confirmation box covers the language button and the upper half of its
// label, so that label steps aside while the box is open.
struct Caption {
    TextKey key;
    float x, y;
    bool underBox;
};
constexpr Caption kButtonCaptions[] = {
    {TextKey("Language"), 240, 212, true},
    {TextKey("Reset Game"), 240, 261, false},
};

bool changeRunning() { return value(Key::transitioninprogress) != 0; }

// A control acts on touch-down, and not while a scene change runs.
void onTap(engine::Object o, std::function<void()> act) {
    o.setTouchListener([act = std::move(act)](const engine::TouchEvent& e) {
        if (e.phase == engine::TouchPhase::Began && !changeRunning()) act();
        return true;
    });
}

class Options : public FullScreen {
    struct SwitchView {
        const Switch* row;
        engine::Object on, off, label, state;
    };

    void build(engine::Object view) override {
        ui().uihint.setAlpha(0);
        boxOpen_ = false;
        back_ = loadSound("sounds/backmenu.mp3");
        switch_ = loadSound("sounds/switch.mp3");
        resetConfirm_ = loadSound("sounds/confirm.mp3");
        // Its own play releases it; an unplayed one goes with the screen.
        loadOneShot("opconfirmsound", "sounds/confirm.mp3");

        for (const Picture& p : kPictures) {
            engine::Object img = engine::newImage(view, p.file, p.w, p.h);
            img.setPosition(p.x, p.y);
            if (p.control == Control::language) languageButton_ = img;
            if (p.control == Control::reset) resetButton_ = img;
        }
        for (std::size_t i = 0; i < switches_.size(); ++i) {
            const Switch& s = kSwitches[i];
            SwitchView& v = switches_[i];
            v.row = &s;
            v.on = engine::newImage(view, "images/optionson.png", 72, 23);
            v.on.setPosition(329, s.y);
            v.on.setVisible(false);
            v.on.setHitTestable(true);
            v.off = engine::newImage(view, "images/optionsoff.png", 72, 23);
            v.off.setPosition(329, s.y);
            v.off.setVisible(false);
            engine::nameObject(std::string(s.name) + "on", v.on);
            engine::nameObject(std::string(s.name) + "off", v.off);
        }
        const std::string& lang = state().language;
        std::vector<engine::Object> texts;
        for (SwitchView& v : switches_) {
            v.label = engine::newTextBox(view, tr(v.row->label, lang), v.row->labelX, v.row->labelY, 91, 35, kTextSize);
            texts.push_back(v.label);
        }
        for (SwitchView& v : switches_) {
            v.state = engine::newTextBox(view, "", 428, v.row->stateY, 130, 28, kTextSize);
            engine::nameObject(std::string(v.row->name) + "state", v.state);
            texts.push_back(v.state);
        }
        for (const Caption& c : kButtonCaptions) {
            texts.push_back(engine::newText(view, tr(c.key, lang), c.x, c.y, kTextSize));
            if (c.underBox) underBox_.push_back(texts.back());
        }

        box_ = engine::newImage(view, "images/areyousurebox.jpg", 214, 120);
        box_.setPosition(240, 160);
        message_ = engine::newText(view, tr("Are you sure?", lang), 240, 130, kBoxTextSize);
        yes_ = engine::newTextBox(view, tr("Yes", lang), 186, 191, 62, 42, kBoxTextSize, kGreen);
        no_ = engine::newTextBox(view, tr("No", lang), 319, 191, 62, 42, kBoxTextSize, kLightRed);
        for (engine::Object o : {box_, message_, yes_, no_}) o.setAlpha(0);
        engine::nameObject("optionsbox", box_);
        engine::nameObject("optionsmessage", message_);
        engine::nameObject("optionsyes", yes_);
        engine::nameObject("optionsno", no_);

        backIcon_ = screenbackbutton(view, {leaveTo("title", "onTouchhalledoor"), back_});
        engine::nameObject("optionsback", backIcon_);
        tallphoneshift({{backIcon_, 267}});

        // In English the label and state pictures say it all.
        if (lang == "en")
            for (engine::Object t : texts) t.setVisible(false);
        showState(switches_[1]);
        showState(switches_[0]);

        // What shows only after taps: the other wording of each switch, the box, its last message.
        for (SwitchView& v : switches_)
            textstate(v.state, [this, &v] { showState(v, value(v.row->key) == 1 ? 0 : 1); });
        textstate(message_, [this] { askReset(); });
        textstate(message_, [this] {
            askReset();
            showLoading();
        });
    }

    void onEnter() override {
        for (SwitchView& v : switches_) onTap(v.on, [this, &v] { flip(v); });
        onTap(languageButton_, [this] {
            if (boxOpen_) return;
            playOneShot("opconfirmsound", 2);
            fadetoscene("optionslanguage", "onTouchhalledoor");
        });
        onTap(resetButton_, [this] {
            if (!boxOpen_) askReset();
        });
        onTap(yes_, [this] {
            if (boxOpen_) confirmReset();
        });
        onTap(no_, [this] {
            if (boxOpen_) closeBox();
        });
    }

    void onExit() override {
        for (SwitchView& v : switches_) v.on.clearTouchListener();
        for (engine::Object o : {languageButton_, resetButton_, yes_, no_, backIcon_}) o.clearTouchListener();
    }

    // The switch sound starts before the volumes change: switching sound off
    // cuts it short, switching it on lets it be heard.
    void flip(SwitchView& v) {
        if (boxOpen_) return;
        const double now = value(v.row->key);
        if (now != 0 && now != 1) return;
        engine::play(switch_);
        progress(v.row->key, now == 0 ? 1 : 0);
        changesound();
        showState(v);
    }

    void showState(SwitchView& v) { showState(v, value(v.row->key)); }
    void showState(SwitchView& v, double now) {
        v.on.setVisible(now == 1);
        v.off.setVisible(now == 0);
        if (now == 1) v.state.setText(tr("On", state().language));
        if (now == 0) v.state.setText(tr("Off", state().language));
    }

    void askReset() {
        engine::play(resetConfirm_);
        message_.setText(tr("Are you sure?", state().language));
        for (engine::Object o : {box_, message_, yes_, no_}) o.setAlpha(1);
        for (engine::Object o : underBox_) o.setAlpha(0);
        boxOpen_ = true;
    }

    void closeBox() {
        engine::play(switch_);
        for (engine::Object o : {box_, message_, yes_, no_}) o.setAlpha(0);
        for (engine::Object o : underBox_) o.setAlpha(1);
        boxOpen_ = false;
    }

    // The box stays open until the screen is left, so nothing else takes a tap.
    void confirmReset() {
        engine::play(switch_);
        showLoading();
        newgamereset();
        fadetoscene("title", "onhangarshuttleStart");
    }

    void showLoading() {
        message_.setText(tr("Loading...", state().language));
        yes_.setAlpha(0);
        no_.setAlpha(0);
    }

    bool boxOpen_ = false;
    engine::Sound back_, switch_, resetConfirm_;
    std::array<SwitchView, std::size(kSwitches)> switches_{};
    engine::Object languageButton_, resetButton_, box_, message_, yes_, no_, backIcon_;
    std::vector<engine::Object> underBox_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeOptions() { return std::make_unique<Options>(); }

}  // namespace game
