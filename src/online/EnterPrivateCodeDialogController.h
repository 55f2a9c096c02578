#pragma once
// The join-by-code dialog: takes a private room's 8-digit code, looks it up in the lobby's room
// list and joins that room when the player's coins cover its fee.

#include <string>
#include <string_view>

#include "platform/Component.h"

namespace ludo {

class GameConfigrationController;
class TallyhubManager;

class EnterPrivateCodeDialogController : public platform::Component {
public:
    static constexpr std::size_t kCodeLength = 8;
    // The fee of a room whose lobby entry carries none: more than any player can hold.
    static constexpr int kUnaffordableFee = 2147483647;

    EnterPrivateCodeDialogController(platform::App& app, platform::UiObject& object);

    void Start() override;
    // The dialog is shown: an empty field, join disabled.
    void OnEnable();
    void onValueChanged();
    void JoinByRoomID();

    platform::UiObject& inputField;
    platform::UiObject& confirmationText;
    platform::UiObject& joinButton;
    platform::UiObject* join = nullptr;
    platform::UiObject* field = nullptr;
    GameConfigrationController* GameConfiguration = nullptr;
    platform::UiObject& failedDialog;
    TallyhubManager* tallyhubManager = nullptr;

private:
    // The field has no change notice of its own: its text is compared once a frame.
    std::string seenText_;
};

}  // namespace ludo
