#pragma once
// The matchmaking screen: the local player, one slot per opponent that fills as opponents and
// bots arrive, the private room's code with its share button, and the start, cancel and invite
// controls. The room's life itself is TallyhubManager's; this shows it.

#include <array>
#include <string>
#include <string_view>

#include "platform/Component.h"

namespace ludo {

class TallyhubManager;

class ControlAvatars : public platform::Component {
public:
    static constexpr std::size_t kSlots = 3;
    static constexpr double kCancelDelaySeconds = 3;
    static constexpr std::string_view kFetchingText = platform::translatable("Core", "Fetching...");
    static constexpr std::string_view kShareSubject = platform::translatable("Core", "Share via");
    // The menu shows and hides the whole screen through this one object.
    static constexpr std::string_view kCanvasPath = "InitMenuScript/MatchPlayersCanvas";

    ControlAvatars(platform::App& app, platform::UiObject& object);
    ~ControlAvatars() override;

    // Opens the screen for a new road into matchmaking.
    void reset();
    void setCancelButton();
    void updateRoomID(const std::string& code);
    // An opponent is shown in `slot`: the display, then TallyhubManager's counting.
    void PlayerJoined(int slot, const std::string& id);
    // The display alone, when `id` still holds `slot` (TallyhubManager::PlayerJoined calls it).
    void ShowPlayerJoined(int slot, const std::string& id);
    void PlayerDisconnected(int slot);
    // Opens the could-not-join window saying `text` (a source text, translated here).
    void ShowJoinFailed(std::string_view text);
    void ShareCode();
    // The share sheet's text for `code`.
    std::string ShareText(std::string_view code) const;
    void StartGamePrivate();
    void CancelWaitingForPlayer();
    void cancelMatching();
    void cancelGameInvoke();
    void showLongTimeMessage();
    void hideLongTimeMessage();
    void hideMessageBubble();

    std::string playerJoin = "playerJoin";
    std::string playerLeft = "playerLeft";
    platform::UiObject& FailedToJoinRoomWindow;
    platform::UiObject& failedToJoinMessage;  // the window's text: why
    platform::UiObject& CancelButton;
    platform::UiObject& startButtonPrivate;
    platform::UiObject& RoomIDObject;
    platform::UiObject& RoomIDText;
    std::array<platform::UiObject*, kSlots> OppoProgressBar{};
    std::array<platform::UiObject*, kSlots> OppoAvatar{};
    std::array<platform::UiObject*, kSlots> OppoAvatarImage{};
    std::array<platform::UiObject*, kSlots> InviteToJoinButtons{};
    platform::UiObject& cancelGameButton;
    platform::UiObject& matchPlayersCanvas;
    platform::UiObject& messageBubble;
    platform::UiObject& longTimeMessage;
    // Shown with the code as selectable text when the App has no share sheet.
    platform::UiObject& shareFallback;

private:
    TallyhubManager* tallyhub() const;
    bool createsPrivateRoom() const;
    void setBackgroundTimeout(double seconds);
};

}  // namespace ludo
