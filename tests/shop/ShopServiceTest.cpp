// The sandbox store: products, purchases, signed receipts, and each order redeemed once, durably,
// through the backend.
#include <gtest/gtest.h>

#include "backend/ServiceFixture.h"
#include "server/shop/Receipt.h"

namespace ludo::server::testing {
namespace {

// Exercises purchases from both ends: storeCall hands an in-memory request to the sandbox shop,
// while redeem and settle go through the backend with a player's ticket. A test usually gets a
// signed receipt from confirmedReceipt, redeems it as one or more guests, then checks the coins,
// the error name or the stored order state. The receipt text links the two halves, so a confirmed
// purchase has to come before any credit. The services and the store belong to the fixture, which
// lets the last test close and reopen them around one order.
class ShopServiceTest : public ServiceFixture {
protected:
    Reply storeCall(const std::string& method, const std::string& path, const std::string& body,
                    std::map<std::string, std::string> query = {}) {
        HttpRequest request;
        request.method = method;
        request.path = path;
        request.body = body;
        request.query = std::move(query);
        request.remoteAddress = "127.0.0.1";
        HttpResponse response = shop->handle(request);
        // Parsing runs with exceptions off, so a body that is not JSON becomes a discarded value
        // and the status can still be checked.
        return Reply{response.status, json::parse(response.body, nullptr, false)};
    }
    std::string confirmedReceipt(const std::string& productId) {
        Reply r = storeCall("POST", "/store/v1/purchases",
                            json{{"productId", productId}, {"outcome", "confirm"}}.dump());
        EXPECT_EQ(r.status, 200) << r.body.dump();
        return r.body.value("receipt", "");
    }
    Reply redeem(const Login& player, const std::string& receipt) {
        return call("/api/v1/purchases/redeem", json{{"receipt", receipt}}, player.ticket);
    }
    Reply settle(const Login& player, const std::string& receipt) {
        return call("/api/v1/purchases/settle", json{{"receipt", receipt}}, player.ticket);
    }
    // Meant for error replies only: the body is const here, and a const json object must already
    // hold the key that is indexed.
    static std::string errorName(const Reply& r) { return r.body["error"].value("name", ""); }
};

TEST_F(ShopServiceTest, ProductsCarryPriceTextsOfTheAskedLocale) {
    // The locale xx is answered with the same text as en, so a locale without its own prices falls
    // back instead of failing.
    for (auto [locale, price] :
         {std::pair{"de", "24,99 €"}, std::pair{"en", "$24.99"}, std::pair{"xx", "$24.99"}}) {
        Reply r = storeCall("GET", "/store/v1/products", "", {{"locale", locale}});
        ASSERT_EQ(r.status, 200);
        ASSERT_EQ(r.body["products"].size(), 5U);
        EXPECT_EQ(r.body["products"][3]["productId"], "ludo_50000_coins");
        EXPECT_EQ(r.body["products"][3]["coins"], 50000);
        EXPECT_EQ(r.body["products"][3]["price"], price) << locale;
    }
}

TEST_F(ShopServiceTest, PurchaseOutcomesAndTheirReceipts) {
    Reply cancelled = storeCall("POST", "/store/v1/purchases",
                                R"({"productId":"ludo_1000_coins","outcome":"cancel"})");
    EXPECT_EQ(cancelled.body["status"], "cancelled");
    EXPECT_FALSE(cancelled.body.contains("receipt"));
    Reply declined = storeCall("POST", "/store/v1/purchases",
                               R"({"productId":"ludo_1000_coins","outcome":"decline"})");
    EXPECT_EQ(declined.body["status"], "declined");
    EXPECT_EQ(declined.body["reason"], "PaymentDeclined");
    const std::string receipt = confirmedReceipt("ludo_10000_coins");
    auto claims = verifyReceipt(receipt, "fixture-receipt-key");
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->productId, "ludo_10000_coins");
    // The same text fails under a different key, so acceptance depends on the key and not just on
    // the receipt's form.
    EXPECT_FALSE(verifyReceipt(receipt, "another-key"));
    // The key never shows in what the store logs.
    EXPECT_EQ(log.all().find("fixture-receipt-key"), std::string::npos);
}

TEST_F(ShopServiceTest, BadRequestsGetClearErrors) {
    struct Case {
        const char* name;
        std::string method;
        std::string path;
        std::string body;
        int status;
        const char* error;
    };
    // Each row pairs a request with the status and error name it must give. A productId of 10000
    // characters is a bad parameter (400), not an unknown product (404), while a receipt of 1 <<
    // 20 = 1048576 characters is refused for the size of its body (413).
    const Case cases[] = {
        {"product id of 10 000 characters", "POST", "/store/v1/purchases",
         json{{"productId", std::string(10000, 'a')}, {"outcome", "confirm"}}.dump(), 400,
         "InvalidParams"},
        {"receipt of 1 MB", "POST", "/store/v1/receipts/verify",
         json{{"receipt", std::string(1 << 20, 'r')}}.dump(), 413, "BodyTooLarge"},
        {"unknown product", "POST", "/store/v1/purchases",
         R"({"productId":"ludo_gold","outcome":"confirm"})", 404, "UnknownProduct"},
        {"unknown outcome", "POST", "/store/v1/purchases",
         R"({"productId":"ludo_1000_coins","outcome":"steal"})", 400, "InvalidParams"},
        {"not JSON", "POST", "/store/v1/purchases", "{", 400, "InvalidRequest"},
        {"forged receipt", "POST", "/store/v1/receipts/verify",
         R"({"receipt":"v1:00000000000000000000000000000000:ludo_1000_coins:1:00"})", 400,
         "InvalidReceipt"},
        {"wrong method", "GET", "/store/v1/purchases", "", 405, "MethodNotAllowed"},
        {"no such path", "GET", "/store/v1/nothing", "", 404, "NotFound"},
    };
    for (const Case& c : cases) {
        Reply r = storeCall(c.method, c.path, c.body);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(errorName(r), c.error) << c.name;
    }
    EXPECT_NE(log.all().find("refused POST /store/v1/purchases"), std::string::npos);
    // Through the backend the receipt's size is refused as well.
    Login player = guest("size-device");
    Reply big = redeem(player, std::string(1 << 20, 'r'));
    EXPECT_EQ(big.status, 413);
}

TEST_F(ShopServiceTest, ReceiptIsRedeemedByOnePlayerAndRefusedOnceSettled) {
    Login ada = guest("ada-device");
    Login bob = guest("bob-device");
    const std::string receipt = confirmedReceipt("ludo_50000_coins");

    Reply first = redeem(ada, receipt);
    ASSERT_EQ(first.status, 200) << first.body.dump();
    EXPECT_EQ(first.body["productId"], "ludo_50000_coins");
    // The coins are credited and the order settled in the same step.
    EXPECT_EQ(first.body["credited"], 50000);
    // A new guest holds 5000 coins, as Bob's untouched balance shows further down, so one credit
    // of 50000 makes 55000.
    EXPECT_EQ(coinsOf(ada.playerId), 5000 + 50000);
    EXPECT_EQ(errorName(redeem(bob, receipt)), "ReceiptAlreadyUsed");
    EXPECT_EQ(errorName(settle(bob, receipt)), "ReceiptAlreadyUsed");
    // A game that died before it saw the answer finds the receipt used: it was credited once.
    EXPECT_EQ(errorName(redeem(ada, receipt)), "ReceiptAlreadyUsed");
    // Settling after redeeming is refused too, since redeem has already settled the order; the
    // balance is still 55000 after four refused calls.
    EXPECT_EQ(errorName(settle(ada, receipt)), "ReceiptAlreadyUsed");
    EXPECT_EQ(coinsOf(ada.playerId), 5000 + 50000);
    EXPECT_EQ(coinsOf(bob.playerId), 5000);

    std::string tampered = receipt;
    // Swaps the last character for one that surely differs: '0' becomes '1' and anything else
    // becomes '0'. The answer is InvalidReceipt although the genuine order is already used, so the
    // altered text is not taken for that order.
    tampered[tampered.size() - 1] = tampered.back() == '0' ? '1' : '0';
    EXPECT_EQ(errorName(redeem(ada, tampered)), "InvalidReceipt");
    EXPECT_EQ(redeem(ada, "").status, 400);
}

TEST_F(ShopServiceTest, SettledOrdersStaySettledWhenTheServerStartsAgain) {
    Login ada = guest("ada-device");
    const std::string receipt = confirmedReceipt("ludo_1000_coins");
    ASSERT_EQ(redeem(ada, receipt).status, 200);  // credited and settled
    const std::string order = verifyReceipt(receipt, "fixture-receipt-key")->orderId;

    // The services are released before the store, and openServices then builds them afresh, so the
    // order state read below has to come from what the store kept durably.
    backend.reset();
    shop.reset();
    social.reset();
    store.reset();
    openServices();
    EXPECT_EQ(store->receiptState(order), "settled");
    // Ada's ticket from before the restart is used here, and the reply is about the receipt, not
    // about her login.
    EXPECT_EQ(errorName(redeem(ada, receipt)), "ReceiptAlreadyUsed");
    EXPECT_GE(store->schemaVersion(), 3);
}

}  // namespace
}  // namespace ludo::server::testing
