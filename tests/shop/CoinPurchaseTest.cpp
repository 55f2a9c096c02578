// Coin packs bought through the sandbox store: redeemed by the backend, credited, settled, and
// only then complete; forged and reused receipts credit nothing; an interrupted purchase is
// finished at the next start, once.
#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "server/shop/Receipt.h"

namespace ludo::test {
namespace {

using platform::net::StoreAnswer;

// Drives coin purchases from the shop's buy button, through the sandbox store and the server's
// redemption, to the stored and the local balance. SetUp signs in with 5000 coins, and the
// expected balances are counted from there. A test either presses a row's button, hands a receipt
// straight to ProcessPurchase, or leaves an entry in the pending file and starts the game again.
// The work finishes over several frames, so the tests wait for a log line before they read
// balances and the pending file.
class CoinPurchaseTest : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        signInGuest();  // 5000 coins
        startPurchases();
        openMenu();
        press("InitMenuScript/showAdStore");
        // The shop opens on its third tab, so the first has to be chosen here.
        press(std::string(kShop) + "/ChangeStoreTabsColor/tabs/0");
    }

    // Rows count from 1: buy(1) is the pack of 1000 coins and buy(4) the one of 50000.
    void buy(int number) {
        press(std::string(kShop) + "/BuyItemControl/" + std::to_string(number) + "/buyItem");
    }
    // A purchase delivered by the store as if it had just been confirmed.
    void deliver(const std::string& productId, const std::string& receipt) {
        // Neither the button nor the store's form takes part, so productId can be made to disagree
        // with the product named in the receipt.
        app->run([&] { iap()->ProcessPurchase({productId, true, {}, receipt, false}); });
    }
    // Every call draws a new random id, so two receipts for the same product count as two
    // purchases. To replay one, keep the string and deliver it again.
    std::string storeReceipt(const std::string& productId) {
        return server::signReceipt({server::randomHex(16), productId, 1}, "fixture-receipt-key");
    }
    // The next start of the game on this device: same account, record loaded, login scene's
    // purchase component made again.
    void restart() {
        // The old app goes before the new one is built, while the files under dir stay, among them
        // the pending purchases. The record is loaded before startPurchases because that call
        // delivers pending purchases again, and their coins are added to the balance.
        app.reset();
        buildApp();
        bool loggedIn = false;
        app->run([&] {
            backendClient->loginWithCustomId(
                "menu-device", false, [&](const platform::LoginResult&) { loggedIn = true; },
                [](const platform::BackendError& e) { ADD_FAILURE() << e.message; });
        });
        ASSERT_TRUE(until([&] { return loggedIn; }));
        loadRecord();
        startPurchases();
    }
};

TEST_F(CoinPurchaseTest, CoinRowsShowTheStoresLocalisedPrices) {
    // The fixture makes the store client with "de", hence the decimal comma and the euro sign
    // after the amount.
    EXPECT_EQ(object(std::string(kShop) + "/BuyItemControl/1/priceText").text(), "0,99 €");
    EXPECT_EQ(object(std::string(kShop) + "/BuyItemControl/5/priceText").text(), "39,99 €");
}

TEST_F(CoinPurchaseTest, ThePurchaseWindowNamesThePacksCoinsFromTheStoresAnswer) {
    EXPECT_EQ(purchases->productCoins("ludo_50000_coins"), 50000);
    EXPECT_EQ(purchases->productCoins("no_such_pack"), 0);
    app->run([&] {
        // Replaces the fixture's form, which answers at once, with the window on screen; the
        // purchase now waits until a button there is pressed.
        purchases->setForm(platform::net::screenPurchaseForm(
            *engine, [this](const std::string& id) { return purchases->productCoins(id); }));
    });
    buy(4);
    EXPECT_EQ(object("StorePurchaseWindow/product").text(), "ludo_50000_coins");
    EXPECT_EQ(object("StorePurchaseWindow/coins").text(), "50000");
    press("StorePurchaseWindow/cancel");
    ASSERT_TRUE(until([&] { return logHas("UserCancelled"); })) << lastLog();
    EXPECT_EQ(localCoins(), 5000);
}

TEST_F(CoinPurchaseTest, ConfirmedPurchaseAddsExactlyItsCoinsOnceAndCompletesAfterTheWrite) {
    buy(4);
    ASSERT_TRUE(until([&] { return logHas("Purchase of ludo_50000_coins complete"); }))
        << lastLog();
    EXPECT_EQ(formShown, "ludo_50000_coins 24,99 €");
    EXPECT_EQ(storedCoins(), 55000);
    EXPECT_EQ(localCoins(), 55000);
    EXPECT_EQ(pendingCount(), 0U);
    // A few more frames give a second credit the chance to show: 5000 + 50000 must stay 55000.
    frames(5);
    EXPECT_EQ(storedCoins(), 55000);
}

TEST_F(CoinPurchaseTest, CancelledAndDeclinedPurchasesAddNothing) {
    // The log is not cleared between the two rounds; the reasons differ, so the second wait cannot
    // be met by the first round's line.
    for (auto [answer, reason] : {std::pair{StoreAnswer::Cancel, "UserCancelled"},
                                  std::pair{StoreAnswer::Decline, "PaymentDeclined"}}) {
        // The form reads storeAnswer at the moment it is shown, so it has to be set before buy.
        storeAnswer = answer;
        buy(1);
        // The init-capture gives the lambda a variable of its own, since before C++20 a structured
        // binding cannot be captured.
        ASSERT_TRUE(until([&, reason = reason] {
            return logHas(std::string("IAP purchase FAILED!! ") + reason);
        })) << lastLog();
    }
    EXPECT_EQ(storedCoins(), 5000);
    EXPECT_EQ(pendingCount(), 0U);
}

TEST_F(CoinPurchaseTest, ReplayedForgedAndUnknownReceiptsCreditNothingAndAreCompleted) {
    buy(1);
    ASSERT_TRUE(until([&] { return logHas("complete, 1000 coins"); })) << lastLog();
    ASSERT_EQ(storedCoins(), 6000);
    const std::string used = storeReceipt("ludo_1000_coins");
    // The next wait is for the same text, which the first purchase has already logged.
    app->log().clear();
    deliver("ludo_1000_coins", used);
    ASSERT_TRUE(until([&] { return logHas("complete, 1000 coins"); })) << lastLog();
    ASSERT_EQ(storedCoins(), 7000);

    struct Case {
        const char* name;
        std::string receipt;
        const char* outcome;
    };
    std::string forged = storeReceipt("ludo_1000_coins");
    // Only the product name changes, 15 characters for 15, so the layout stays intact and it is
    // the signature that no longer fits.
    forged.replace(forged.find("ludo_1000_coins"), 15, "ludo_50000_coin");  // same length
    // Four receipts are refused. The last is properly signed but names a product that is no coin
    // pack, so it completes with 0 coins.
    const Case cases[] = {
        {"replayed", used, "refused by the server: ReceiptAlreadyUsed"},
        {"forged product", forged, "refused by the server: InvalidReceipt"},
        {"other key", server::signReceipt({server::randomHex(16), "ludo_100000_coins", 1}, "x"),
         "refused by the server: InvalidReceipt"},
        {"garbage", "not a receipt", "refused by the server: InvalidReceipt"},
        {"unknown product", storeReceipt("ludo_gold_crown"), "complete, 0 coins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->log().clear();
        // The delivery claims the 100000 pack each time. The unknown product still yields 0, which
        // shows that the credit follows the receipt and not the claimed id.
        deliver("ludo_100000_coins", c.receipt);
        ASSERT_TRUE(until([&] { return logHas(c.outcome); })) << lastLog();
        EXPECT_EQ(storedCoins(), 7000);
        EXPECT_EQ(localCoins(), 7000);
    }
}

TEST_F(CoinPurchaseTest, PurchaseInterruptedBeforeTheCreditIsFinishedAtTheNextStartOnce) {
    // What a game killed right after the store's confirmation leaves: the receipt on the device,
    // nothing redeemed, nothing credited.
    server::HttpRequest request;
    request.method = "POST";
    request.path = "/store/v1/purchases";
    request.body = R"({"productId":"ludo_5000_coins","outcome":"confirm"})";
    const auto confirmed = nlohmann::json::parse(shop->handle(request).body);
    {
        // The block ends this object's life before restart opens the same file through the new
        // app.
        platform::net::PendingPurchases pending(dir / "phone" / "purchases-pending.json");
        pending.add(
            {"ludo_5000_coins", true, {}, confirmed.at("receipt").get<std::string>(), false});
    }
    restart();
    // On failure the whole log is printed, since the line that explains it may come well before
    // the last one; the lambda runs only then.
    ASSERT_TRUE(until([&] { return logHas("Purchase of ludo_5000_coins complete"); })) << [&] {
        std::string all;
        for (const auto& line : app->log().lines()) {
            all += line + "\n";
        }
        return all;
    }();
    EXPECT_EQ(storedCoins(), 10000);
    EXPECT_EQ(pendingCount(), 0U);

    // The first start emptied the pending file, so a second has nothing to deliver and the balance
    // stays at 5000 + 5000.
    restart();
    frames(5);
    EXPECT_EQ(storedCoins(), 10000);
    EXPECT_FALSE(logHas("Delivering again"));
}

TEST_F(CoinPurchaseTest, PurchaseInterruptedAfterTheCreditIsOnlySettledAtTheNextStart) {
    // Credited and settled by the server, the game gone before it marked the purchase done.
    const std::string receipt = storeReceipt("ludo_10000_coins");
    bool redeemed = false;
    // Redeeming through the backend client alone credits 5000 + 10000 = 15000 and leaves the
    // game's own purchase component out of it.
    app->run([&] {
        backendClient->redeemPurchase(
            receipt, [&](const platform::PurchaseRedemption&) { redeemed = true; },
            [](const platform::BackendError& e) { ADD_FAILURE() << e.message; });
    });
    ASSERT_TRUE(until([&] { return redeemed; }));
    EXPECT_EQ(storedCoins(), 15000);
    {
        platform::net::PendingPurchases pending(dir / "phone" / "purchases-pending.json");
        // The last field is true here and false in the test before. With it the next start logs
        // "settled before" and does not credit again, which would have made 25000.
        pending.add({"ludo_10000_coins", true, {}, receipt, true});
    }
    restart();
    ASSERT_TRUE(until([&] { return logHas("Purchase of ludo_10000_coins settled before"); }))
        << lastLog();
    EXPECT_EQ(storedCoins(), 15000);
    EXPECT_EQ(pendingCount(), 0U);
}

TEST_F(CoinPurchaseTest, BuyButtonsDoNothingBeforeTheStoreIsReady) {
    app->run([&] {
        // 0 and 6 lie just outside the rows 1 to 5. Each is turned away with a log line, and
        // formShown stays empty because the store's form is never reached.
        iap()->OnPurchaseClicked(0);
        iap()->OnPurchaseClicked(6);
    });
    EXPECT_TRUE(logHas("No coin product 0"));
    EXPECT_TRUE(logHas("No coin product 6"));
    EXPECT_TRUE(formShown.empty());
}

}  // namespace
}  // namespace ludo::test
