/*
 * Passes the reset on to the scene's settings window, or just logs when the scene has none.
 */
#include "menu/ClearPreferences.h"

#include "menu/SettingsWindowController.h"
#include "platform/App.h"

namespace ludo {

void ClearPreferences::clear() {
    if (auto* settings = app().findSceneComponent<SettingsWindowController>()) {
        settings->ResetSwitches();
    } else {
        log("No settings window: nothing to reset");
    }
}

}  // namespace ludo
