/*
 * Registers the match scene and, whenever it is built, puts its parts together. The board comes
 * first, because its parts are handed to the match flow's controller along with the results
 * window. The board's controller and timers are then pointed back at that controller, and the
 * panels, dialogs and menu are stored in it. Buttons are connected last; their listeners keep
 * references to the controller, the menu or the app and pass each tap on, so those objects must
 * live as long as the buttons can be tapped.
 */
#include "match/GameScene.h"

#include <string>

#include "account/InMatchFriends.h"
#include "ads/AdsController.h"
#include "board/BoardScene.h"
#include "board/LudoGameController.h"
#include "board/UpdatePlayerTimer.h"
#include "match/ChatWindowController.h"
#include "match/FairDiceController.h"
#include "match/GameFinishWindowController.h"
#include "match/GameGUIController.h"
#include "match/GameSceneStart.h"
#include "match/PlayerAvatarController.h"
#include "match/PlayerInfoController.h"
#include "online/RoomlinkChatListener2.h"
#include "platform/App.h"
#include "state/GameManager.h"

namespace ludo::match {

namespace {

const std::string kGui = "GameGUIController";
// Built from kGui, so it must stay below it: constants in one source file are initialised in the
// order they are written.
const std::string kInMatchMenu = kGui + "/InMatchMenu";

// The in-match menu: its button shows it, it hides when its hide animation ends, and its leave
// button takes the same path as the exit button (a running match asks first).
void connectInMatchMenu(platform::App& app, GameGUIController& gui, TallyhubAddFriend& menu) {
    platform::Engine& engine = app.engine();
    menu.menuObject.setActive(false);  // closed until asked for, in every engine
    engine.find(kGui + "/MenuButton")->addClickListener([&menu] {
        menu.menuObject.setActive(true);
        menu.showMenu();
    });
    menu.menuObject.addAnimationEndListener([&menu](const std::string& state) {
        // The object stays active while it is being hidden and is switched off only by the end of
        // this animation. The name must match the animation's state exactly, or the menu object
        // stays active after hiding.
        if (state == "hideMenuAnimation") {
            menu.menuObject.setActive(false);
        }
    });
    const std::string prefix = kInMatchMenu + "/";
    engine.find(prefix + "HideMenu")->addClickListener([&menu] { menu.hideMenu(); });
    engine.find(prefix + "AddFriendButton")->addClickListener([&menu] { menu.AddFriend(); });
    engine.find(prefix + "LeaveGameButton")->addClickListener([&menu, &gui] {
        menu.hideMenu();
        gui.ExitButton();
    });
}

void connectButtons(platform::App& app, GameGUIController& gui) {
    platform::Engine& engine = app.engine();
    gui.TIPButtonObject.addClickListener([&gui] { gui.TIPButton(); });
    gui.ChatButton.addClickListener([&gui] { gui.ShowHideChatWindow(); });
    engine.find(kGui + "/ExitButton")->addClickListener([&gui] { gui.ExitButton(); });
    const std::string confirm = kGui + "/LeaveConfirmation/";
    engine.find(confirm + "StayButton")->addClickListener([&gui] { gui.StayInMatch(); });
    engine.find(confirm + "LeaveButton")->addClickListener([&gui] { gui.ConfirmLeave(); });
    const std::string keys = kGui + "/Keys/";
    engine.find(keys + "Back")->addClickListener([&gui] { gui.BackKey(); });
    engine.find(keys + "Action")->addClickListener([&gui] { gui.ActionKey(); });
    engine.find(keys + "Next")->addClickListener([&gui] { gui.StepKeyChoice(1); });
    engine.find(keys + "Previous")->addClickListener([&gui] { gui.StepKeyChoice(-1); });
    for (int n = 1; n <= 4; ++n) {
        // n is captured by value because the loop has moved on by the time of a tap. Numbers start
        // at 1: the object Keys/Pawn/3 calls PawnKey(3).
        engine.find(keys + "Pawn/" + std::to_string(n))->addClickListener([&gui, n] {
            gui.PawnKey(n);
        });
    }
    const std::string window = kGui + "/GameFinishWindow/";
    const std::string info = kGui + "/PlayerInfoWindow/";
    engine.find(info + "addFriendButton")->addClickListener([&gui] { gui.AddFriendButtonClick(); });
    engine.find(info + "HideWindow")->addClickListener([&gui] {
        // The pointer is read at the tap, not when the listener is added, so a window set or
        // cleared later is respected.
        if (gui.playerInfo != nullptr) {
            gui.playerInfo->HideWindow();
        }
    });
    // The spelling is part of the object's path and is the same where buildGameScene adds the
    // dialog's component; change both together.
    const std::string request = kGui + "/invitiationDialog/";
    engine.find(request + "acceptButton")->addClickListener([&gui] {
        if (gui.friendRequestDialog != nullptr) {
            gui.friendRequestDialog->accept();
        }
    });
    engine.find(request + "rejectButton")->addClickListener([&gui] {
        if (gui.friendRequestDialog != nullptr) {
            gui.friendRequestDialog->hideDialog("rejected");
        }
    });
    gui.addedFriendWindow.addClickListener([&gui] { gui.addedFriendWindow.setActive(false); });
    engine.find(window + "ExitButton")->addClickListener([&gui, &app] {
        // The match is over: leaving its results is where an interstitial may show.
        if (AdsController* ads = app.state<GameManager>().adsController) {
            ads->loadAd(AdLocation::GameFinishWindow);
        }
        gui.LeaveGame(true);
    });
    engine.find(window + "FacebookShareButton")->addClickListener([&gui] { gui.ShareButton(); });
    engine.find(window + "ShareScreenShotButton")->addClickListener([&gui] {
        gui.ShareScreenShot();
    });
}

void buildGameScene(platform::App& app, const GameSceneOptions& options) {
    auto& gm = app.state<GameManager>();
    // The local room is opened before any component exists, since setupMatch reads the player's
    // nickname and the room from the realtime client.
    if (gm.offlineMode && options.openLocalRoom) {
        options.openLocalRoom(app);
    }
    BoardSceneOptions boardOptions;
    boardOptions.localColour = 0;  // the local player always sits at the bottom
    BoardParts parts = buildBoardScene(app, boardOptions);

    // Created before the match flow's controller, whose constructor takes it.
    auto& finish = app.addSceneComponent<GameFinishWindowController>(kGui + "/GameFinishWindow");
    app.addSceneComponent<FairDiceController>(kGui + "/FairDiceWindow");
    auto& gui = app.addSceneComponent<GameGUIController>(kGui, parts, finish);
    // Matters only with two participants: when set, assignPositions seats the opponent at position
    // 2, facing the local player; otherwise at 1 or 3, depending on turn order.
    gui.SecondPlayerOnDiagonal = options.secondPlayerOnDiagonal;
    for (int s = 0; s < GameGUIController::kPositions; ++s) {
        // The index is a screen position, not a participant: position 2 takes the panel at
        // Players/2, and seatAt later ties it to whoever sits there.
        gui.Players[static_cast<std::size_t>(s)] =
            &app.addSceneComponent<PlayerAvatarController>(kGui + "/Players/" + std::to_string(s));
    }
    // The controller is built from the board's parts, yet the parts need it too, so this link can
    // be made only once both exist.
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
    connectButtons(app, gui);
    // Needs gui.inMatchMenu set above, as the pointer is dereferenced here.
    connectInMatchMenu(app, gui, *gui.inMatchMenu);
}

}  // namespace

void registerGameScene(platform::App& app, GameSceneOptions options) {
    // The closure owns the options, since the parameter is gone when the scene is built. They are
    // only read there, so building the scene again uses the same ones.
    app.registerScene("GameScene", [options = std::move(options)](platform::App& a) {
        buildGameScene(a, options);
    });
}

}  // namespace ludo::match
