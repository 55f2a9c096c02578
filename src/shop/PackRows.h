#pragma once
// The rows of the chat-pack and emoji-pack shops: a preview of the pack, its price in coins and a
// buy button that turns to "Owned" once the pack is the player's.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Types.h"

namespace ludo {

// What buying a pack with coins shares between the two rows.
class PackRowBase : public platform::Component {
public:
    PackRowBase(platform::App& app, platform::UiObject& object);

    platform::UiObject& priceText;
    platform::UiObject& button;
    platform::UiObject& buttonText;
    int price = 0;
    int index = 0;

protected:
    enum class Record { Chats, Emoji };
    // Not enough coins: the menu's dialog and nothing else. Otherwise pays, records the pack
    // and shows the row as owned.
    void buy(Record record);
    void showOwned();
    void showPrice();
};

class ChatShopController : public PackRowBase {
public:
    static constexpr int kPreviews = 6;

    ChatShopController(platform::App& app, platform::UiObject& object);

    void fillData(int i);
    void buyChat();
    // The chat row's second purchase operation: records the row's index as an emoji item.
    void buyEmoji();

    platform::UiObject& chatName;
    std::vector<platform::UiObject*> bubbles;
};

class EmojiShopController : public PackRowBase {
public:
    EmojiShopController(platform::App& app, platform::UiObject& object);

    void fillData(int i);
    void buyEmoji();

    platform::UiObject& parent;
    platform::UiObject& emojiTemplate;
    std::vector<platform::Picture> emojiSprites;
    int emojiPerPack = 12;
    int packsCount = 6;
};

}  // namespace ludo
