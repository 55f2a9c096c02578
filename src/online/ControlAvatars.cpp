/*
 * Drives the matchmaking screen's widgets from the match state in GameManager and passes the
 * player's choices on to TallyhubManager. reset() opens a new search or room and picks timeout,
 * player count and visible slots from the game type and JoinedByID, so both must be set before it.
 * Arrivals go through PlayerJoined to the manager and come back to ShowPlayerJoined, which fills a
 * slot once GameManager holds that opponent's id. PlayerDisconnected empties the slot's data and
 * its widgets. Cancelling leaves a private room at once, but a random search after a delay and if
 * nobody else has come.
 */
#include "online/ControlAvatars.h"

#include "online/SetupShared.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "platform/Services.h"
#include "state/GameManager.h"
#include "state/StaticStrings.h"

namespace ludo {

ControlAvatars::ControlAvatars(platform::App& app, platform::UiObject& object)
    : Component(app, object),
      FailedToJoinRoomWindow(wire("FailedToJoinRoomWindow")),
      failedToJoinMessage(wire("FailedToJoinRoomWindow/Message")),
      CancelButton(wire("CancelButton")),
      startButtonPrivate(wire("startButtonPrivate")),
      RoomIDObject(wire("RoomIDObject")),
      RoomIDText(wire("RoomIDText")),
      cancelGameButton(wire("cancelGameButton")),
      matchPlayersCanvas(wireAbsolute(kCanvasPath)),
      messageBubble(wire("messageBubble")),
      longTimeMessage(wire("longTimeMessage")),
      shareFallback(wire("shareFallback")) {
    // The widgets are wired by number, so the layout must hold entries 0 to 2 under each of the
    // four names; slot 1's avatar, for example, is OppoAvatar/1.
    for (std::size_t i = 0; i < kSlots; ++i) {
        const std::string slot = "/" + std::to_string(i);
        OppoProgressBar[i] = &wire("OppoProgressBar" + slot);
        OppoAvatar[i] = &wire("OppoAvatar" + slot);
        OppoAvatarImage[i] = &wire("OppoAvatarImage" + slot);
        InviteToJoinButtons[i] = &wire("InviteToJoinButtons" + slot);
    }
    app.state<GameManager>().controlAvatars = this;
    // Whatever is queued leaves before the app sleeps, so the room hears our last word.
    app.engine().addPauseListener(this, [this](bool paused) {
        if (platform::RealtimeClient* client = this->app().services().realtime.get()) {
            client->sendOutgoingCommands();
        }
        log(paused ? "Application pause" : "Application resume");
    });
}

ControlAvatars::~ControlAvatars() {
    // The pause listener captures this, so it must go before the object does.
    engine().removePauseListeners(this);
    auto& gm = app().state<GameManager>();
    // A newer screen may have registered itself already; clearing the pointer without this check
    // would cut that one off.
    if (gm.controlAvatars == this) {
        gm.controlAvatars = nullptr;
    }
}

TallyhubManager* ControlAvatars::tallyhub() const {
    return onlineManager(app());
}

// True for a private room the player opens, false for one entered by code. The join-by-code dialog
// sets JoinedByID and the setup screen clears it, so the answer holds after one of them has run.
bool ControlAvatars::createsPrivateRoom() const {
    const auto& gm = app().state<GameManager>();
    return gm.type == MyGameType::Private && !gm.JoinedByID;
}

void ControlAvatars::setBackgroundTimeout(double seconds) {
    if (TallyhubManager* manager = tallyhub()) {
        manager->setBackgroundTimeout(seconds);
    } else if (platform::RealtimeClient* client = app().services().realtime.get()) {
        client->setKeepAliveInBackground(seconds);
    }
}

void ControlAvatars::reset() {
    auto& gm = app().state<GameManager>();
    startButtonPrivate.setInteractable(false);
    const bool creator = createsPrivateRoom();
    // Sharing the code can put the app in the background, and the creator's room has to outlast
    // that; the other cases get the shorter timeout.
    if (creator) {
        log("Timeout infinity");
        setBackgroundTimeout(StaticStrings::roomlinkDisconnectTimeoutLong);
    } else {
        log("Timeout 0.2s");
        setBackgroundTimeout(StaticStrings::roomlinkDisconnectTimeout);
    }
    // A private room counts as four-player too: with the mode enabled just TwoPlayer gives 2, with
    // it disabled every type does.
    const bool four = gm.type != MyGameType::TwoPlayer && StaticStrings::isFourPlayerModeEnabled;
    gm.requiredPlayers = four ? 4 : 2;
    RoomIDObject.setActive(creator);
    if (creator) {
        RoomIDText.setText(translate("Core", kFetchingText));
    }
    shareFallback.setActive(false);
    CancelButton.setActive(false);
    cancelGameButton.setActive(true);
    FailedToJoinRoomWindow.setActive(false);
    longTimeMessage.setActive(false);
    for (std::size_t i = 0; i < kSlots; ++i) {
        // With four-player mode off one opponent is the limit, so a creator sees one invite button
        // instead of three.
        const bool usable = StaticStrings::isFourPlayerModeEnabled || i == 0;
        InviteToJoinButtons[i]->setActive(creator && usable);
        // The picture is cleared as well as hidden; ShowPlayerJoined sets none for an opponent
        // without an avatar, so the last match's picture would show again.
        OppoAvatar[i]->setActive(false);
        OppoAvatarImage[i]->setPicture({});
        // Slot 0 alone for two players, all three for four.
        OppoProgressBar[i]->setActive(i == 0 || gm.requiredPlayers == 4);
    }
    matchPlayersCanvas.setActive(true);
}

void ControlAvatars::setCancelButton() {
    if (app().state<GameManager>().type == MyGameType::Private) {
        CancelButton.setActive(true);
    }
}

void ControlAvatars::updateRoomID(const std::string& code) {
    app().state<GameManager>().privateRoomID = code;
    RoomIDText.setText(code);
}

void ControlAvatars::PlayerJoined(int slot, const std::string& id) {
    if (TallyhubManager* manager = tallyhub()) {
        manager->PlayerJoined(slot, id);
    } else {
        ShowPlayerJoined(slot, id);
    }
}

void ControlAvatars::ShowPlayerJoined(int slot, const std::string& id) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= kSlots) {
        log("No opponent slot " + std::to_string(slot) + " on the matchmaking screen");
        return;
    }
    const auto& gm = app().state<GameManager>();
    const auto index = static_cast<std::size_t>(slot);
    // The id must be in GameManager before this runs. A late call for an opponent who has left
    // finds the slot empty or held by someone else and draws nothing.
    if (index >= gm.opponentsIDs.size() || gm.opponentsIDs[index] != id) {
        return;
    }
    engine().playSound(playerJoin);
    InviteToJoinButtons[index]->setActive(false);
    OppoAvatar[index]->setActive(true);
    if (index < gm.opponentsAvatars.size() && !gm.opponentsAvatars[index].empty()) {
        OppoAvatarImage[index]->setPicture(gm.opponentsAvatars[index]);
    }
}

// Takes the opponent out of GameManager's lists, then clears the widgets. The other slots keep
// their numbers, so a gap stays until the slot is filled again.
void ControlAvatars::PlayerDisconnected(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= kSlots) {
        log("No opponent slot " + std::to_string(slot) + " to empty");
        return;
    }
    auto& gm = app().state<GameManager>();
    const auto index = static_cast<std::size_t>(slot);
    engine().playSound(playerLeft);
    --gm.currentPlayersCount;
    if (index < gm.opponentsIDs.size()) {
        gm.opponentsIDs[index].reset();
    }
    if (index < gm.opponentsNames.size()) {
        gm.opponentsNames[index].reset();
    }
    if (index < gm.opponentsAvatars.size()) {
        gm.opponentsAvatars[index] = {};
    }
    // The invite button that ShowPlayerJoined hid comes back for the creator alone.
    if (createsPrivateRoom()) {
        InviteToJoinButtons[index]->setActive(true);
    }
    OppoAvatar[index]->setActive(false);
    OppoAvatarImage[index]->setPicture({});
    log("Current players count: " + std::to_string(gm.currentPlayersCount));
}

void ControlAvatars::ShowJoinFailed(std::string_view text) {
    failedToJoinMessage.setText(translate("Core", text));
    FailedToJoinRoomWindow.setActive(true);
}

std::string ControlAvatars::ShareText(std::string_view code) const {
    std::string text = translate("Core", StaticStrings::SharePrivateLinkMessage);
    text += " ";
    text += code;
    text += "\n\n";
    text += translate("Core", StaticStrings::SharePrivateLinkMessage2);
    text += " ";
    text += StaticStrings::StoreLink();
    return text;
}

void ControlAvatars::ShareCode() {
    const std::string code = RoomIDText.text();
    if (platform::ShareSheet* sheet = app().services().shareSheet.get()) {
        sheet->shareText(translate("Core", kShareSubject), ShareText(code));
        return;
    }
    // No share sheet on this device: the code stays on screen to be selected and copied.
    log("No share sheet: the room code is shown to copy");
    shareFallback.setText(code);
    shareFallback.setActive(true);
}

void ControlAvatars::StartGamePrivate() {
    if (TallyhubManager* manager = tallyhub()) {
        manager->StartGame();
    }
}

void ControlAvatars::CancelWaitingForPlayer() {
    if (TallyhubManager* manager = tallyhub()) {
        manager->leaveRoom();
    }
}

void ControlAvatars::cancelMatching() {
    if (app().state<GameManager>().type == MyGameType::Private) {
        // A private room is no search to wait out: cancelling leaves it, friends in it or not.
        log("Private room left on cancel");
        CancelWaitingForPlayer();
        matchPlayersCanvas.setActive(false);
        setBackgroundTimeout(StaticStrings::roomlinkDisconnectTimeoutLong);
        return;
    }
    // The button goes at once so that a second press cannot queue another cancel. The delay gives
    // an opponent already on the way in time to arrive, which cancelGameInvoke then checks.
    cancelGameButton.setActive(false);
    Invoke("cancelGameInvoke", kCancelDelaySeconds, [this] { cancelGameInvoke(); });
}

void ControlAvatars::cancelGameInvoke() {
    platform::RealtimeClient* client = app().services().realtime.get();
    std::optional<platform::RoomState> room;
    if (client != nullptr) {
        room = client->currentRoom();
    }
    // The local player is one of the room's players: one present gives 0 others and the search is
    // left, two give 1 and it goes on. Being in no room also gives 0, so the screen still closes.
    const int others = room ? std::max(0, static_cast<int>(room->players.size()) - 1) : 0;
    log("Length: " + std::to_string(others));
    if (others != 0) {
        return;
    }
    CancelWaitingForPlayer();
    matchPlayersCanvas.setActive(false);
    setBackgroundTimeout(StaticStrings::roomlinkDisconnectTimeoutLong);
    log("Timeout 2");
}

void ControlAvatars::showLongTimeMessage() {
    if (object().activeInHierarchy()) {
        longTimeMessage.setActive(true);
    }
}

void ControlAvatars::hideLongTimeMessage() {
    longTimeMessage.setActive(false);
}

void ControlAvatars::hideMessageBubble() {
    messageBubble.playAnimation("HideBubble");
}

}  // namespace ludo
