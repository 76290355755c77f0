#pragma once
// The two choices made from the device at every launch: the language of the
// texts and the tall-phone layout.

#include <string>
#include <string_view>

namespace game {

// The first of "en", "ja", "ko", "de", "es" equal to the device's language
// (the locale's on Android, the interface's elsewhere), else "en".
std::string chooseLanguage(std::string_view platform, std::string_view localeLanguage, std::string_view uiLanguage);
// A tall phone: a model name beginning "iP" but not "iPad", over 960 pixels high.
bool isTallPhone(std::string_view model, int pixelHeight);

void checklanguage();
void checkiphone();
// Moves the bar, its controls and the caption up, and the map and hint buttons down, on a tall phone.
void changeuipos();

}  // namespace game
