#pragma once
// The menu's private-room invitation dialog. It shows who invites and for what fee; accepting
// joins the invited room (leaving the room the phone waits in first, then joining once the
// client is back on the master server). Until the player accepts, nothing about his selected
// game changes: a rejected invitation keeps his fee, type and room.

#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/RealtimeClient.h"

namespace ludo {

class RoomlinkChatListener : public platform::Component {
public:
    static constexpr std::string_view kAccepted = "accepted";

    RoomlinkChatListener(platform::App& app, platform::UiObject& object);
    ~RoomlinkChatListener() override;

    void Start() override;
    // `type` and `tableNumber` have no effect; `id` is the fee text, `room` the room code.
    void showInvitationDialog(const std::string& type, const std::string& name,
                              const std::string& id, const std::string& room, int tableNumber);
    void hideDialog(const std::string& answer);
    void JoinRoom(const std::string& answer);
    // Back on the master server after leaving a room for an accepted invitation.
    void OnConnectedToMaster();

    platform::UiObject& animator;
    platform::UiObject& text;
    platform::UiObject& okButton;
    platform::UiObject& rejectButton;
    platform::UiObject& acceptButton;
    platform::UiObject& payoutCoinsText;
    std::string senderID;
    std::string roomName;
    std::string type;
    bool leftRoom = false;
    bool Joined = false;

private:
    platform::RealtimeClient* realtime() const;
    void waitForMasterThenJoin();

    int invitedFee_ = 0;
    // One answer per invitation: a second press must not join twice.
    bool answered_ = true;
};

}  // namespace ludo
