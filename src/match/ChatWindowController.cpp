/*
 * Builds the chat buttons once in Start and turns a press into a room event and a local bubble.
 * Start copies the emoji pictures and pack sizes from a persistent object, then clones a template
 * for each phrase and emoji on offer. The listener of a clone calls SendMessageEvent or
 * SendMessageEventEmoji, which raise the event, close the window and fill the bubble. An emoji
 * travels as its index in emojiSprites, so the order of that list is part of what the phones must
 * agree on.
 */
#include "match/ChatWindowController.h"

#include "online/RoomEvents.h"
#include "platform/App.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"
#include "state/StaticGameVariablesController.h"
#include "state/StaticStrings.h"

namespace ludo {

namespace {
constexpr const char* kRoot = "GameGUIController/";
constexpr const char* kBubbleAnimation = "MessageBubbleAnimation";
}  // namespace

ChatWindowController::ChatWindowController(platform::App& app, platform::UiObject& object)
    : Component(app, object),
      gridView(wire("gridView")),
      horizontalEmojiView(wire("horizontalEmojiView")),
      ChatMessageButtonTemplate(wire("ChatMessageButtonTemplate")),
      ChatEmojiButtonTemplate(wire("ChatEmojiButtonTemplate")),
      ChatButton(wireAbsolute(std::string(kRoot) + "ChatButton")),
      chatWindow(object),
      myChatBubble(wireAbsolute(std::string(kRoot) + "PlayersChatBubbles/0")),
      myChatBubbleText(wireAbsolute(std::string(kRoot) + "PlayersChatBubblesText/0")),
      myChatBubbleImage(wireAbsolute(std::string(kRoot) + "PlayersChatBubblesImage/0")) {
    // The templates serve only as sources for clones, so they stay hidden; each clone is switched
    // on after it is made.
    ChatMessageButtonTemplate.setActive(false);
    ChatEmojiButtonTemplate.setActive(false);
}

void ChatWindowController::Start() {
    auto* pictures = app().findPersistentAs<StaticGameVariablesController>(
        std::string(StaticGameVariablesController::ObjectName));
    if (pictures != nullptr) {
        emojiSprites = pictures->emoji;
        emojiPerPack = pictures->emojiPerPack;
        packsCount = pictures->packsCount;
    } else {
        log("No StaticGameVariablesContainer: no emoji offered");
        // Zero replaces the default of 6, so the emoji loop below does not run while the phrases
        // are still added.
        packsCount = 0;
    }
    for (std::string_view phrase : StaticStrings::chatMessages) {
        addPhraseButton(std::string(phrase));
    }
    const auto& data = GameManager::Instance().myPlayerData;
    for (int pack = 0; pack < packsCount; ++pack) {
        // Pack 0 is free for everyone. The others need player data that says they are unlocked, so
        // without data only pack 0 is offered.
        const bool owned = pack == 0 || (data != nullptr && data->IsEmojiPackUnlocked(pack));
        if (!owned) {
            continue;
        }
        for (int k = 0; k < emojiPerPack; ++k) {
            // The packs lie one after another in a single list: with 12 per pack, k = 3 in pack 2
            // is picture 2 * 12 + 3 = 27.
            const int index = pack * emojiPerPack + k;
            // A list that ends partway through a pack yields fewer buttons instead of a read past
            // its end.
            if (index < static_cast<int>(emojiSprites.size())) {
                addEmojiButton(index);
            }
        }
    }
    for (std::size_t q = 0; q < StaticStrings::chatMessagesExtended.size(); ++q) {
        // A bought pack is known by its position in chatMessagesExtended, so reordering that table
        // would change which phrases a purchase gives.
        if (data == nullptr || !data->OwnsChatPack(static_cast<int>(q))) {
            continue;
        }
        for (std::string_view phrase : StaticStrings::chatMessagesExtended[q]) {
            addPhraseButton(std::string(phrase));
        }
    }
    // Offline matches have nobody to talk to.
    if (GameManager::Instance().offlineMode) {
        ChatButton.setActive(false);
    }
}

void ChatWindowController::addPhraseButton(const std::string& phrase) {
    // Free and bought phrases share this counter, so the clones' names do not repeat across the
    // two loops in Start.
    platform::UiObject* button = engine().instantiate(ChatMessageButtonTemplate, gridView,
                                                      "phrase" + std::to_string(phraseButtons_++));
    button->setActive(true);
    button->setScale({1, 1});
    // The label belongs to the template's first child if it has one, otherwise to the button
    // itself.
    if (auto children = button->children(); !children.empty()) {
        children.front()->setText(phrase);
    } else {
        button->setText(phrase);
    }
    // The phrase is captured by value, since the string passed in by Start is a temporary that is
    // gone before any press.
    button->addClickListener([this, phrase] { SendMessageEvent(phrase); });
}

void ChatWindowController::addEmojiButton(int index) {
    platform::UiObject* button = engine().instantiate(ChatEmojiButtonTemplate, horizontalEmojiView,
                                                      "emoji" + std::to_string(emojiButtons_++));
    button->setActive(true);
    button->setScale({1, 1});
    button->setPicture(emojiSprites[static_cast<std::size_t>(index)]);
    button->addClickListener([this, index] { SendMessageEventEmoji(index); });
}

// Offline or without a realtime client the event is dropped silently; the callers still close the
// window and show the local bubble.
void ChatWindowController::raise(int code, const platform::EventContent& content) {
    if (GameManager::Instance().offlineMode) {
        return;
    }
    if (auto* realtime = app().services().realtime.get()) {
        raiseRoomEvent(*realtime, code, content);
    }
}

// Sending closes the window without a press of the toggle, so the toggle's label has to be reset
// here as well.
void ChatWindowController::closeWindow() {
    chatWindow.setActive(false);
    ChatButton.setText(translate("Core", "CHAT"));
}

void ChatWindowController::SendMessageEvent(const std::string& text) {
    log("Button Clicked " + text);
    auto* realtime = app().services().realtime.get();
    const std::string me = realtime != nullptr ? realtime->nickName() : std::string();
    raise(eventCode(EnumRoomlink::SendChatMessage), encodeChatMessage(text, me));
    closeWindow();
    myChatBubbleImage.setActive(false);
    myChatBubbleText.setActive(true);
    myChatBubbleText.setText(text);
    myChatBubble.setActive(true);
    myChatBubble.playAnimation(kBubbleAnimation);
}

void ChatWindowController::SendMessageEventEmoji(int index) {
    log("Button Clicked " + std::to_string(index));
    // Checked before the event is raised, so an index without a picture neither reaches the other
    // phones nor is used to read emojiSprites below.
    if (index < 0 || index >= static_cast<int>(emojiSprites.size())) {
        log("No emoji " + std::to_string(index));
        return;
    }
    auto* realtime = app().services().realtime.get();
    const std::string me = realtime != nullptr ? realtime->nickName() : std::string();
    raise(eventCode(EnumRoomlink::SendChatEmojiMessage), encodeChatEmojiMessage(index, me));
    closeWindow();
    myChatBubbleImage.setActive(true);
    myChatBubbleImage.setPicture(emojiSprites[static_cast<std::size_t>(index)]);
    myChatBubbleText.setActive(false);
    myChatBubble.setActive(true);
    myChatBubble.playAnimation(kBubbleAnimation);
}

}  // namespace ludo
