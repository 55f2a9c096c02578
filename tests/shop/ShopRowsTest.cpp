// The chat and emoji shops paid with coins, the tabs and the invitation label, in the menu.
#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "match/ChatWindowController.h"
#include "shop/ShopDecor.h"

namespace ludo::test {
namespace {

// Opens the shop on a record prepared by the test, presses rows and tabs by their object paths,
// and reads the outcome from the screen, the stored record and the player data. openShop comes
// first in each test, since it signs in, sets coins and owned packs, and opens the window. Rows
// count from 0, and the row number is also what the record keeps as the sign of ownership. Buying
// takes two presses, the row's button and the yes in the confirm window; the helper buy makes
// both.
class ShopRowsTest : public ShopFixture {
protected:
    // The record is written and loaded before the menu opens, so the rows are built from the
    // prepared balance and packs. Owned packs are given as the game stores them, each number
    // between apostrophes after a semicolon: ";'1';'3'" owns 1 and 3.
    void openShop(int coins, const std::string& chats = "", const std::string& emoji = "") {
        signInGuest();
        writeRecord({{"Coins", std::to_string(coins)}, {"Chats", chats}, {"Emoji", emoji}});
        loadRecord();
        openMenu();
        press("InitMenuScript/showAdStore");
    }
    std::string chatRow(int i) const {
        return std::string(kShop) + "/AddChatBubbles/list/row" + std::to_string(i);
    }
    std::string emojiRow(int i) const {
        return std::string(kShop) + "/AddEmojiBubbles/list/row" + std::to_string(i);
    }
    const std::string kConfirm = std::string(kShop) + "/packConfirm";
    // The row's button, then yes to the question when it is asked.
    void buy(const std::string& row) {
        press(row + "/button");
        if (object(kConfirm).active()) {
            press(kConfirm + "/confirmButton");
        }
    }
};

TEST_F(ShopRowsTest, ShopEntryOpensTheShopWithPricesGroupedByThousands) {
    openShop(5000);
    EXPECT_TRUE(object(kShop).activeInHierarchy());
    EXPECT_FALSE(object("InitMenuScript/comingSoon").active());
    // The rows picked cover four, six and seven characters, so the space must fall before the last
    // three digits whatever the length.
    const std::pair<int, const char*> prices[] = {
        {0, "1 000"}, {1, "5 000"}, {4, "100 000"}, {5, "250 000"}};
    for (const auto& [row, text] : prices) {
        EXPECT_EQ(object(chatRow(row) + "/priceText").text(), text) << row;
    }
    EXPECT_EQ(object(emojiRow(4) + "/priceText").text(), "100 000");
    EXPECT_EQ(object(chatRow(2) + "/chatName").text(), "Cheers");
    EXPECT_EQ(object(chatRow(0) + "/buttonText").text(), "");  // the template's "Buy" stays
}

// The balance against the price: enough buys (down to 0), one coin short shows the dialog.
TEST_F(ShopRowsTest, ExactBalanceBuysAndOneCoinShortShowsTheDialog) {
    struct Case {
        int coins;
        bool buys;
    };
    // The price is 10 000. A balance of 10000 ends at 0 with the pack recorded and its button off;
    // 9999 leaves coins, record and button as they were and brings up the dialog.
    for (const Case c : {Case{10000, true}, Case{9999, false}}) {
        SCOPED_TRACE(c.coins);
        openShop(c.coins);
        buy(chatRow(2));  // 10 000 coins
        frames(1);
        EXPECT_EQ(object("InitMenuScript/dialog").active(), !c.buys);
        EXPECT_EQ(localCoins(), c.buys ? 0 : c.coins);
        EXPECT_EQ(storedCoins(), c.buys ? 0 : c.coins);
        EXPECT_EQ(storedRecord()["Chats"].value, c.buys ? ";'2'" : "");
        EXPECT_EQ(object(chatRow(2) + "/button").interactable(), !c.buys);
        // Each round needs an app of its own, because openShop signs in and opens the menu from
        // the start. It also rewrites coins and packs, so nothing bought in the first round
        // reaches the second.
        app.reset();
        buildApp();
    }
}

TEST_F(ShopRowsTest, BuyingChatPackThreeRecordsItAndTurnsOnlyThatRowToOwned) {
    // Pack 1 is owned beforehand, to show that a purchase appends to the list and does not replace
    // it. The price of row 3 is 50 000, so half of the 100000 remains.
    openShop(100000, ";'1'");
    buy(chatRow(3));
    frames(1);
    EXPECT_EQ(storedRecord()["Chats"].value, ";'1';'3'");
    EXPECT_EQ(storedCoins(), 50000);
    // All six rows are checked, so a purchase that marked a neighbour, or cleared the mark on row
    // 1, would fail here.
    for (int row = 0; row < 6; ++row) {
        const bool owned = row == 1 || row == 3;
        EXPECT_EQ(object(chatRow(row) + "/buttonText").text(), owned ? "Owned" : "") << row;
        EXPECT_EQ(object(chatRow(row) + "/button").interactable(), !owned) << row;
    }
    // A second press of an owned row does nothing.
    app->run([&] { EXPECT_FALSE(object(chatRow(3) + "/button").click()); });
}

// A pack costs coins only once the player says yes, and he is told what he got.
TEST_F(ShopRowsTest, BuyingAPackAsksFirstAndSaysWhatWasBought) {
    openShop(20000);
    // Pressed directly and not through buy, which would answer the question at once.
    press(chatRow(2) + "/button");
    ASSERT_TRUE(object(kConfirm).active());
    EXPECT_EQ(object(kConfirm + "/message").text(), "Buy Cheers for 10 000 coins?");
    // Closing the window counts as no: coins, record and row must all be untouched.
    press(kConfirm + "/closeButton");
    frames(1);
    EXPECT_FALSE(object(kConfirm).active());
    EXPECT_EQ(storedCoins(), 20000);
    EXPECT_EQ(storedRecord()["Chats"].value, "");
    EXPECT_EQ(object(chatRow(2) + "/buttonText").text(), "");

    press(chatRow(2) + "/button");
    press(kConfirm + "/confirmButton");
    frames(1);
    EXPECT_EQ(storedCoins(), 10000);
    EXPECT_EQ(storedRecord()["Chats"].value, ";'2'");
    // The same window now brings the news. Its yes button is hidden and the other reads "OK", so
    // there is nothing left to confirm by mistake.
    EXPECT_TRUE(object(kConfirm).active());
    EXPECT_EQ(object(kConfirm + "/message").text(),
              "Cheers is yours: its phrases are in the chat of your matches.");
    EXPECT_FALSE(object(kConfirm + "/confirmButton").active());
    EXPECT_EQ(object(kConfirm + "/closeButton").text(), "OK");
    press(kConfirm + "/closeButton");
    EXPECT_FALSE(object(kConfirm).active());

    // The emoji pack is named by its number.
    press(emojiRow(1) + "/button");
    EXPECT_EQ(object(kConfirm + "/message").text(), "Buy Emoji pack 2 for 5 000 coins?")
        << object(emojiRow(1) + "/priceText").text();
    EXPECT_TRUE(object(kConfirm + "/confirmButton").active());
}

TEST_F(ShopRowsTest, ChatRowPreviewsTheSixPhrasesOfItsPack) {
    openShop(0);
    for (int k = 0; k < 6; ++k) {
        const auto& bubble = object(chatRow(4) + "/bubbles/" + std::to_string(k));
        EXPECT_TRUE(bubble.active());
    }
    // A preview without a label of its own shows the phrase itself.
    EXPECT_EQ(object(chatRow(4) + "/bubbles/0").text(),
              std::string(StaticStrings::chatMessagesExtended[4][0]));
}

TEST_F(ShopRowsTest, EmojiItemZeroPreviewsAndUnlocksPicturePackOne) {
    // Emoji rows are one behind the picture packs: row 0 unlocks pack 1, whose twelve pictures are
    // 12 to 23. The record keeps the row number, so it reads ";'0'" while IsEmojiPackUnlocked is
    // asked about 1. The balance of 1000 is exactly the price.
    openShop(1000);
    auto& previews = object(emojiRow(0) + "/parent");
    ASSERT_EQ(previews.children().size(), 12U);
    EXPECT_EQ(previews.children().front()->picture().source, "emoji:12");
    EXPECT_EQ(previews.children().back()->picture().source, "emoji:23");
    buy(emojiRow(0));
    frames(1);
    EXPECT_EQ(storedRecord()["Emoji"].value, ";'0'");
    EXPECT_EQ(storedCoins(), 0);
    EXPECT_TRUE(gm().myPlayerData->IsEmojiPackUnlocked(1));
    EXPECT_FALSE(gm().myPlayerData->IsEmojiPackUnlocked(2));
    EXPECT_EQ(object(emojiRow(0) + "/buttonText").text(), "Owned");
    EXPECT_EQ(object(emojiRow(1) + "/buttonText").text(), "");
}

TEST_F(ShopRowsTest, OwnedPacksShowOwnedWhenTheShopOpens) {
    // ;'12' owns neither pack 1 nor pack 2: the number stands between apostrophes.
    openShop(0, ";'12';'4'", ";'3'");
    EXPECT_EQ(object(chatRow(4) + "/buttonText").text(), "Owned");
    EXPECT_EQ(object(chatRow(1) + "/buttonText").text(), "");
    EXPECT_EQ(object(chatRow(2) + "/buttonText").text(), "");
    EXPECT_EQ(object(emojiRow(3) + "/buttonText").text(), "Owned");
    EXPECT_EQ(object(emojiRow(2) + "/buttonText").text(), "");
}

TEST_F(ShopRowsTest, ThirdTabIsSelectedAtStartAndTabsSwitchPages) {
    openShop(0);
    // Looks the colour up anew at each call, so the same tab can be compared before and after the
    // press.
    auto tab = [&](int i) {
        return object(std::string(kShop) + "/ChangeStoreTabsColor/tabs/" + std::to_string(i))
            .color();
    };
    const platform::Color other{0.0F, 0.2F, 0.4706F, 1.0F};
    // The selected colour is taken from the tab that starts selected; the test fixes only that it
    // differs from the others and moves with the selection.
    const platform::Color selected = tab(2);
    EXPECT_NE(selected, other);
    EXPECT_EQ(tab(0), other);
    EXPECT_EQ(tab(1), other);
    EXPECT_TRUE(object(std::string(kShop) + "/pages/2").active());
    EXPECT_FALSE(object(std::string(kShop) + "/pages/0").active());
    // Both the colour and the page must change on both sides: the new tab takes them over and the
    // old one gives them up.
    press(std::string(kShop) + "/ChangeStoreTabsColor/tabs/0");
    EXPECT_EQ(tab(0), selected);
    EXPECT_EQ(tab(2), other);
    EXPECT_TRUE(object(std::string(kShop) + "/pages/0").active());
    EXPECT_FALSE(object(std::string(kShop) + "/pages/2").active());
}

TEST_F(ShopRowsTest, InvitationLabelNamesTheReward) {
    openShop(0);
    // The whole sentence is compared, so a change to the reward of 250 coins or to the wording has
    // to be made here too.
    EXPECT_EQ(object(std::string(kShop) + "/InviteRewardTextScript").text(),
              "Invite a friend from the social network in Friends: 250 coins for each "
              "invitation.");
}

}  // namespace
}  // namespace ludo::test
