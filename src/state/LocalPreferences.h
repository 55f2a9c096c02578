#pragma once
// The keys this game keeps in the device's preferences store, and how their values read.
// The settings switches hold 1 for "off"; anything else, absent included, is "on".

#include <string_view>

#include "state/StaticStrings.h"

namespace ludo {

namespace platform {
class Preferences;
}

struct LocalPreferences {
    // How the player last signed in: one of the three login types below; absent: never.
    static constexpr std::string_view LoggedType = "LoggedType";
    static constexpr std::string_view LoggedTypeGuest = "Guest";
    static constexpr std::string_view LoggedTypeEmail = "EmailAccount";
    static constexpr std::string_view LoggedTypeFacebook = "Facebook";
    // The guest account's device identifier (a lower-case GUID).
    static constexpr std::string_view UniqueIdentifier = "unique_identifier";
    // Remembered e-mail credentials: kept in the protected credential store, never in the plain
    // preferences, and deleted together with them.
    static constexpr std::string_view EmailAccount = "email_account";
    static constexpr std::string_view Password = "password";
    static constexpr std::string_view GuestPlayerName = "GuestPlayerName";
    // Local mirror of the record's last free spin, as a tick count.
    static constexpr std::string_view LastFreeTurnTimeTicks = "LastFreeTurnTimeTicks";
    // Rating-prompt counter (not the record's "GamesPlayed"); starts at 1 when absent.
    static constexpr std::string_view GamesPlayed = "GamesPlayed";
    static constexpr int GamesPlayedDefault = 1;
    static constexpr std::string_view GameRated = "GameRated";

    static constexpr std::string_view Sounds = StaticStrings::SoundsKey;
    static constexpr std::string_view Vibrations = StaticStrings::VibrationsKey;
    static constexpr std::string_view Notifications = StaticStrings::NotificationsKey;
    static constexpr std::string_view FriendsRequests = StaticStrings::FriendsRequestesKey;
    static constexpr std::string_view PrivateRoomRequests = StaticStrings::PrivateRoomKey;
    static constexpr std::string_view RemovedAds = StaticStrings::PrefsPlayerRemovedAds;

    // 1 shows the developer controls on this device (a developer sets it in the preferences
    // file); a developer build shows them anyway.
    static constexpr std::string_view DeveloperControls = "DeveloperControls";

    static constexpr int SwitchOn = 0;
    static constexpr int SwitchOff = 1;

    // A settings switch: off only when it holds 1.
    static bool IsSwitchOn(const platform::Preferences& prefs, std::string_view key);
    static void SetSwitch(platform::Preferences& prefs, std::string_view key, bool on);
    static int GamesPlayedCounter(const platform::Preferences& prefs);
    // Non-zero suppresses interstitial advertisements.
    static bool AdsRemoved(const platform::Preferences& prefs);
    static bool DeveloperControlsShown(const platform::Preferences& prefs);
};

}  // namespace ludo
