/*
 * Creates the components of the online part of the menu and binds their controls: game setup, code
 * dialog, table list, matchmaking screen and invitation dialog. buildOnlineScreens creates each
 * component before the function that binds it, because listeners keep references across
 * components: the setup screen opens the code dialog, and the player panel's back button cancels
 * the matching. The matchmaking screen also gets a per-frame update that measures how long it has
 * been open. When everything is in place, two flags on the menu are set.
 */
#include "scenes/OnlineScreens.h"

#include <array>
#include <string>
#include <utility>

#include "menu/InitMenuScript.h"
#include "online/ControlAvatars.h"
#include "online/EnterPrivateCodeDialogController.h"
#include "online/GameConfigrationController.h"
#include "online/RoomlinkChatListener.h"
#include "online/SelectedTabluButtonClicked.h"
#include "online/SetMyData.h"
#include "platform/App.h"
#include "platform/SceneControls.h"

namespace ludo {

namespace {

// Several of these paths lie below the menu's root object, so they have to stay in step with the
// root path used by the menu scene.
const std::string kSetup = "InitMenuScript/GameConfigurationScreen";
const std::string kCodeDialog = "EnterPrivateCodeDialogController";
const std::string kTables = "InitMenuScript/tablesCanvas/Tables";
const std::string kMatchmaking = "InitMenuScript/MatchPlayersCanvas/ControlAvatars";
const std::string kPlayer = "InitMenuScript/matchPlayer";
const std::string kInvitation = "RoomlinkChatListener";

// One entry of the table list. Its position is also its object name: entry 4, with four seats and
// a fee of 500, becomes "InitMenuScript/tablesCanvas/Tables/4", so reordering the list moves
// tables on the screen.
struct Table {
    int seats;
    int fee;
};
// The fixed tables: two and four seats at the four smallest fees.
constexpr std::array<Table, 8> kTableList = {
    {{2, 500}, {2, 2000}, {2, 10000}, {2, 50000}, {4, 500}, {4, 2000}, {4, 10000}, {4, 50000}}};
// The matchmaking screen tells a player who has waited this long that it may take a while.
constexpr double kLongWaitSeconds = 20;

using platform::control;
using platform::onClick;

void buildSetup(platform::App& app, GameConfigrationController& setup,
                EnterPrivateCodeDialogController& codeDialog) {
    onClick(app, kSetup + "/startGame", [&setup] { setup.startGame(); });
    onClick(app, kSetup + "/HideThisScreen", [&setup] { setup.HideThisScreen(); });
    // Creating a private room is an ordinary start with one extra step before it. The room has to
    // be marked first, since startGame follows at once in the same click.
    onClick(app, kSetup + "/privateRoomJoin/setCreatedProvateRoom", [&setup] {
        setup.setCreatedProvateRoom();
        setup.startGame();
    });
    onClick(app, kSetup + "/privateRoomJoin/ShowEnterCode",
            [&codeDialog] { codeDialog.OnEnable(); });
}

void buildCodeDialog(platform::App& app, EnterPrivateCodeDialogController& codeDialog) {
    codeDialog.object().setActive(false);
    codeDialog.failedDialog.setActive(false);
    codeDialog.joinButton.addClickListener([&codeDialog] { codeDialog.JoinByRoomID(); });
    // Enter in the field joins as the button does, once the code is long enough.
    codeDialog.inputField.addClickListener([&codeDialog] {
        // Runs the field's change handler first, so that the button state tested next belongs to
        // the text as it is now.
        codeDialog.onValueChanged();
        if (codeDialog.joinButton.interactable()) {
            codeDialog.JoinByRoomID();
        }
    });
    onClick(app, kCodeDialog + "/HideScreen",
            [&codeDialog] { codeDialog.object().setActive(false); });
    onClick(app, kCodeDialog + "/failedDialog/HideScreen",
            [&codeDialog] { codeDialog.failedDialog.setActive(false); });
}

void buildTables(platform::App& app) {
    for (std::size_t i = 0; i < kTableList.size(); ++i) {
        app.addSceneComponent<SelectedTabluButtonClicked>(kTables + "/" + std::to_string(i),
                                                          kTableList[i].seats, kTableList[i].fee);
    }
}

// Sets the screen's starting state and its exits. The exits differ: the game's cancel button and
// the player's back button leave everything to cancelMatching, while CancelButton and the failure
// window call CancelWaitingForPlayer and then hide the canvas here.
void buildMatchmaking(platform::App& app, InitMenuScript& menu, ControlAvatars& screen,
                      SetMyData& player) {
    screen.matchPlayersCanvas.setActive(false);
    screen.FailedToJoinRoomWindow.setActive(false);
    screen.longTimeMessage.setActive(false);
    screen.shareFallback.setActive(false);
    screen.startButtonPrivate.addClickListener([&screen] { screen.StartGamePrivate(); });
    screen.cancelGameButton.addClickListener([&screen] { screen.cancelMatching(); });
    screen.CancelButton.addClickListener([&screen] {
        screen.CancelWaitingForPlayer();
        screen.matchPlayersCanvas.setActive(false);
    });
    player.backButton.addClickListener([&screen] { screen.cancelMatching(); });
    onClick(app, kMatchmaking + "/ShareCode", [&screen] { screen.ShareCode(); });
    onClick(app, kMatchmaking + "/FailedToJoinRoomWindow/HideScreen", [&screen] {
        // The failure window is hidden along with the canvas; otherwise it would still be marked
        // active when the canvas is next shown.
        screen.FailedToJoinRoomWindow.setActive(false);
        screen.CancelWaitingForPlayer();
        screen.matchPlayersCanvas.setActive(false);
    });
    onClick(app, kMatchmaking + "/longTimeMessage/HideScreen",
            [&screen] { screen.hideLongTimeMessage(); });
    screen.messageBubble.addClickListener([&screen] { screen.hideMessageBubble(); });
    for (platform::UiObject* invite : screen.InviteToJoinButtons) {
        invite->addClickListener([&menu] { menu.showFacebookFriends(); });
    }
    // Each opening of the screen starts the long-wait clock again.
    app.scheduler().addFrameUpdate(&screen, [&screen, waited = 0.0](double delta) mutable {
        // Time counts only while the canvas and its parents are active. The counter lives inside
        // the mutable lambda, so it carries over from frame to frame without a field in
        // ControlAvatars.
        if (!screen.matchPlayersCanvas.activeInHierarchy()) {
            waited = 0;
            return;
        }
        // Compares the time before and after this frame, so the message appears once, on the frame
        // that crosses the limit. With 19.99 seconds waited and a delta of 0.02 the total is 20.01
        // and the message shows; on the next frame wasShort is false, so a message the player has
        // closed stays closed.
        const bool wasShort = waited < kLongWaitSeconds;
        waited += delta;
        if (wasShort && waited >= kLongWaitSeconds) {
            screen.showLongTimeMessage();
        }
    });
}

void buildInvitationDialog(platform::App& app) {
    auto& dialog = app.addSceneComponent<RoomlinkChatListener>(kInvitation);
    dialog.animator.setActive(false);
    // The three buttons end the dialog through the same call and differ only in the answer they
    // pass. Accepting uses the listener's own constant, so the two sides cannot drift apart in
    // spelling.
    dialog.acceptButton.addClickListener(
        [&dialog] { dialog.hideDialog(std::string(RoomlinkChatListener::kAccepted)); });
    dialog.rejectButton.addClickListener([&dialog] { dialog.hideDialog("rejected"); });
    dialog.okButton.addClickListener([&dialog] { dialog.hideDialog("ok"); });
    dialog.animator.addAnimationEndListener([&dialog](const std::string& state) {
        // A new invitation may have opened the dialog again while it was fading out.
        if (state == "InvitationDialogHide" &&
            dialog.animator.currentAnimation() == "InvitationDialogHide") {
            // The object is switched off when the hide animation ends, not on the click, so the
            // fade can be seen.
            dialog.animator.setActive(false);
        }
    });
}

}  // namespace

void buildOnlineScreens(platform::App& app, InitMenuScript& menu) {
    auto& setup = app.addSceneComponent<GameConfigrationController>(kSetup);
    auto& codeDialog = app.addSceneComponent<EnterPrivateCodeDialogController>(kCodeDialog);
    buildSetup(app, setup, codeDialog);
    buildCodeDialog(app, codeDialog);
    buildTables(app);
    auto& screen = app.addSceneComponent<ControlAvatars>(kMatchmaking);
    // SetMyData is constructed with the matchmaking screen, so ControlAvatars has to be created
    // first.
    auto& player = app.addSceneComponent<SetMyData>(kPlayer, screen);
    buildMatchmaking(app, menu, screen, player);
    buildInvitationDialog(app);
    // Set last, when the setup screen and the table list exist with their controls bound.
    menu.gameSetupBuilt = true;
    menu.tableListBuilt = true;
}

}  // namespace ludo
