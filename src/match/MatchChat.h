#pragma once
// The match flow's chat: the senders' bubbles, the chat window toggle, the participants' info
// window, and friend requests to and from other participants.

#include <string>

#include "platform/RealtimeClient.h"

namespace ludo {

class GameGUIController;

class MatchChat {
public:
    // How long the add-friend confirmation stays up.
    static constexpr double kAddedFriendSeconds = 2.5;

    explicit MatchChat(GameGUIController& flow) : flow_(flow) {}
    MatchChat(const MatchChat&) = delete;
    MatchChat& operator=(const MatchChat&) = delete;

    void ShowHideChatWindow();
    // An opponent's avatar: his info window, unless he finished or left.
    void ButtonClick(const std::string& id);
    // The info window's add-friend button, for CurrentPlayerID (a bot is never added).
    void AddFriendButtonClick();

    void onChatMessage(const platform::EventContent& content);
    void onChatEmojiMessage(const platform::EventContent& content);
    void onAddFriend(const platform::EventContent& content, int senderActor);

private:
    void showAddedFriendWindow();

    GameGUIController& flow_;
};

}  // namespace ludo
