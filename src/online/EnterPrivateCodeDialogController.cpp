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
    seenText_.clear();
    confirmationText.setActive(false);
    join->setInteractable(false);
}

void EnterPrivateCodeDialogController::onValueChanged() {
    const bool longEnough = field->text().size() >= kCodeLength;
    confirmationText.setActive(!longEnough);
    join->setInteractable(longEnough);
}

void EnterPrivateCodeDialogController::JoinByRoomID() {
    auto& gm = app().state<GameManager>();
    gm.JoinedByID = true;
    gm.payoutCoins = 0;
    const std::string code = field->text();
    if (tallyhubManager == nullptr || tallyhubManager->isDestroyed()) {
        tallyhubManager =
            app().findPersistentAs<TallyhubManager>(std::string(TallyhubManager::ObjectName));
    }
    const auto* rooms = tallyhubManager != nullptr ? &tallyhubManager->cachedRoomList : nullptr;
    log("Rooms count: " + std::to_string(rooms != nullptr ? rooms->size() : 0));
    if (rooms == nullptr || rooms->empty()) {
        log("no rooms!");
        failedDialog.setActive(true);
        return;
    }
    auto room = rooms->find(code);
    if (room == rooms->end()) {
        log("No room has the code " + code);
        failedDialog.setActive(true);
        return;
    }
    // A room whose fee is missing or unreadable cannot be afforded, so it is never joined blind.
    const std::optional<std::int32_t> fee = privateRoomFeeOf(room->second.properties, &app().log());
    gm.payoutCoins = fee.value_or(kUnaffordableFee);
    if (playerCoins(gm) >= gm.payoutCoins) {
        tallyhubManager->JoinRoomByName(code);
    }
    if (GameConfiguration != nullptr) {
        GameConfiguration->startGame();
    }
}

}  // namespace ludo
