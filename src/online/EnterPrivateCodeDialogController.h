#pragma once
// The join-by-code dialog: takes a private room's 8-digit code, looks it up in the lobby's room
// list and joins that room when the player's coins cover its fee.

#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/RealtimeClient.h"

namespace ludo {

class GameConfigrationController;
class TallyhubManager;

class EnterPrivateCodeDialogController : public platform::Component {
public:
    static constexpr std::size_t kCodeLength = 8;
    // The fee of a room whose lobby entry carries none: more than any player can hold.
    static constexpr int kUnaffordableFee = 2147483647;
    // The lobby's list comes a moment after the lobby is joined: until it has, a code not listed
    // is looked for this long before it counts as no room. Once it has, the answer is at once.
    static constexpr double kListWaitSeconds = 4;
    // A list that has arrived gets a room made moments ago with the lobby's next update (every
    // 0.1 s by default): a code it lacks after a few of them is answered as no room.
    static constexpr double kCurrentListWaitSeconds = 0.4;
    static constexpr double kListPollSeconds = 0.1;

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
    const platform::RoomInfo* listedRoom(const std::string& code) const;
    void joinListedRoom(const std::string& code, const platform::RoomInfo& room);
    void refuseCode(const std::string& code);
    bool listIsCurrent() const;

    // The field has no change notice of its own: its text is compared once a frame.
    std::string seenText_;
};

}  // namespace ludo
