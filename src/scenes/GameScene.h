#pragma once
// The game scene: the board's components and the match flow's, wired together.
//
// Object paths of the match flow (besides the board's, see board/BoardScene.h):
//   GameGUIController/<field>            each scene-wired field of GameGUIController;
//                                        position-indexed ones as <field>/<0..3>
//   GameGUIController/Players/<s>/<f>    the fields of each position's PlayerAvatarController
//   GameGUIController/GameFinishWindow/<f>   the results window's fields (rows as <f>/<row>)
//   GameGUIController/ChatWindow/<f>     the chat window's fields
//   GameGUIController/ExitButton         leaves the match (the results first once finished)
//   GameGUIController/GameFinishWindow/ExitButton, FacebookShareButton, ShareScreenShotButton
//   GameGUIController/MenuButton         shows the in-match menu
//   GameGUIController/InMatchMenu        the in-match menu's components (friend check, add friend):
//     menuObject (the animated menu, "ShowMenuAnimation"/"hideMenuAnimation"), mainObject (its
//     panel, 260 high once the add button hides), AddFriendButton, LeaveGameButton, HideMenu
//   GameSceneStart                       the start script's object

#include <functional>

#include "platform/LocalRoomClient.h"

namespace ludo::platform {
class App;
}

namespace ludo::match {

struct GameSceneOptions {
    // Puts a realtime client over an in-process room in the App for an offline match, before
    // the scene's components are made; without it an offline match has no room.
    std::function<void(platform::App&)> openLocalRoom;
    // Two participants: opponent opposite (true) or beside the local player.
    bool secondPlayerOnDiagonal = true;
};

// Game scene options whose offline matches are played in a local room (match/LocalRoom.h) over
// `makeClient`'s rooms.
GameSceneOptions offlineCapableSceneOptions(platform::LocalRoomClientFactory makeClient);

// Registers the "GameScene" builder with the App.
void registerGameScene(platform::App& app, GameSceneOptions options = {});

}  // namespace ludo::match
