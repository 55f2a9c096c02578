#pragma once
// One participant's panel on the board screen: name, avatar, crown, place badge and the look of
// a participant who left.

#include <array>
#include <string>

#include "platform/Component.h"
#include "platform/Types.h"

namespace ludo {

class PlayerAvatarController : public platform::Component {
public:
    PlayerAvatarController(platform::App& app, platform::UiObject& object);

    // Unless the participant already has a place: left-room look, out of turn passing.
    void PlayerLeftRoom();
    // Shows the place badge for place 1 to 4; other places are logged and ignored.
    void setPositionSprite(int place);
    // The participant dropped out and his seat waits for him; he came back (shown a moment).
    void showReconnecting();
    void showBack();
    static constexpr double kBackShownSeconds = 3;

    platform::UiObject& Name;
    platform::UiObject& Avatar;
    platform::UiObject& leftRoomObject;
    platform::UiObject& MainObject;
    platform::UiObject& Crown;
    platform::UiObject& Position;
    platform::UiObject& Reconnecting;
    std::array<platform::Picture, 4> PositionSprites{
        {{"place:1"}, {"place:2"}, {"place:3"}, {"place:4"}}};
    bool Active = true;
    bool finished = false;
    std::string PlayerLeftRoomAudio = "playerLeftRoom";
};

}  // namespace ludo
