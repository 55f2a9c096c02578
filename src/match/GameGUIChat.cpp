// The match flow's chat: the senders' bubbles, the chat window toggle, and friend requests from
// other participants.

#include "match/GameGUIController.h"

#include <algorithm>

#include "board/PlayerObject.h"
#include "match/ChatBubbles.h"
#include "online/RoomEvents.h"
#include "platform/App.h"
#include "state/LocalPreferences.h"

namespace ludo {

void GameGUIController::onChatMessage(const platform::EventContent& content) {
    // Content that cannot be parsed yields nothing, so it is logged and dropped before any field
    // is read.
    const auto message = parseChatMessage(content);
    if (!message) {
        log("Refused SendChatMessage: bad content");
        return;
    }
    log("Received message " + message->phrase + " from " + message->userId);
    // A sender who matches no participant is logged but gets no bubble.
    if (PlayerObject* sender = participantById(message->userId)) {
        showPhraseBubble(*sender, message->phrase);
    }
}

void GameGUIController::onChatEmojiMessage(const platform::EventContent& content) {
    const auto message = parseChatEmojiMessage(content);
    if (!message) {
        log("Refused SendChatEmojiMessage: bad content");
        return;
    }
    log("Received message " + std::to_string(message->emojiIndex) + " from " + message->userId);
    PlayerObject* sender = participantById(message->userId);
    // The empty list has to be ruled out before the clamp: `last` would be -1, and std::clamp is
    // undefined when the upper bound lies below the lower.
    if (sender == nullptr || emojiSprites.empty()) {
        return;
    }
    const int last = static_cast<int>(emojiSprites.size()) - 1;
    // The index was chosen on another phone, so it is held within this phone's list: with 24
    // pictures, 30 shows picture 23 and -1 shows picture 0.
    const int index = std::clamp(message->emojiIndex, 0, last);
    showEmojiBubble(*sender, emojiSprites[static_cast<std::size_t>(index)]);
}

// The window's own state decides, not a separate flag, so the toggle still works after the window
// was closed by other code.
void GameGUIController::ShowHideChatWindow() {
    if (ChatWindow.active()) {
        ChatWindow.setActive(false);
        ChatButton.setText("CHAT");
    } else {
        ChatWindow.setActive(true);
        ChatButton.setText("X");
    }
}

void GameGUIController::onAddFriend(const platform::EventContent& content) {
    // The player's switch is checked before parsing, so with requests off even malformed content
    // is not reported.
    if (!LocalPreferences::IsSwitchOn(app().preferences(), LocalPreferences::FriendsRequests)) {
        log("Invitations OFF");
        return;
    }
    const auto request = parseAddFriend(content);
    if (!request) {
        log("Refused AddFriend: bad content");
        return;
    }
    // The event names the player it is meant for; a request addressed to another participant is
    // ignored without a log line.
    if (request->addedUserId != myId) {
        return;
    }
    invitiationDialog.setActive(true);
    invitiationDialog.setText(request->senderName + " want to add you to Friends");
    log("Friend request from " + request->senderId);
}

}  // namespace ludo
