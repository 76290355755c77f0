// "cargobayterminal" (scene 18): the cargo terminal. Its disk inserter writes
// the blank disk into the code disk, or swallows the corrupted disk, which
// wrecks the robo gripper on the next visit to the cargo bay; and once the
// gripper has its battery the terminal sends it on its run.

#include <array>

#include "engine/time.h"
#include "scenekit/itemuse.h"
#include "scenekit/terminalscreen.h"
#include "shell/scenechange.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "shell/textstates.h"

namespace game {

namespace {

// The inserter waits off the screen on the right and slides in for the write page.
constexpr float kInserterOut = 598, kInserterIn = 421;
constexpr double kSlideMs = 1000;
constexpr double kWriteMs = 2000;

kit::Answer activateGripper() {
    if (!isOn(Key::cargogripperbatteryplaced)) return kit::denied();
    return kit::granted(TextKey("Robo Gripper activated!"), {{Key::gripperactivated, 1}});
}

class CargoBayTerminal : public LocationScene {
public:
    CargoBayTerminal() : LocationScene(18) {}

private:
    enum Inserter { empty, withDisk, withCorruptedDisk };

    void build(engine::Object view) override {
        diskready_ = true;
        terminal_ = kit::TerminalScreen(
            view, {.entries = {{.text = TextKey("Write Code Disk"),
                                .box = {296, 122, 400, 24},
                                .page = kit::ResultPage{.atCreation = TextKey("Insert Blank Disk")},
                                .onOpen = [this] { slideInserter(kInserterIn, engine::Ease::OutQuad); }},
                               {.text = TextKey("Activate Robo Gripper"),
                                .box = {221, 174, 250, 43},
                                .page = kit::ResultPage{.atCreation = TextKey("Insufficient power. Unable to activate"),
                                                        .task = activateGripper},
                                .otherResults = {TextKey("Robo Gripper activated!")}}},
                   .back = kit::kWideBack,
                   .relock = true,
                   .ownImages = [this](engine::Object v) { buildInserter(v); },
                   .onBack = [this] { slideInserter(kInserterOut, engine::Ease::InQuad); }});
        status_ = terminal_.objects().results[0];
        engine::nameObject("diskstatus", status_);

        if (isOn(Key::corrupteddiskinterminal)) {
            status_.setText(tr("Robo Gripper malfunction!", state().language));
            inserter_[withCorruptedDisk].setVisible(true);
        }
        // A disk written while the player was away waits, written, in the inserter.
        if (isOn(Key::blankdiskinterminal)) {
            show(withDisk);
            writeDone();
        }
        if (isOn(Key::codediskremove) && isOn(Key::corrupteddiskinterminal))
            status_.setText(tr("Robo Gripper malfunction!", state().language));
        if (isOn(Key::codediskremove)) show(empty);

        // What the disk's line says as the disks come and go.
        for (TextKey t : {TextKey("Robo Gripper malfunction!"), TextKey("Task completed"), TextKey("Writing code disk...")})
            textstate(status_, [this, t] {
                terminal_.open(1);
                status_.setText(tr(t, state().language));
            });
        textstate(status_, [this] {
            terminal_.open(1);
            writeDone();
        });
    }

    void buildInserter(engine::Object view) {
        constexpr const char* kFiles[] = {"images/diskinserter.png", "images/diskinserterwithdisk.png",
                                          "images/diskinserterwithcorrupteddisk.png"};
        for (std::size_t i = 0; i < inserter_.size(); ++i) {
            inserter_[i] = kit::picture(view, kFiles[i], {kInserterOut, 190, 165, 67});
            inserter_[i].setVisible(i == empty);
        }
        // The empty inserter takes the taps, also while a disk is drawn in its place.
        inserter_[empty].setHitTestable(true);
        engine::nameObject("diskinserter", inserter_[empty]);
        engine::nameObject("diskinserterwithdisk", inserter_[withDisk]);
        engine::nameObject("diskinsertercorrupted", inserter_[withCorruptedDisk]);
        kit::makeHotspot(inserter_[empty], [this] { insert(); });
    }

    // The empty inserter or the one with the blank disk; the corrupted disk covers both.
    void show(Inserter which) {
        inserter_[empty].setVisible(which == empty);
        inserter_[withDisk].setVisible(which == withDisk);
    }

    void slideInserter(float x, engine::Ease ease) {
        for (std::size_t i = 0; i < inserter_.size(); ++i)
            transitionStash().put("diskinsertermove" + std::to_string(i + 1),
                                  engine::transitionTo(inserter_[i], engine::Prop::X, x, kSlideMs, ease));
    }

    // Each disk is used up and can come only once, so no progress is tested before a use.
    void insert() {
        if (isOn(Key::blankdiskinterminal) && isOn(Key::codediskwritten) && diskready_ &&
            !isOn(Key::blankdiskselected)) {
            // With a full bar the disk stays in the inserter, waiting.
            if (!kit::giveitem("codedisk", [this] { show(empty); })) return;
            progress(Key::blankdiskinterminal, 0);
            status_.setText(tr("Task completed", state().language));
            return;
        }
        kit::applyitems({.uses = {{.item = "blankdisk", .effect = [this] { writeDisk(); }},
                                  {.item = "corrupteddisk",
                                   .progress = Key::corrupteddiskinterminal,
                                   .sound = sounds().terminaldeny,
                                   .effect = [this] {
                                       status_.setText(tr("Robo Gripper malfunction!", state().language));
                                       inserter_[withCorruptedDisk].setVisible(true);
                                   }}}});
    }

    void writeDisk() {
        progress(Key::blankdiskinterminal, 1);
        show(withDisk);
        diskready_ = false;
        progress(Key::codediskwritten, 1);
        status_.setText(tr("Writing code disk...", state().language));
        kit::after("textchangewritingdisk", kWriteMs, [this] { writeDone(); });
    }

    void writeDone() {
        diskready_ = true;
        engine::play(sounds().terminalgranted);
        const std::string& lang = state().language;
        status_.setFontSize(lang == "de" ? 11 : lang == "ko" ? 14 : 16);
        status_.setText(tr("Code disk written! Please take the disk.", lang));
    }

    kit::TerminalScreen terminal_;
    engine::Object status_;
    std::array<engine::Object, 3> inserter_;
    bool diskready_ = true;
};

}  // namespace

std::unique_ptr<engine::Scene> makeCargobayterminal() { return std::make_unique<CargoBayTerminal>(); }

}  // namespace game
