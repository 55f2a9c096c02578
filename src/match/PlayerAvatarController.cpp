/*
 * Switches the parts of one panel on and off as its participant drops out, returns, leaves or
 * takes a place. Active turns false on leaving and finished is read as a flag set elsewhere;
 * together they decide whether the connection texts may still appear.
 */
#include "match/PlayerAvatarController.h"

#include "platform/Engine.h"

namespace ludo {

PlayerAvatarController::PlayerAvatarController(platform::App& app, platform::UiObject& object)
    : Component(app, object),
      Name(wire("Name")),
      Avatar(wire("Avatar")),
      leftRoomObject(wire("leftRoomObject")),
      MainObject(wire("MainObject")),
      Crown(wire("Crown")),
      Position(wire("Position")),
      Reconnecting(wire("Reconnecting")) {
    leftRoomObject.setActive(false);
    Reconnecting.setActive(false);
    Crown.setActive(false);
    Position.setActive(false);
}

void PlayerAvatarController::PlayerLeftRoom() {
    if (finished) {
        return;
    }
    engine().playSound(PlayerLeftRoomAudio);
    // From here on showReconnecting and showBack put up no text for this participant.
    Active = false;
    Name.setText("");
    const platform::Vec2 scale = MainObject.scale();
    MainObject.setScale({scale.x * 0.8F, scale.y * 0.8F});
    leftRoomObject.setActive(true);
}

void PlayerAvatarController::showReconnecting() {
    // A hide still pending from an earlier showBack would otherwise switch off the new text too
    // early.
    CancelInvoke("hideBack");
    if (!Active || finished) {
        return;
    }
    Reconnecting.setText(translate("Core", "Reconnecting…"));
    Reconnecting.setActive(true);
}

void PlayerAvatarController::showBack() {
    if (!Active || finished) {
        // "Reconnecting…" may still be up from before he left or finished, so it is taken down.
        Reconnecting.setActive(false);
        return;
    }
    Reconnecting.setText(translate("Core", "back"));
    Reconnecting.setActive(true);
    CancelInvoke("hideBack");
    Invoke("hideBack", kBackShownSeconds, [this] { Reconnecting.setActive(false); });
}

void PlayerAvatarController::setPositionSprite(int place) {
    if (place < 1 || place > static_cast<int>(PositionSprites.size())) {
        log("No place badge for place " + std::to_string(place));
        return;
    }
    Position.setActive(true);
    // Places count from 1 and the array from 0: place 1 takes element 0, place 4 element 3.
    Position.setPicture(PositionSprites[static_cast<std::size_t>(place - 1)]);
}

}  // namespace ludo
