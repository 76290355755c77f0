/*
 * Brings the shared parts of the game up in a fixed order, then goes to the first scene, and takes
 * them down in reverse when the game is destroyed. The other methods only forward field names and
 * keys to the state and translation code.
 */
#include "shell/talvexgame.h"

#include "engine/audio.h"
#include "engine/scene.h"
#include "inventory/inventory.h"
#include "inventory/selectcheck.h"
#include "inventory/selection.h"
#include "shell/chrome.h"
#include "shell/device.h"
#include "shell/interface.h"
#include "shell/scenechange.h"
#include "shell/sounds.h"
#include "shell/state.h"
#include "shell/textstates.h"
#include "shell/translations.h"

namespace game {

TalvexGame::TalvexGame() = default;

TalvexGame::~TalvexGame() {
    clearInterface();
    endSceneChangeRun();
    endSoundRun();
    endStateRun();
}

// Start-up, once per launch: it builds everything the scenes share and hands
// over to the start splash, with the screen black under the curtain.
void TalvexGame::start() {
    registerScenes();
    Translations::instance();
    engine::Store& store = engine::openStore("settings");
    // state() aborts before this call, and the lines below already use it.
    beginStateRun(store);
    cleartextstates();
    state().updateuiran = 0;
    engine::setChannelVolume(1, 0.5f);
    engine::reserveChannels(4);
    beginSoundRun();
    checkiphone();
    checklanguage();
    loadSavedState();
    // Reads musicon and soundon, which are 0 until loadSavedState has run; called earlier it would
    // mute every channel.
    changesound();
    beginSceneChangeRun();
    createInterface();
    updateuiposition();
    changeuipos();
    attachChromeHandlers();
    attachIconHandlers();
    captionsteps();
    engine::onSystemEvent([](engine::SystemEvent e) {
        // progress sets values in the store without saving, so they are written out here.
        if (e == engine::SystemEvent::Suspend || e == engine::SystemEvent::Exit) box().save();
    });
    engine::gotoScene("titlestart");
}

std::optional<std::string> TalvexGame::readState(std::string_view field) const { return describeField(field); }

bool TalvexGame::writeState(std::string_view field, std::string_view value) { return writeField(field, value); }

std::string TalvexGame::translate(std::string_view key) const {
    return Translations::instance().text(key, state().language);
}

}  // namespace game
