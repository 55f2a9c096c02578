/*
 * Builds the match screen and registers the builder under the name "GameScene". When the builder
 * runs, it first opens a local room if the match is offline, then makes the board, then the match
 * flow's components on top of it, and last connects the buttons to them. The board and the main
 * controller need each other: the controller is constructed from the board's parts, and those
 * parts are handed the controller afterwards as their turn flow. Click handlers hold references to
 * these components, so they rely on them living as long as the controls do.
 */
#include "scenes/GameScene.h"

#include <string>
#include <utility>

#include "ads/AdsController.h"
#include "board/BoardScene.h"
#include "board/LudoGameController.h"
#include "board/UpdatePlayerTimer.h"
#include "match/ChatWindowController.h"
#include "match/FairDiceController.h"
#include "match/GameFinishWindowController.h"
#include "match/GameGUIController.h"
#include "match/GameSceneStart.h"
#include "match/InMatchFriends.h"
#include "match/LocalRoom.h"
#include "match/PlayerAvatarController.h"
#include "match/PlayerInfoController.h"
#include "online/RoomlinkChatListener2.h"
#include "platform/App.h"
#include "platform/SceneControls.h"
#include "state/GameManager.h"

namespace ludo::match {

namespace {

// Must stay above the menu path, which is built from it: constants in one source file are
// initialised in the order they are written.
const std::string kGui = "GameGUIController";
const std::string kInMatchMenu = kGui + "/InMatchMenu";

// The in-match menu: its button shows it, it hides when its hide animation ends, and its leave
// button takes the same path as the exit button (a running match asks first).
void connectInMatchMenu(platform::App& app, GameGUIController& gui, TallyhubAddFriend& menu) {
    menu.menuObject.setActive(false);  // closed until asked for, in every engine
    platform::onClick(app, kGui + "/MenuButton", [&menu] {
        menu.menuObject.setActive(true);
        menu.showMenu();
    });
    // Hiding takes two steps: hideMenu is called on a click, and the object is switched off only
    // when the state named here ends. The end of another state, such as the showing one, leaves
    // the menu active.
    menu.menuObject.addAnimationEndListener([&menu](const std::string& state) {
        if (state == "hideMenuAnimation") {
            menu.menuObject.setActive(false);
        }
    });
    const std::string prefix = kInMatchMenu + "/";
    platform::onClick(app, prefix + "HideMenu", [&menu] { menu.hideMenu(); });
    platform::onClick(app, prefix + "AddFriendButton", [&menu] { menu.AddFriend(); });
    platform::onClick(app, prefix + "LeaveGameButton", [&menu, &gui] {
        menu.hideMenu();
        gui.ExitButton();
    });
}

void connectButtons(platform::App& app, GameGUIController& gui) {
    gui.TIPButtonObject.addClickListener([&gui] { gui.TIPButton(); });
    gui.ChatButton.addClickListener([&gui] { gui.ShowHideChatWindow(); });
    platform::onClick(app, kGui + "/ExitButton", [&gui] { gui.ExitButton(); });
    const std::string confirm = kGui + "/LeaveConfirmation/";
    platform::onClick(app, confirm + "StayButton", [&gui] { gui.StayInMatch(); });
    platform::onClick(app, confirm + "LeaveButton", [&gui] { gui.ConfirmLeave(); });
    const std::string keys = kGui + "/Keys/";
    platform::onClick(app, keys + "Back", [&gui] { gui.BackKey(); });
    platform::onClick(app, keys + "Action", [&gui] { gui.ActionKey(); });
    platform::onClick(app, keys + "Next", [&gui] { gui.StepKeyChoice(1); });
    platform::onClick(app, keys + "Previous", [&gui] { gui.StepKeyChoice(-1); });
    // Pawn keys count from 1, so the paths run from Pawn/1 to Pawn/4 and PawnKey gets the same
    // number. The number is captured by value because the loop variable is gone by the time of a
    // click.
    for (int n = 1; n <= 4; ++n) {
        platform::onClick(app, keys + "Pawn/" + std::to_string(n), [&gui, n] { gui.PawnKey(n); });
    }
    const std::string window = kGui + "/GameFinishWindow/";
    const std::string info = kGui + "/PlayerInfoWindow/";
    platform::onClick(app, info + "addFriendButton", [&gui] { gui.AddFriendButtonClick(); });
    // The pointer is read through the controller at the click, not when connecting, and a click
    // without a window does nothing.
    platform::onClick(app, info + "HideWindow", [&gui] {
        if (gui.playerInfo != nullptr) {
            gui.playerInfo->HideWindow();
        }
    });
    const std::string request = kGui + "/invitiationDialog/";
    platform::onClick(app, request + "acceptButton", [&gui] {
        if (gui.friendRequestDialog != nullptr) {
            gui.friendRequestDialog->accept();
        }
    });
    platform::onClick(app, request + "rejectButton", [&gui] {
        if (gui.friendRequestDialog != nullptr) {
            gui.friendRequestDialog->hideDialog("rejected");
        }
    });
    gui.addedFriendWindow.addClickListener([&gui] { gui.addedFriendWindow.setActive(false); });
    // The ad call comes before leaving; with no ads controller the player still leaves.
    platform::onClick(app, window + "ExitButton", [&gui, &app] {
        // The match is over: leaving its results is where an interstitial may show.
        if (AdsController* ads = app.state<GameManager>().adsController) {
            ads->loadAd(AdLocation::GameFinishWindow);
        }
        gui.LeaveGame(true);
    });
    platform::onClick(app, window + "FacebookShareButton", [&gui] { gui.ShareButton(); });
    platform::onClick(app, window + "ShareScreenShotButton", [&gui] { gui.ShareScreenShot(); });
}

void buildGameScene(platform::App& app, const GameSceneOptions& options) {
    auto& gm = app.state<GameManager>();
    // The callback is tested as well as the mode, since calling an empty std::function throws.
    if (gm.offlineMode && options.openLocalRoom) {
        options.openLocalRoom(app);
    }
    BoardSceneOptions boardOptions;
    boardOptions.localColour = 0;  // the local player always sits at the bottom
    BoardParts parts = buildBoardScene(app, boardOptions);

    // Made before the main controller, whose constructor takes it.
    auto& finish = app.addSceneComponent<GameFinishWindowController>(kGui + "/GameFinishWindow");
    app.addSceneComponent<FairDiceController>(kGui + "/FairDiceWindow");
    auto& gui = app.addSceneComponent<GameGUIController>(kGui, parts, finish);
    gui.SecondPlayerOnDiagonal = options.secondPlayerOnDiagonal;
    for (int s = 0; s < GameGUIController::kPositions; ++s) {
        gui.Players[static_cast<std::size_t>(s)] =
            &app.addSceneComponent<PlayerAvatarController>(kGui + "/Players/" + std::to_string(s));
    }
    // The board was built before the main controller existed, so its controller and timers receive
    // the turn flow only now.
    parts.controller->setTurnFlow(&gui);
    for (UpdatePlayerTimer* timer : parts.timers) {
        timer->setTurnFlow(&gui);
    }
    gui.playerInfo = &app.addSceneComponent<PlayerInfoController>(kGui + "/PlayerInfoWindow");
    gui.friendRequestDialog =
        &app.addSceneComponent<RoomlinkChatListener2>(kGui + "/invitiationDialog");
    app.addSceneComponent<ChatWindowController>(kGui + "/ChatWindow");
    app.addSceneComponent<CheckIfPlayerIsFriend>(kInMatchMenu);
    gui.inMatchMenu = &app.addSceneComponent<TallyhubAddFriend>(kInMatchMenu);
    app.addSceneComponent<GameSceneStart>("GameSceneStart");
    // Connecting comes last: the menu pointer dereferenced below is set only a few lines above.
    connectButtons(app, gui);
    connectInMatchMenu(app, gui, *gui.inMatchMenu);
}

}  // namespace

// The options move into the stored builder, which passes them on as const, so building the scene
// again starts from the same values.
void registerGameScene(platform::App& app, GameSceneOptions options) {
    app.registerScene("GameScene", [options = std::move(options)](platform::App& a) {
        buildGameScene(a, options);
    });
}

GameSceneOptions offlineCapableSceneOptions(platform::LocalRoomClientFactory makeClient) {
    GameSceneOptions options;
    // The call inside the lambda reaches the free function, not the option field of the same name.
    // The factory is kept in the closure, so each offline match can open a room with it.
    options.openLocalRoom = [makeClient = std::move(makeClient)](platform::App& app) {
        openLocalRoom(app, makeClient);
    };
    return options;
}

}  // namespace ludo::match
