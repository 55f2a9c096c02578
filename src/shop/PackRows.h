#pragma once
// The rows of the chat-pack and emoji-pack shops: a preview of the pack, its price in coins and a
// buy button that turns to "Owned" once the pack is the player's.

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Types.h"
#include "state/Wallet.h"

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
    // The shop's confirmation; without one a press buys at once.
    platform::UiObject* confirm = nullptr;

protected:
    enum class Record { Chats, Emoji };
    // Not enough coins: the menu's dialog and nothing else. Otherwise asks first; once
    // confirmed asks the server to buy it (the price taken and the pack recorded together),
    // then shows the row as owned and says what was bought, or why not.
    void buy(Record record);
    void pay(Record record);
    void paid(const Wallet::Outcome& outcome);
    virtual std::string packName() const = 0;
    void showOwned();
    void showPrice();

private:
    Record record_ = Record::Chats;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // answers after the row is gone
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

protected:
    std::string packName() const override;

public:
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

protected:
    std::string packName() const override;
};

}  // namespace ludo
