#pragma once
// The game scene's friend-request dialog: another participant asked to add this player as a
// friend; accepting adds him back in the backend. It shows with "AddFriendAnimation" and hides
// with "InvitationDialogHide", and is switched off once the hide animation ends.

#include <optional>
#include <string>
#include <string_view>

#include "platform/AliveToken.h"
#include "platform/Component.h"

namespace ludo {

class RoomlinkChatListener2 : public platform::Component {
public:
    static constexpr std::string_view kShowState = "AddFriendAnimation";
    static constexpr std::string_view kHideState = "InvitationDialogHide";
    // The reject button's answer declines the request; any other answer only closes.
    static constexpr std::string_view kRejected = "rejected";

    RoomlinkChatListener2(platform::App& app, platform::UiObject& object);
    ~RoomlinkChatListener2() override;
    void Start() override;

    // `name` is the requesting player's user id, `id` his display name.
    void showInvitationDialog(const std::string& name, const std::string& id,
                              const std::optional<std::string>& room);
    void accept();
    void hideDialog(const std::string& answer);

    platform::UiObject& animator;
    platform::UiObject& text;
    std::string senderID;
    std::optional<std::string> roomName;
    std::string type;
    platform::UiObject& okButton;
    platform::UiObject& rejectButton;
    platform::UiObject& acceptButton;
    platform::UiObject& addedFriendWindow;
    std::string friendID;

private:
    void playHide();

    platform::AliveToken alive_;
};

}  // namespace ludo
