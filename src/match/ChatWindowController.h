#pragma once
// The in-game chat window: buttons for the free phrases, the bought phrase packs and the emoji
// packs the player owns. A press shows the local bubble at once and tells the other phones.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/RealtimeClient.h"
#include "platform/Types.h"

namespace ludo {

class ChatWindowController : public platform::Component {
public:
    // Sits on the chat window itself; the toggle button and the local bubble are the game
    // controller's (position 0).
    ChatWindowController(platform::App& app, platform::UiObject& object);

    void Start() override;

    void SendMessageEvent(const std::string& text);
    void SendMessageEventEmoji(int index);

    platform::UiObject& gridView;
    platform::UiObject& horizontalEmojiView;
    platform::UiObject& ChatMessageButtonTemplate;
    platform::UiObject& ChatEmojiButtonTemplate;
    platform::UiObject& ChatButton;
    platform::UiObject& chatWindow;
    platform::UiObject& myChatBubble;
    platform::UiObject& myChatBubbleText;
    platform::UiObject& myChatBubbleImage;
    std::vector<platform::Picture> emojiSprites;
    int emojiPerPack = 12;
    int packsCount = 6;

private:
    void addPhraseButton(const std::string& phrase);
    void addEmojiButton(int index);
    void closeWindow();
    void raise(int code, const platform::EventContent& content);

    int phraseButtons_ = 0;
    int emojiButtons_ = 0;
};

}  // namespace ludo
