#pragma once
// The settings window: five switches, each kept in a local preference (1 = off).

#include <array>
#include <string_view>

#include "platform/Component.h"

namespace ludo {

class SettingsWindowController : public platform::Component {
public:
    SettingsWindowController(platform::App& app, platform::UiObject& object);

    void Start() override;
    // A press of one of the switches: flips it and applies the new state.
    void ToggleChanged(platform::UiObject& toggle);
    // Every switch on again, as on a new device; the account and everything else stay.
    void ResetSwitches();

    platform::UiObject& Sounds;
    platform::UiObject& Vibrations;
    platform::UiObject& Notifications;
    platform::UiObject& FriendsRequests;
    platform::UiObject& PrivateRoomRequests;

    static constexpr int kReminderNotificationId = 1;

private:
    struct Switch {
        platform::UiObject* toggle;
        std::string_view key;
    };
    std::array<Switch, 5> switches() const;
    void applied(std::string_view key, bool on);
};

}  // namespace ludo
