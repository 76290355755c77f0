// "medicalterminal" (scene 28): the medical bay's terminal. It opens the
// revitalize chamber once its wiring is mended, releases the wall guard's
// lock once the node panel is solved, and keeps the staff's log of their
// last patient, two pages long.

#include "scenekit/terminalscreen.h"
#include "shell/scenecontract.h"
#include "shell/scenes.h"
#include "shell/state.h"

namespace game {

namespace {

// The longer German and Spanish log is set smaller.
float logSize() {
    // The language is read when build calls this, so a new language setting shows in the log only
    // after the scene is built again.
    const std::string& lang = state().language;
    return lang == "de" || lang == "es" ? 14 : 16;
}

// The screen runs on two pairs of state keys: a task tests one that another scene sets and grants
// one that other scenes read. Revitafixed leads to revitaopen here, and medipuzzleon to
// wallguardunlocked.
class MedicalTerminal : public LocationScene {
public:
    MedicalTerminal() : LocationScene(28) {}

private:
    // The tasks capture nothing and look up their keys when they run, so a repair or a solved
    // panel counts without new entries.
    void build(engine::Object view) override {
        terminal_ = kit::TerminalScreen(view, {
            .entries = {
                {.text = TextKey("Open Rivitalize Chamber"),
                 .box = {221, 132, 250, 43},
                 .page = kit::ResultPage{.atCreation = TextKey("Revitalize chamber is offline."),
                                         .task = [] {
                                             // The wire used in the chamber scene sets
                                             // revitafixed; until then the task answers with
                                             // denied.
                                             if (!isOn(Key::revitafixed)) return kit::denied();
                                             // Once revitaopen is 1, the chamber scene shows the
                                             // open picture and no longer hides the medkit, and
                                             // the medical bay shows its far view of the open
                                             // chamber.
                                             return kit::granted(TextKey("Revitalize chamber has been opened."),
                                                                 {{Key::revitaopen, 1}});
                                         }},
                 .otherResults = {TextKey("Revitalize chamber has been opened.")}},
                {.text = TextKey("Open Wall Lock"),
                 .box = {221, 174, 250, 43},
                 .page = kit::ResultPage{.atCreation = TextKey("Switch combination incorrect."),
                                         .task = [] {
                                             // This tests the solved flag and not the grid: later
                                             // turns of the nodes do not clear medipuzzleon, so
                                             // the lock can still be released after the panel is
                                             // disturbed.
                                             if (!isOn(Key::medipuzzleon)) return kit::denied();
                                             // With wallguardunlocked at 1, a tap on the wall case
                                             // gives the purge gun instead of the energy grid
                                             // message.
                                             return kit::granted(TextKey("Wall lock has been released!"),
                                                                 {{Key::wallguardunlocked, 1}});
                                         }},
                 .otherResults = {TextKey("Wall lock has been released!")}},
                {.text = TextKey("Check Medical Logs"),
                 .box = {221, 216, 250, 43},
                 .page = kit::LogPages{
                     .first = TextKey("Medical log. The crewman from the quarters was brought in after the attack. His wounds are closing, but his strength keeps failing, and we are running short of"),
                     .second = TextKey("medical kits. The last one is sealed in the revitalize chamber, which will not open until its cut wiring has been repaired."),
                     .firstBox = {233, 146, 316, 140},
                     .secondBox = {233, 146, 316, 140},
                     .size = logSize()}},
            },
        });
    }

    kit::TerminalScreen terminal_;
};

}  // namespace

std::unique_ptr<engine::Scene> makeMedicalterminal() { return std::make_unique<MedicalTerminal>(); }

}  // namespace game
