/*
 * Reads the device's properties, stores the language and the tall-phone flag in the shell state,
 * and shifts the interface by that flag. checkiphone has to run before changeuipos, which only
 * reads the stored flag.
 */
#include "shell/device.h"

#include "engine/app.h"
#include "shell/interface.h"
#include "shell/state.h"

namespace game {

std::string chooseLanguage(std::string_view platform, std::string_view localeLanguage, std::string_view uiLanguage) {
    const std::string_view lang = platform == "Android" ? localeLanguage : uiLanguage;
    // The match is exact: "de" gives "de", but "de-AT" falls through to "en".
    for (std::string_view known : {"en", "ja", "ko", "de", "es"})
        if (lang == known) return std::string(known);
    return "en";
}

bool isTallPhone(std::string_view model, int pixelHeight) {
    // An "iPhone" model 1136 pixels high passes, one of exactly 960 does not.
    return model.substr(0, 2) == "iP" && pixelHeight > 960 && model.substr(0, 4) != "iPad";
}

void checklanguage() {
    const auto& d = engine::device();
    const std::string first = d.languages.empty() ? std::string() : d.languages.front();
    // The desktop reports one preference list; it serves as locale and interface language alike.
    state().language = chooseLanguage(d.platform, first, first);
}

void checkiphone() {
    const auto& d = engine::device();
    state().iphonefive = isTallPhone(d.model, d.pixelHeight);
}

void changeuipos() {
    if (!state().iphonefive) return;
    auto& u = ui();
    u.itemtext.setY(242);
    u.selecttextbg.setY(242);
    u.uibar.setY(273);
    u.uimap.setY(50);
    u.uihint.setY(50);
    u.backtouch.setY(271);
    u.menutouch.setY(272);
}

}  // namespace game
