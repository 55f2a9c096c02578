/*
 * Fills the rows of the two pack shops and carries a purchase from the button press to the answer.
 * fillData() sets index and price, which the later steps rely on, and marks a pack the player
 * already has. A press goes through buy(), which checks the balance and asks; pay(), which checks
 * again and hands the request to Wallet; and paid(), which updates the local player data, the row
 * and the confirmation. The chat and emoji rows differ in their previews and pack names and share
 * the rest through PackRowBase.
 */
#include "shop/PackRows.h"

#include <string>
#include <string_view>

#include "menu/InitMenuScript.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "platform/Texts.h"
#include "state/CoinText.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"
#include "state/StaticGameVariablesController.h"
#include "state/StaticStrings.h"
#include "state/Wallet.h"

namespace ludo {

namespace {
// paid() picks between these two by the record bought and puts packName() in place of %1.
constexpr std::string_view kChatPackBought =
    platform::translatable("Core", "%1 is yours: its phrases are in the chat of your matches.");
constexpr std::string_view kEmojiPackBought =
    platform::translatable("Core", "%1 is yours: its emoji are in the chat of your matches.");
}  // namespace

namespace {
constexpr std::string_view kOwned = platform::translatable("Core", "Owned");
}

PackRowBase::PackRowBase(platform::App& app, platform::UiObject& object)
    : Component(app, object),
      priceText(wire("priceText")),
      button(wire("button")),
      buttonText(wire("buttonText")) {}

// Goes through coins::counter, so a price of 1000 reads "1 000".
void PackRowBase::showPrice() {
    priceText.setText(coins::counter(price));
}

// Reached both from fillData(), for a pack owned beforehand, and from paid(), right after a
// purchase. Disabling the button keeps an owned pack from being bought again.
void PackRowBase::showOwned() {
    button.setInteractable(false);
    buttonText.setText(translate("Core", kOwned));
}

// Decides what a press leads to: the not-enough-coins dialog, a direct payment, or a question
// whose confirm button calls pay(). No coins are spent in this step itself.
void PackRowBase::buy(Record record) {
    GameManager& gm = GameManager::Instance();
    // Kept in the row because the outcome given to paid() is read only for success and error, not
    // for the kind of pack.
    record_ = record;
    if (!Wallet(app()).canAfford(price)) {
        log("Not enough coins for pack " + std::to_string(index) + ": " +
            std::to_string(Wallet(app()).balance()) + " of " + std::to_string(price));
        if (gm.dialog == nullptr) {
            return;
        }
        // With the menu in the scene, the dialog opens through its showWindow(); otherwise it is
        // just made active.
        if (auto* menu = app().findSceneComponent<InitMenuScript>()) {
            menu->showWindow(*gm.dialog);
        } else {
            gm.dialog->setActive(true);
        }
        return;
    }
    if (confirm == nullptr) {
        pay(record);
        return;
    }
    platform::UiObject* message = confirm->child("message");
    platform::UiObject* confirmButton = confirm->child("confirmButton");
    platform::UiObject* closeButton = confirm->child("closeButton");
    // All three children are looked up before anything is changed, so an incomplete confirmation
    // is never half filled or shown.
    if (message == nullptr || confirmButton == nullptr || closeButton == nullptr) {
        log("Pack confirmation incomplete: pack " + std::to_string(index) + " not bought");
        return;
    }
    message->setText(platform::fillPlaceholders(translate("Core", "Buy %1 for %2 coins?"),
                                                {packName(), coins::counter(price)}));
    // An earlier purchase may have left this button reading "OK" and the confirm button hidden;
    // paid() does both, so they are set back here.
    closeButton->setText(translate("Core", "Cancel"));
    confirmButton->setActive(true);
    // Listeners add up. Without clearing, one left by a question that was cancelled would also run
    // and pay a second time.
    confirmButton->clearClickListeners();
    confirmButton->addClickListener([this, record] { pay(record); });
    confirm->setActive(true);
    log("Asking before buying pack " + packName());
}

// Sends the purchase to the wallet. The result arrives later in paid(), so the row is not marked
// as owned here.
void PackRowBase::pay(Record record) {
    // The balance may have changed while the question was open.
    Wallet wallet(app());
    if (!wallet.canAfford(price)) {
        log("Not enough coins any more for pack " + std::to_string(index));
        if (confirm != nullptr) {
            confirm->setActive(false);
        }
        return;
    }
    if (confirm != nullptr) {
        if (platform::UiObject* confirmButton = confirm->child("confirmButton")) {
            confirmButton->setInteractable(false);  // one purchase per question
        }
    }
    // The callback holds a plain pointer to the row, and the answer may come after the row is
    // destroyed. alive_ goes with the row, so an expired weak pointer tells the callback not to
    // touch it.
    std::weak_ptr<int> alive = alive_;
    wallet.buyPack(record == Record::Chats ? Wallet::Pack::Chat : Wallet::Pack::Emoji, index,
                   [this, alive](const Wallet::Outcome& outcome) {
                       if (!alive.expired()) {
                           paid(outcome);
                       }
                   });
}

// Takes the wallet's answer. On success the pack is added to the local data and the row turns to
// owned; on failure the row stays as it was. Either way the confirmation, if there is one, then
// shows the result.
void PackRowBase::paid(const Wallet::Outcome& outcome) {
    if (outcome.ok) {
        GameManager& gm = app().state<GameManager>();
        if (gm.myPlayerData) {
            // The pack the server recorded, in the local copy the chat reads.
            const std::string key(record_ == Record::Chats ? MyPlayerData::ChatsKey
                                                           : MyPlayerData::EmojiKey);
            const std::string owned = record_ == Record::Chats ? gm.myPlayerData->GetChats()
                                                               : gm.myPlayerData->GetEmoji();
            // The text "error" counts as an empty list, so it never becomes part of the stored
            // value. A pack already listed is not appended twice.
            if (!MyPlayerData::ContainsPack(owned == "error" ? "" : owned, index)) {
                gm.myPlayerData->FollowServer({{key, (owned == "error" ? std::string() : owned) +
                                                         MyPlayerData::PackEntry(index)}});
            }
        }
        showOwned();
        log("Bought pack " + packName());
    } else {
        log("Pack " + packName() + " not bought: " + outcome.error);
    }
    // A row without a confirmation has nowhere to show the result text, so the outcome is only
    // logged and, on success, seen on the button.
    if (confirm == nullptr) {
        return;
    }
    if (platform::UiObject* message = confirm->child("message")) {
        std::string text;
        if (outcome.ok) {
            text = platform::fillPlaceholders(
                translate("Core", record_ == Record::Chats ? kChatPackBought : kEmojiPackBought),
                {packName()});
        } else if (outcome.error == "NotEnoughCoins") {
            text = translate("Core", "You do not have enough coins for this pack.");
        } else {
            text = translate("Core", "The pack could not be bought. Please try again later.");
        }
        message->setText(text);
    }
    // The question is answered: the confirm button loses its listener and is hidden, leaving the
    // close button as the way out.
    if (platform::UiObject* confirmButton = confirm->child("confirmButton")) {
        confirmButton->clearClickListeners();
        confirmButton->setActive(false);
    }
    if (platform::UiObject* closeButton = confirm->child("closeButton")) {
        closeButton->setText(translate("Core", "OK"));
    }
}

// Reads back the translated name that fillData() put in the label, so it is meaningful only after
// that call.
std::string ChatShopController::packName() const {
    return chatName.text();
}

// Numbered from 1: the item with index 0 is "Emoji pack 1", which matches the picture pack it
// sells.
std::string EmojiShopController::packName() const {
    return platform::fillPlaceholders(translate("Core", "Emoji pack %1"),
                                      {std::to_string(index + 1)});
}

ChatShopController::ChatShopController(platform::App& app, platform::UiObject& object)
    : PackRowBase(app, object), chatName(wire("chatName")) {
    for (int k = 0; k < kPreviews; ++k) {
        bubbles.push_back(&wire("bubbles/" + std::to_string(k)));
    }
}

void ChatShopController::fillData(int i) {
    const auto count = static_cast<int>(StaticStrings::chatNames.size());
    // A bad index leaves the row's index, price and texts untouched. Only chatNames is measured,
    // so chatPrices and chatMessagesExtended must have an entry for each name.
    if (i < 0 || i >= count) {
        log("No chat pack " + std::to_string(i));
        return;
    }
    index = i;
    price = StaticStrings::chatPrices[static_cast<std::size_t>(i)];
    showPrice();
    chatName.setText(translate("Core", StaticStrings::chatNames[static_cast<std::size_t>(i)]));
    const auto& phrases = StaticStrings::chatMessagesExtended[static_cast<std::size_t>(i)];
    for (std::size_t k = 0; k < bubbles.size(); ++k) {
        platform::UiObject& bubble = *bubbles[k];
        // With four phrases, bubbles 4 and 5 are hidden; phrases beyond the last bubble are not
        // previewed.
        const bool shown = k < phrases.size();
        bubble.setActive(shown);
        if (!shown) {
            continue;
        }
        // The phrase sits in the preview's first child.
        const auto children = bubble.children();
        platform::UiObject* label = children.empty() ? &bubble : children.front();
        // A phrase is sent as it is written, so it is shown so.
        label->setText(std::string(phrases[k]));
    }
    const MyPlayerData* data = GameManager::Instance().myPlayerData.get();
    // Player data may not be there yet; the row then simply stays on sale.
    if (data != nullptr && data->OwnsChatPack(i)) {
        showOwned();
    }
}

void ChatShopController::buyChat() {
    buy(Record::Chats);
}

void ChatShopController::buyEmoji() {
    buy(Record::Emoji);
}

EmojiShopController::EmojiShopController(platform::App& app, platform::UiObject& object)
    : PackRowBase(app, object), parent(wire("parent")), emojiTemplate(wire("emojiTemplate")) {
    // The template serves only as a source for copies, so it stays hidden and fillData() activates
    // each copy itself.
    emojiTemplate.setActive(false);
}

void EmojiShopController::fillData(int i) {
    // Replaces the header's default sizes with the shared ones. If the object is not found, the
    // defaults stay and the row's own picture list is used.
    if (const auto* pictures = app().findPersistentAs<StaticGameVariablesController>(
            std::string(StaticGameVariablesController::ObjectName))) {
        emojiSprites = pictures->emoji;
        emojiPerPack = pictures->emojiPerPack;
        packsCount = pictures->packsCount;
    }
    const auto items = static_cast<int>(StaticStrings::emojisPrices.size());
    // Item i needs picture pack i + 1 to exist. With packsCount at 6, items 0 to 4 pass and item 5
    // is refused, even if it has a price.
    if (i < 0 || i >= items || i + 1 >= packsCount) {
        log("No emoji shop item " + std::to_string(i));
        return;
    }
    index = i;
    price = StaticStrings::emojisPrices[static_cast<std::size_t>(i)];
    showPrice();
    // Item i sells picture pack i + 1 (pack 0 is free).
    for (int k = 0; k < emojiPerPack; ++k) {
        // With 12 emoji per pack, item 0 shows pictures 12 to 23, and item 2 starts at 36.
        const int picture = (i + 1) * emojiPerPack + k;
        platform::UiObject* preview =
            engine().instantiate(emojiTemplate, parent, "emoji" + std::to_string(k));
        preview->setActive(true);
        // A picture number past the end of the list still gets its preview object, but no picture
        // is set on it.
        if (picture >= 0 && picture < static_cast<int>(emojiSprites.size())) {
            preview->setPicture(emojiSprites[static_cast<std::size_t>(picture)]);
        }
    }
    const MyPlayerData* data = GameManager::Instance().myPlayerData.get();
    if (data != nullptr && data->OwnsEmojiItem(i)) {
        showOwned();
    }
}

void EmojiShopController::buyEmoji() {
    buy(Record::Emoji);
}

}  // namespace ludo
