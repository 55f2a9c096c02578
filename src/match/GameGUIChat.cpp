// The match flow's chat: the senders' bubbles, the chat window toggle, and friend requests from
// other participants.

#include "match/GameGUIController.h"

#include <algorithm>

#include "board/PlayerObject.h"
#include "online/RoomEvents.h"
#include "platform/App.h"
#include "state/LocalPreferences.h"

namespace ludo {

namespace {
constexpr const char* kBubbleAnimation = "MessageBubbleAnimation";
}  // namespace

void GameGUIController::onChatMessage(const platform::EventContent& content) {
    const auto message = parseChatMessage(content);
    if (!message) {
        log("Refused SendChatMessage: bad content");
        return;
    }
    log("Received message " + message->phrase + " from " + message->userId);
    PlayerObject* sender = participantById(message->userId);
    if (sender == nullptr || sender->ChatBubble == nullptr) {
        return;
    }
    sender->ChatBubbleText->setActive(true);
    sender->ChatBubbleText->setText(message->phrase);
    sender->ChatbubbleImage->setActive(false);
    sender->ChatBubble->setActive(true);
    sender->ChatBubble->playAnimation(kBubbleAnimation);
}

void GameGUIController::onChatEmojiMessage(const platform::EventContent& content) {
    const auto message = parseChatEmojiMessage(content);
    if (!message) {
        log("Refused SendChatEmojiMessage: bad content");
        return;
    }
    log("Received message " + std::to_string(message->emojiIndex) + " from " + message->userId);
    PlayerObject* sender = participantById(message->userId);
    if (sender == nullptr || sender->ChatBubble == nullptr || emojiSprites.empty()) {
        return;
    }
    const int last = static_cast<int>(emojiSprites.size()) - 1;
    const int index = std::clamp(message->emojiIndex, 0, last);
    sender->ChatBubbleText->setActive(false);
    sender->ChatbubbleImage->setActive(true);
    sender->ChatbubbleImage->setPicture(emojiSprites[static_cast<std::size_t>(index)]);
    sender->ChatBubble->setActive(true);
    sender->ChatBubble->playAnimation(kBubbleAnimation);
}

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
    if (!LocalPreferences::IsSwitchOn(app().preferences(), LocalPreferences::FriendsRequests)) {
        log("Invitations OFF");
        return;
    }
    const auto request = parseAddFriend(content);
    if (!request) {
        log("Refused AddFriend: bad content");
        return;
    }
    if (request->addedUserId != myId) {
        return;
    }
    invitiationDialog.setActive(true);
    invitiationDialog.setText(request->senderName + " want to add you to Friends");
    log("Friend request from " + request->senderId);
}

}  // namespace ludo
