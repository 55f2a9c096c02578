/*
 * Reads and writes the game's device preferences, supplying the value that an absent key stands
 * for.
 */
#include "state/LocalPreferences.h"

#include "platform/Preferences.h"
#include "state/BuildSettings.h"

namespace ludo {

bool LocalPreferences::IsSwitchOn(const platform::Preferences& prefs, std::string_view key) {
    // Comparing with SwitchOff makes any unexpected number read as on.
    return prefs.getInt(key, SwitchOn) != SwitchOff;
}

void LocalPreferences::SetSwitch(platform::Preferences& prefs, std::string_view key, bool on) {
    prefs.setInt(key, on ? SwitchOn : SwitchOff);
}

int LocalPreferences::GamesPlayedCounter(const platform::Preferences& prefs) {
    return prefs.getInt(GamesPlayed, GamesPlayedDefault);
}

bool LocalPreferences::AdsRemoved(const platform::Preferences& prefs) {
    return prefs.getInt(RemovedAds, 0) != 0;
}

bool LocalPreferences::DeveloperControlsShown(const platform::Preferences& prefs) {
    // A developer build ignores the stored value; otherwise it must be exactly 1.
    return build::kDeveloperControls || prefs.getInt(DeveloperControls, 0) == 1;
}

}  // namespace ludo
