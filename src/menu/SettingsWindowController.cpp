/*
 * Connects the five switch objects to their preference keys through one table, switches(), which
 * loading, flipping and resetting all walk. Start only shows the stored states; a press or a reset
 * also stores the change and passes it to applied, which carries out the immediate effects. A new
 * switch needs a row in that table, or none of the three will handle it.
 */
#include "menu/SettingsWindowController.h"

#include "platform/App.h"
#include "state/LocalPreferences.h"

namespace ludo {

SettingsWindowController::SettingsWindowController(platform::App& app, platform::UiObject& object)
    : Component(app, object),
      Sounds(wire("Sounds")),
      Vibrations(wire("Vibrations")),
      Notifications(wire("Notifications")),
      FriendsRequests(wire("FriendsRequests")),
      PrivateRoomRequests(wire("PrivateRoomRequests")) {}

std::array<SettingsWindowController::Switch, 5> SettingsWindowController::switches() const {
    return {{{&Sounds, LocalPreferences::Sounds},
             {&Vibrations, LocalPreferences::Vibrations},
             {&Notifications, LocalPreferences::Notifications},
             {&FriendsRequests, LocalPreferences::FriendsRequests},
             {&PrivateRoomRequests, LocalPreferences::PrivateRoomRequests}}};
}

void SettingsWindowController::Start() {
    for (const Switch& s : switches()) {
        s.toggle->setOn(LocalPreferences::IsSwitchOn(app().preferences(), s.key));
    }
}

void SettingsWindowController::ToggleChanged(platform::UiObject& toggle) {
    for (const Switch& s : switches()) {
        if (s.toggle == &toggle) {
            // The new state is worked out here from the toggle's current one, so the toggle must
            // not have flipped itself before this call.
            const bool on = !toggle.isOn();
            toggle.setOn(on);
            LocalPreferences::SetSwitch(app().preferences(), s.key, on);
            app().preferences().save();
            applied(s.key, on);
            return;
        }
    }
}

void SettingsWindowController::ResetSwitches() {
    for (const Switch& s : switches()) {
        // Deleting the key, rather than writing a value, leaves the preference unset; the single
        // save after the loop covers all five.
        app().preferences().deleteKey(s.key);
        s.toggle->setOn(true);
        applied(s.key, true);
    }
    app().preferences().save();
    log("Settings reset");
}

// Only sound, and notifications being switched off, act at once; other changes are just stored.
void SettingsWindowController::applied(std::string_view key, bool on) {
    if (key == LocalPreferences::Sounds) {
        engine().setMasterVolume(on ? 1.0F : 0.0F);
    } else if (key == LocalPreferences::Notifications && !on) {
        log("Clear notifications!");
        if (auto* notifications = app().services().notifications.get()) {
            notifications->cancel(kReminderNotificationId);
        }
    }
}

}  // namespace ludo
