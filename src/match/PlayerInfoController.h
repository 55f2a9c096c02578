#pragma once
// The player info window: a participant's picture, name and statistics, with an add-friend
// button for other participants and an edit-profile button for the local player. The menu opens
// it with index 0 (the player's own statistics); a match opens it for a tapped opponent.

#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Types.h"

namespace ludo {

class MyPlayerData;

class PlayerInfoController : public platform::Component {
public:
    PlayerInfoController(platform::App& app, platform::UiObject& object);

    void Start() override;

    // Another participant's info.
    void ShowPlayerInfo(const platform::Picture& picture, const std::string& name,
                        const MyPlayerData* data);
    // Participant `index` of GameManager::playerObjects; 0 is the local player himself.
    void ShowPlayerInfo(int index);
    // The close button and Esc.
    void HideWindow();
    bool shown() const { return window.active() && object().active(); }

    // "0%" without games or wins; otherwise rounded to the nearest integer, halves to even.
    static std::string WinRateText(long long gamesWon, long long gamesPlayed);

    platform::UiObject& window;
    platform::UiObject& avatar;
    platform::UiObject& playername;
    platform::UiObject& TotalEarningsValue;
    platform::UiObject& CurrentMoneyValue;
    platform::UiObject& GamesWonValue;
    platform::UiObject& WinRateValue;
    platform::UiObject& TwoPlayerWinsValue;
    platform::UiObject& FourPlayerWinsValue;
    platform::UiObject& GamesPlayedValue;
    platform::UiObject& FourPlayerWinsText;
    platform::UiObject& addFriendButton;
    platform::UiObject& editProfileButton;
    int index = 0;
    platform::Picture defaultAvatar;

private:
    void open();
    void fill(const platform::Picture& picture, const std::string& name, const MyPlayerData* data);
};

}  // namespace ludo
