/*
 * Watches the code field, enables the join button for a long enough code and turns a press into a
 * room join. JoinByRoomID looks in TallyhubManager's cached room list: a listed code goes straight
 * to joinListedRoom, an unlisted one is polled for until it appears, the wait runs out or the
 * dialog moves on. joinListedRoom ends in GameConfigrationController's startGame, which reads the
 * type, JoinedByID and fee left in GameManager. Start must run before OnEnable, since it sets the
 * field and join pointers.
 */
#include "online/EnterPrivateCodeDialogController.h"

#include <string>

#include "online/GameConfigrationController.h"
#include "online/RoomProperties.h"
#include "online/SetupShared.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "state/GameManager.h"

namespace ludo {

EnterPrivateCodeDialogController::EnterPrivateCodeDialogController(platform::App& app,
                                                                   platform::UiObject& object)
    : Component(app, object),
      inputField(wire("inputField")),
      confirmationText(wire("confirmationText")),
      joinButton(wire("joinButton")),
      failedDialog(wire("failedDialog")) {
    tallyhubManager =
        app.findPersistentAs<TallyhubManager>(std::string(TallyhubManager::ObjectName));
}

void EnterPrivateCodeDialogController::Start() {
    field = &inputField;
    join = &joinButton;
    join->setInteractable(false);
    GameConfiguration = app().findSceneComponent<GameConfigrationController>();
    scheduler().addFrameUpdate(this, [this](double) {
        if (object().activeInHierarchy() && field->text() != seenText_) {
            seenText_ = field->text();
            onValueChanged();
        }
    });
}

void EnterPrivateCodeDialogController::OnEnable() {
    object().setActive(true);
    field->setText("");
    // Cleared together with the field, so the frame check sees no change and an empty field does
    // not bring up the too-short hint.
    seenText_.clear();
    confirmationText.setActive(false);
    join->setInteractable(false);
}

void EnterPrivateCodeDialogController::onValueChanged() {
    // Counts bytes and sets a minimum, not an exact length: 7 digits show the hint and block
    // joining, 8 or more allow it.
    const bool longEnough = field->text().size() >= kCodeLength;
    confirmationText.setActive(!longEnough);
    join->setInteractable(longEnough);
}

namespace {
constexpr const char* kListWait = "WaitForListedRoom";
}  // namespace

void EnterPrivateCodeDialogController::JoinByRoomID() {
    auto& gm = app().state<GameManager>();
    gm.type = MyGameType::Private;
    // startGame reads this flag: left false, it would create a new room instead of following the
    // join.
    gm.JoinedByID = true;
    gm.payoutCoins = 0;
    const std::string code = field->text();
    if (tallyhubManager == nullptr || tallyhubManager->isDestroyed()) {
        tallyhubManager =
            app().findPersistentAs<TallyhubManager>(std::string(TallyhubManager::ObjectName));
    }
    const std::size_t listed =
        tallyhubManager != nullptr ? tallyhubManager->cachedRoomList().size() : 0;
    log("Rooms count: " + std::to_string(listed));
    if (const platform::RoomInfo* room = listedRoom(code)) {
        joinListedRoom(code, *room);
        return;
    }
    if (tallyhubManager == nullptr) {
        refuseCode(code);
        return;
    }
    // One answer per press: the button waits with the lookup.
    join->setInteractable(false);
    log("Room " + code + " not listed yet: waiting for the lobby's list");
    StopTask(kListWait);
    double waited = 0;
    StartTask(kListWait, [this, code, waited]() mutable -> std::optional<double> {
        // The button is not enabled again here: a changed text does that through onValueChanged,
        // and a reopened dialog starts over in OnEnable.
        if (!object().activeInHierarchy() || field->text() != code) {
            log("Join by code " + code + " given up: the dialog moved on");
            return std::nullopt;
        }
        if (const platform::RoomInfo* room = listedRoom(code)) {
            join->setInteractable(true);
            joinListedRoom(code, *room);
            return std::nullopt;
        }
        // A current list lacks only a room made within the last few lobby updates.
        if (waited >= (listIsCurrent() ? kCurrentListWaitSeconds : kListWaitSeconds)) {
            join->setInteractable(true);
            refuseCode(code);
            return std::nullopt;
        }
        // Adds up the delays asked for, not clock time. With a current list the polls at 0 to 0.3
        // go on and the one at 0.4 refuses; a list that turns current after 1 second without the
        // code ends the wait on that poll.
        waited += kListPollSeconds;
        return kListPollSeconds;
    });
}

// Gives a pointer into the manager's own list, or null when the manager is gone or the code is
// absent. A list update may invalidate it, so it is used at once and looked up again on the next
// poll.
const platform::RoomInfo* EnterPrivateCodeDialogController::listedRoom(
    const std::string& code) const {
    if (tallyhubManager == nullptr || tallyhubManager->isDestroyed()) {
        return nullptr;
    }
    const auto& rooms = tallyhubManager->cachedRoomList();
    const auto room = rooms.find(code);
    return room == rooms.end() ? nullptr : &room->second;
}

bool EnterPrivateCodeDialogController::listIsCurrent() const {
    return tallyhubManager != nullptr && !tallyhubManager->isDestroyed() &&
           tallyhubManager->isInLobby() && tallyhubManager->roomListCurrent();
}

void EnterPrivateCodeDialogController::refuseCode(const std::string& code) {
    const bool none = tallyhubManager == nullptr || tallyhubManager->isDestroyed() ||
                      tallyhubManager->cachedRoomList().empty();
    log(none ? std::string("no rooms!") : "No room has the code " + code);
    failedDialog.setActive(true);
}

void EnterPrivateCodeDialogController::joinListedRoom(const std::string& code,
                                                      const platform::RoomInfo& room) {
    auto& gm = app().state<GameManager>();
    // A room whose fee is missing or unreadable cannot be afforded, so it is never joined blind.
    const std::optional<std::int32_t> fee = privateRoomFeeOf(room.properties, &app().log());
    gm.payoutCoins = fee.value_or(kUnaffordableFee);
    // With a fee of 500, 500 coins join and close the dialog, 499 do not. startGame below repeats
    // the same test and reports the shortage.
    if (playerCoins(gm) >= gm.payoutCoins) {
        tallyhubManager->JoinRoomByName(code);
        // Its work is done: the room's screen follows. Short of coins it stays for another code.
        object().setActive(false);
    }
    if (GameConfiguration != nullptr) {
        GameConfiguration->startGame();
    }
}

}  // namespace ludo
