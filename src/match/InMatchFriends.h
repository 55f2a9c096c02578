#pragma once
// The in-match friend components of the player menu: CheckIfPlayerIsFriend hides the add-friend
// button when the opponent already is a friend (or in offline play), TallyhubAddFriend adds him.
// "The opponent" is the first other human in the room; in a room with only bots there is none,
// and then the add button hides and nothing is asked of the backend.

#include <optional>
#include <string>

#include "platform/AliveToken.h"
#include "platform/Component.h"

namespace ludo {

// The room's first other player (by actor number), if there is one.
std::optional<std::string> firstOtherPlayerInRoom(platform::App& app);

class CheckIfPlayerIsFriend : public platform::Component {
public:
    static constexpr float kShortMenuHeight = 260;

    CheckIfPlayerIsFriend(platform::App& app, platform::UiObject& object);
    ~CheckIfPlayerIsFriend() override;
    void Start() override;

    platform::UiObject& AddFriendButton;
    platform::UiObject& mainObject;

private:
    void hideAddButton();

    platform::AliveToken alive_;
};

class TallyhubAddFriend : public platform::Component {
public:
    TallyhubAddFriend(platform::App& app, platform::UiObject& object);

    void showMenu();
    void hideMenu();
    void AddFriend();
    void LeaveGame();

    platform::UiObject& menuObject;

private:
    platform::AliveToken alive_;
};

}  // namespace ludo
