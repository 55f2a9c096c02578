// The wallet over the backend's HTTP requests and its real store: what a client with a valid
// session may ask, what it can never get, and a ledger that always adds up to the balance.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "ServiceFixture.h"
#include "server/backend/CoinWallet.h"

namespace ludo::server::testing {
namespace {

// Each helper sends one request and hands back the whole reply, so a test can look at status,
// coins and error together. Tests set balances with setCoins and still expect the audit to pass,
// so setCoins has to keep ledger and balance in step.
class WalletApiTest : public ServiceFixture {
protected:
    // The player's session ticket travels beside the body and names the account; the body never
    // carries a player id.
    Reply wallet(const std::string& route, const json& body, const Login& player) {
        return call("/api/v1/wallet/" + route, body, player.ticket);
    }
    // The id marks one purchase: sending it again returns the first answer, so a test that means a
    // new purchase must pass a new id. The pack is a zero-based index into the packs of its kind.
    Reply buy(const Login& player, const std::string& id, const std::string& kind, int pack) {
        return wallet("buy-pack", json{{"requestId", id}, {"kind", kind}, {"pack", pack}}, player);
    }
    // Spins share their request ids with purchases of the same player: an id already used for a
    // pack is refused here with RequestIdReused.
    Reply spin(const Login& player, const std::string& id, bool paid) {
        return wallet("spin-wheel", json{{"requestId", id}, {"paid", paid}}, player);
    }
    // For refused replies: the body is const here, and operator[] on a const json object requires
    // the key "error" to exist. A missing name gives an empty string, which then fails the
    // comparison with the expected error.
    static std::string errorName(const Reply& reply) {
        return reply.body["error"].value("name", std::string{});
    }
    // Goes straight to the shop, past the backend, so nothing is credited yet. No player is named
    // in the purchase: the receipt counts for whoever redeems it first. Each call buys anew, so
    // two calls for one product give two receipts that can both be redeemed.
    std::string confirmedReceipt(const std::string& productId) {
        HttpRequest request;
        request.method = "POST";
        request.path = "/store/v1/purchases";
        request.body = json{{"productId", productId}, {"outcome", "confirm"}}.dump();
        request.remoteAddress = "127.0.0.1";
        return json::parse(shop->handle(request).body).value("receipt", "");
    }
    // A player signed in through the social sandbox: {login, social token}.
    std::pair<Login, std::string> socialPlayer(const std::string& name) {
        // Only the token is needed from here on, since the backend's own player id comes from the
        // login below.
        auto [userId, token] =
            socialAccount(name, {"public_profile", "email", "user_friends", "publish_actions"});
        Reply reply =
            call("/api/v1/login/social",
                 json{{"titleId", "5E1A7"}, {"accessToken", token}, {"createAccount", true}});
        // EXPECT and not ASSERT, because a failed ASSERT does a plain return and does not compile
        // in a function that returns a value.
        EXPECT_EQ(reply.status, 200) << reply.body.dump();
        return {
            Login{reply.body.value("playerId", ""), reply.body.value("sessionTicket", ""), true},
            token};
    }
    // Publishes as the owner of the token and returns the post id that the share reward takes as
    // its reference. Each call makes another post, and an empty result means the share gave no id.
    std::string sharedPost(const std::string& token) {
        HttpResponse shared = socialCall(
            "POST", "/social/v1/share",
            json{{"link", "https://ludo-zarnico.invalid/store"}, {"title", "Ludo"}}, token);
        return json::parse(shared.body).value("postId", "");
    }
    // Reports every mismatched account with both sums and lets the test go on. Called last in a
    // test, it covers all the changes made before it.
    void expectLedgerAddsUp() {
        const auto mismatches = store->auditCoins();
        for (const CoinMismatch& m : mismatches) {
            ADD_FAILURE() << m.playerId << ": balance " << m.balance << ", ledger " << m.ledgerSum;
        }
    }
};

// Three ways to get an account: guest and e-mail registration start with 5000, the social login
// with 20000.
TEST_F(WalletApiTest, NewAccountsGetTheirGrantOnceAndBookedInTheLedger) {
    const Login guestPlayer = guest("grant-guest");
    EXPECT_EQ(coinsOf(guestPlayer.playerId), 5000);
    EXPECT_EQ(guest("grant-guest").playerId, guestPlayer.playerId);  // a second login: no grant
    EXPECT_EQ(coinsOf(guestPlayer.playerId), 5000);
    const auto [socialLogin, socialToken] = socialPlayer("Grant Social");
    EXPECT_EQ(coinsOf(socialLogin.playerId), 20000);
    Reply registered =
        call("/api/v1/register",
             json{{"titleId", "5E1A7"}, {"email", "grant@example.org"}, {"password", "pw-123456"}});
    ASSERT_EQ(registered.status, 200);
    EXPECT_EQ(coinsOf(registered.body.value("playerId", "")), 5000);
    Reply balance = wallet("balance", json::object(), guestPlayer);
    EXPECT_EQ(balance.body["coins"], 5000);
    // One row after two logins shows that the second login booked nothing, not even a change of
    // zero, which the balance alone could not tell.
    const auto rows = store->ledger(guestPlayer.playerId);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].reason, "welcome");
    EXPECT_EQ(rows[0].change, 5000);
    expectLedgerAddsUp();
}

// A raw client with a valid session: every way it might try to raise its coins is refused with
// its documented error and leaves the stored balance as it was.
TEST_F(WalletApiTest, NoRequestOfAClientRaisesItsCoins) {
    // The preparation spends and earns by the rules first, so that the table below can try each
    // used pack, spin, post and receipt a second time.
    const auto [player, token] = socialPlayer("Attacker");
    const Login other = guest("attack-other");
    // Exactly the price of chat pack 0, so the purchase below brings the balance to 0 before the
    // spin, the share and the receipt add to it.
    setCoins(player.playerId, 1000);
    // Things already used once, honestly.
    ASSERT_EQ(buy(player, "bought-once", "chat", 0).status, 200);
    // Starts the free spin interval. The test never moves the clock, so the later free spin falls
    // inside it.
    ASSERT_EQ(spin(player, "free-once", false).status, 200);
    const std::string post = sharedPost(token);
    ASSERT_FALSE(post.empty());
    ASSERT_EQ(
        wallet("claim-reward",
               json{{"requestId", "share-once"}, {"reward", "share"}, {"reference", post}}, player)
            .status,
        200);
    // Redeemed by the other player first. When this player sends it later, it is refused as used
    // although this account never had it.
    const std::string otherReceipt = confirmedReceipt("ludo_50000_coins");
    ASSERT_EQ(
        call("/api/v1/purchases/redeem", json{{"receipt", otherReceipt}}, other.ticket).status,
        200);
    // A second receipt for the same product, settled by this player, which adds 50000 coins before
    // the starting balance is read.
    const std::string settledReceipt = confirmedReceipt("ludo_50000_coins");
    ASSERT_EQ(
        call("/api/v1/purchases/redeem", json{{"receipt", settledReceipt}}, player.ticket).status,
        200);
    // A real post of another user. It must fail as not earned, unlike the player's own post, which
    // fails as already claimed.
    const auto otherSocial = socialAccount("Someone Else", {"public_profile", "publish_actions"});
    const std::string foreignPost = sharedPost(otherSocial.second);

    // The path is relative to /api/v1/, and error is the exact name the reply must carry, so a
    // request refused for the wrong reason fails too.
    struct Attack {
        const char* what;
        std::string path;
        json body;
        const char* error;
    };
    // Apart from the deliberate reuse of "bought-once", each request id is new, so the refusal
    // comes from the rule under test and not from a replay. Pack 4000000000 is above the 32-bit
    // limit of 2147483647 and would wrap to -294967296 if it were narrowed before the range check.
    // The pack with a price has a valid index, so the extra field alone must get it refused.
    const Attack attacks[] = {
        {"write Coins", "user-data/update", json{{"data", {{"Coins", "99999999"}}}},
         "InvalidParams"},
        {"write a statistic", "user-data/update", json{{"data", {{"TotalEarnings", "5"}}}},
         "InvalidParams"},
        {"write wins", "user-data/update",
         json{{"data", {{"TwoPlayerWins", "9"}, {"FourPlayerWins", "9"}}}}, "InvalidParams"},
        {"write games played", "user-data/update", json{{"data", {{"GamesPlayed", "1"}}}},
         "InvalidParams"},
        {"forget the free spin", "user-data/update", json{{"data", {{"WheelLastFreeSpin", "0"}}}},
         "InvalidParams"},
        {"a negative pack", "wallet/buy-pack",
         json{{"requestId", "neg"}, {"kind", "chat"}, {"pack", -3}}, "InvalidParams"},
        {"a pack with its own price", "wallet/buy-pack",
         json{{"requestId", "price"}, {"kind", "chat"}, {"pack", 1}, {"price", -5000}},
         "InvalidParams"},
        {"a pack past the table", "wallet/buy-pack",
         json{{"requestId", "far"}, {"kind", "emoji"}, {"pack", 4000000000LL}}, "InvalidParams"},
        {"a pack beyond the balance", "wallet/buy-pack",
         json{{"requestId", "dear"}, {"kind", "chat"}, {"pack", 5}}, "NotEnoughCoins"},
        {"an owned pack again", "wallet/buy-pack",
         json{{"requestId", "again"}, {"kind", "chat"}, {"pack", 0}}, "InvalidParams"},
        {"a used request id for a spin", "wallet/spin-wheel",
         json{{"requestId", "bought-once"}, {"paid", true}}, "RequestIdReused"},
        {"a free spin before the interval", "wallet/spin-wheel",
         json{{"requestId", "free-twice"}, {"paid", false}}, "SpinNotReady"},
        {"a receipt of another account", "purchases/redeem", json{{"receipt", otherReceipt}},
         "ReceiptAlreadyUsed"},
        {"a settled receipt", "purchases/redeem", json{{"receipt", settledReceipt}},
         "ReceiptAlreadyUsed"},
        {"the share reward twice", "wallet/claim-reward",
         json{{"requestId", "share-twice"}, {"reward", "share"}, {"reference", post}},
         "RewardAlreadyClaimed"},
        {"someone else's post", "wallet/claim-reward",
         json{{"requestId", "foreign"}, {"reward", "share"}, {"reference", foreignPost}},
         "RewardNotEarned"},
        {"a post that never was", "wallet/claim-reward",
         json{{"requestId", "ghost"}, {"reward", "share"}, {"reference", "123_456"}},
         "RewardNotEarned"},
        {"an invitation never sent", "wallet/claim-reward",
         json{{"requestId", "invite"}, {"reward", "invite"}, {"reference", "999"}},
         "RewardNotEarned"},
        {"an unknown reward", "wallet/claim-reward",
         json{{"requestId", "gift"}, {"reward", "gift"}}, "InvalidParams"},
        {"a bad request id", "wallet/spin-wheel", json{{"requestId", "a b;--"}, {"paid", true}},
         "InvalidParams"},
        {"the developer name", "account/display-name", json{{"displayName", "Trick:GiveGold"}},
         "InvalidParams"},
        {"the developer name as a record", "user-data/update",
         json{{"data", {{"PlayerName", "Trick:GiveGold"}}}}, "InvalidParams"},
    };
    // Read after the preparation, so the spin prize, the share reward and the purchase are already
    // part of the starting point.
    const std::int64_t before = coinsOf(player.playerId);
    // Compared after the loop and the replay: neither a refusal nor a repeated answer may leave a
    // ledger row, even one that changes nothing.
    const auto rowsBefore = store->ledger(player.playerId).size();
    for (const Attack& attack : attacks) {
        SCOPED_TRACE(attack.what);
        Reply reply = call("/api/v1/" + attack.path, attack.body, player.ticket);
        // Any error status will do here; the name checked next tells the cases apart.
        EXPECT_GE(reply.status, 400) << reply.body.dump();
        EXPECT_EQ(errorName(reply), attack.error) << reply.body.dump();
        // Checked inside the loop so that a changed balance is reported under the case that caused
        // it.
        EXPECT_EQ(coinsOf(player.playerId), before);
    }
    // A write of a server key names it.
    Reply named = call("/api/v1/user-data/update", json{{"data", {{"Coins", "1"}}}}, player.ticket);
    // The detail is keyed by the path of the field inside the request body, here "data." followed
    // by the record's name.
    EXPECT_EQ(named.body["error"]["details"]["data.Coins"], "is written by the server only");
    // A retried request id answers its first answer and pays nothing again.
    Reply replay = buy(player, "bought-once", "chat", 0);
    // Chat pack 0 is already owned, and under the new id "again" it was refused with
    // InvalidParams. The 200 here shows that a known request id is answered before ownership is
    // checked.
    ASSERT_EQ(replay.status, 200) << replay.body.dump();
    EXPECT_TRUE(replay.body["replayed"].get<bool>());
    // The change of the first purchase, repeated as it was answered then; the balance check below
    // shows that nothing is taken now.
    EXPECT_EQ(replay.body["change"], -1000);
    EXPECT_EQ(coinsOf(player.playerId), before);
    EXPECT_EQ(store->ledger(player.playerId).size(), rowsBefore);
    expectLedgerAddsUp();
}

// The purchases run 6500 - 5000 = 1500, then 1500 - 1000 = 500, which is too little for emoji pack
// 2.
TEST_F(WalletApiTest, APackIsPaidAndRecordedTogether) {
    const Login player = guest("pack-buyer");
    setCoins(player.playerId, 6500);
    Reply chat = buy(player, "p1", "chat", 1);
    ASSERT_EQ(chat.status, 200) << chat.body.dump();
    EXPECT_EQ(chat.body["coins"], 1500);
    EXPECT_EQ(chat.body["change"], -5000);
    EXPECT_FALSE(chat.body["replayed"].get<bool>());
    Reply emoji = buy(player, "p2", "emoji", 0);
    ASSERT_EQ(emoji.status, 200);
    EXPECT_EQ(emoji.body["coins"], 500);
    Reply more = buy(player, "p3", "emoji", 2);
    EXPECT_EQ(errorName(more), "NotEnoughCoins");
    // The owned packs are read from the store and not from the replies. The refused emoji pack 2
    // must not appear, or a pack would have been recorded without being paid.
    const auto data = store->readUserData(player.playerId, {"Chats", "Emoji"});
    ASSERT_TRUE(data);
    // Each owned pack is kept as a semicolon followed by its index in single quotes.
    EXPECT_EQ(data->at("Chats").value, ";'1'");
    EXPECT_EQ(data->at("Emoji").value, ";'0'");
    EXPECT_EQ(coinsOf(player.playerId), 500);
    expectLedgerAddsUp();
}

TEST_F(WalletApiTest, TheServerDrawsTheWheelAndKeepsItsInterval) {
    const Login player = guest("spinner");
    setCoins(player.playerId, 300);
    // Default rules, used as the expected values. They match as long as the fixture's backend runs
    // with the same defaults.
    const WalletRules rules;
    Reply free = spin(player, "s1", false);
    ASSERT_EQ(free.status, 200) << free.body.dump();
    const int sector = free.body["sector"];
    ASSERT_GE(sector, 0);
    // Both bounds are asserted because the sector indexes the wheel next, and a value outside it
    // would read past the table.
    ASSERT_LT(sector, static_cast<int>(rules.wheel.size()));
    EXPECT_EQ(free.body["prize"], rules.wheel[static_cast<std::size_t>(sector)].coins);
    // A free spin costs nothing, so the whole prize is the change.
    EXPECT_EQ(free.body["change"], free.body["prize"]);
    EXPECT_EQ(free.body["nextFreeSpinAt"], now.load() + rules.freeSpinSeconds);
    const std::int64_t afterFree = coinsOf(player.playerId);
    EXPECT_EQ(afterFree, 300 + free.body["prize"].get<std::int64_t>());

    // One second before the interval ends, the last moment at which a free spin must still be
    // refused.
    now += rules.freeSpinSeconds - 1;
    Reply early = spin(player, "s2", false);
    EXPECT_EQ(errorName(early), "SpinNotReady");
    // The detail is a string, unlike the number in a successful reply. The clock stands at start +
    // interval - 1, so the next spin is due at now + 1.
    EXPECT_EQ(early.body["error"]["details"]["nextFreeSpinAt"], std::to_string(now.load() + 1));
    Reply paid = spin(player, "s3", true);
    ASSERT_EQ(paid.status, 200) << paid.body.dump();
    // Price and prize are booked as one net change, which is negative when the prize is below the
    // price. A paid spin needs no waiting.
    EXPECT_EQ(paid.body["change"], paid.body["prize"].get<int>() - rules.spinPrice);
    EXPECT_EQ(coinsOf(player.playerId), afterFree + paid.body["change"].get<std::int64_t>());
    // Exactly at the end of the interval a free spin is allowed again. It also shows that the paid
    // spin in between did not push the time back.
    now += 1;
    EXPECT_EQ(spin(player, "s4", false).status, 200);

    // One coin short. The spin is refused whatever the wheel might have paid, so the price must be
    // there before the draw.
    setCoins(player.playerId, rules.spinPrice - 1);
    EXPECT_EQ(errorName(spin(player, "s5", true)), "NotEnoughCoins");
    EXPECT_EQ(coinsOf(player.playerId), rules.spinPrice - 1);
    expectLedgerAddsUp();
}

// The account starts with its welcome 5000, so 50000 credited makes 55000.
TEST_F(WalletApiTest, ARedeemedPurchaseIsCreditedAndSettledAtOnce) {
    const Login player = guest("buyer");
    const std::string receipt = confirmedReceipt("ludo_50000_coins");
    Reply redeemed = call("/api/v1/purchases/redeem", json{{"receipt", receipt}}, player.ticket);
    ASSERT_EQ(redeemed.status, 200) << redeemed.body.dump();
    EXPECT_EQ(redeemed.body["credited"], 50000);
    EXPECT_EQ(redeemed.body["coins"], 55000);
    EXPECT_EQ(redeemed.body["productId"], "ludo_50000_coins");
    // The order id from the reply finds the receipt in the store. It is settled by the time the
    // reply arrives, with no second call from the client.
    EXPECT_EQ(store->receiptState(redeemed.body.value("orderId", "")), "settled");
    // Delivered again (the reply was lost): refused, and nothing is paid twice.
    EXPECT_EQ(
        errorName(call("/api/v1/purchases/redeem", json{{"receipt", receipt}}, player.ticket)),
        "ReceiptAlreadyUsed");
    EXPECT_EQ(coinsOf(player.playerId), 55000);
    expectLedgerAddsUp();
}

TEST_F(WalletApiTest, SocialRewardsArePaidOncePerRule) {
    auto [player, token] = socialPlayer("Sharer");
    const std::string post = sharedPost(token);
    // Taken after the login, so the social account's starting grant is not counted among the
    // rewards.
    const std::int64_t start = coinsOf(player.playerId);
    Reply share =
        wallet("claim-reward", json{{"requestId", "r1"}, {"reward", "share"}, {"reference", post}},
               player);
    ASSERT_EQ(share.status, 200) << share.body.dump();
    EXPECT_EQ(share.body["change"], 50);
    // Another post is another share.
    Reply second = wallet(
        "claim-reward",
        json{{"requestId", "r2"}, {"reward", "share"}, {"reference", sharedPost(token)}}, player);
    EXPECT_EQ(second.status, 200);

    // The invitation needs a real receiver, and the request id that the social service returns
    // becomes the reference of the claim.
    const auto friendAccount = socialAccount("Invited Friend");
    HttpResponse invited =
        socialCall("POST", "/social/v1/apprequests",
                   json{{"message", "Come play"}, {"to", {friendAccount.first}}}, token);
    const std::string invitation = json::parse(invited.body).value("request", "");
    ASSERT_FALSE(invitation.empty()) << invited.body;
    const json invite = {{"requestId", "r3"}, {"reward", "invite"}, {"reference", invitation}};
    EXPECT_EQ(wallet("claim-reward", invite, player).body["change"], 250);
    // The same invitation under a new request id. With the old id the first answer would be
    // replayed and the once-only rule would not be reached.
    json inviteAgain = invite;
    inviteAgain["requestId"] = "r4";
    EXPECT_EQ(errorName(wallet("claim-reward", inviteAgain, player)), "RewardAlreadyClaimed");

    // This reward takes no reference: it depends on the account itself and is paid once for it.
    const json link = {{"requestId", "r5"}, {"reward", "social-link"}};
    EXPECT_EQ(wallet("claim-reward", link, player).body["change"], 15000);
    json linkAgain = link;
    linkAgain["requestId"] = "r6";
    EXPECT_EQ(errorName(wallet("claim-reward", linkAgain, player)), "RewardAlreadyClaimed");
    // A guest has linked nothing.
    EXPECT_EQ(errorName(wallet("claim-reward", json{{"requestId", "r7"}, {"reward", "social-link"}},
                               guest("unlinked"))),
              "RewardNotEarned");
    // The five paid claims add 15350 in all; the refused ones in between add nothing.
    EXPECT_EQ(coinsOf(player.playerId), start + 50 + 50 + 250 + 15000);
    expectLedgerAddsUp();
}

// Only 10 of the 50000 coins fit below the limit. The ledger must book those 10, since a row of
// 50000 would put its sum 49990 above the balance.
TEST_F(WalletApiTest, ACreditStopsAtTheGamesLimitAndTheLedgerSaysWhatWasBooked) {
    const Login player = guest("rich");
    setCoins(player.playerId, kMaxCoins - 10);
    const std::string receipt = confirmedReceipt("ludo_50000_coins");
    Reply redeemed = call("/api/v1/purchases/redeem", json{{"receipt", receipt}}, player.ticket);
    ASSERT_EQ(redeemed.status, 200);
    EXPECT_EQ(redeemed.body["coins"], kMaxCoins);
    EXPECT_EQ(redeemed.body["change"], 10);
    EXPECT_EQ(store->ledger(player.playerId).back().change, 10);
    expectLedgerAddsUp();
}

// Two devices of one account at the same moment: every acknowledged change is in the final
// balance, which never went below zero.
TEST_F(WalletApiTest, TwoDevicesOfOneAccountAddUp) {
    // The same guest name signs in to the same account twice, giving two logins for one balance.
    const Login first = guest("shared-account");
    const Login second = guest("shared-account");
    ASSERT_EQ(first.playerId, second.playerId);
    setCoins(first.playerId, 20000);
    std::atomic<std::int64_t> acknowledged{0};
    std::atomic<int> failures{0};
    // Every third step is a paid spin, the others buy: step 1 asks for emoji pack 1, step 2 for
    // chat pack 2, step 4 for chat pack 4. Both devices ask for the same packs, so they compete
    // for ownership as well as for coins.
    auto device = [&](const Login& login, const std::string& name) {
        for (int i = 0; i < 100; ++i) {
            // The device name in front keeps the ids of the two threads apart; a shared id would
            // be answered as a replay and its change counted twice.
            const std::string id = name + "-" + std::to_string(i);
            Reply reply = i % 3 == 0 ? spin(login, id, true)
                                     : buy(login, id, i % 2 == 0 ? "chat" : "emoji", i % 5);
            if (reply.status == 200) {
                // Only changes the server confirmed are summed, so a lost update shows up as a
                // difference from the final balance.
                acknowledged += reply.body["change"].get<std::int64_t>();
                if (reply.body["coins"].get<std::int64_t>() < 0) {
                    ++failures;
                }
            } else if (errorName(reply) != "NotEnoughCoins" &&
                       errorName(reply) != "InvalidParams") {
                ++failures;  // only a poor balance or an owned pack may refuse
            }
        }
    };
    // The lambda is copied into the thread but refers to the two counters by reference, so both
    // threads must be joined before the counters are read or go out of scope.
    std::thread a(device, first, "a");
    std::thread b(device, second, "b");
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(coinsOf(first.playerId), 20000 + acknowledged.load());
    EXPECT_GE(coinsOf(first.playerId), 0);
    expectLedgerAddsUp();
}

TEST_F(WalletApiTest, TheAuditFindsABalanceWrittenBehindTheLedger) {
    const Login honest = guest("honest");
    const Login tampered = guest("tampered");
    expectLedgerAddsUp();
    // Writes through the store itself, which takes the Coins key that the HTTP route refuses, and
    // adds no ledger row.
    ASSERT_EQ(store->writeUserData(tampered.playerId, {{"Coins", "999999"}}, "Public", now, 300),
              UserDataWrite::Done);
    const auto mismatches = store->auditCoins();
    ASSERT_EQ(mismatches.size(), 1u);
    EXPECT_EQ(mismatches[0].playerId, tampered.playerId);
    EXPECT_EQ(mismatches[0].balance, 999999);
    // Still the welcome grant alone: the audit compares the stored balance with the sum of the
    // rows and so finds 999999 against 5000. The honest account is not listed.
    EXPECT_EQ(mismatches[0].ledgerSum, 5000);
    EXPECT_EQ(coinsOf(honest.playerId), 5000);
}

// Differs from the base fixture in this one switch. Without it the same name is refused with
// InvalidParams, as the table of refused requests above checks.
class DevCoinsWallet : public WalletApiTest {
    void adjust(BackendConfig& config) override { config.wallet.allowDevCoins = true; }
};

TEST_F(DevCoinsWallet, TheDeveloperNamePaysOnlyWhereTheServerAllowsIt) {
    const Login player = guest("developer");
    // An ordinary name is set first, so that the checks below can tell a kept name from an empty
    // one.
    ASSERT_EQ(
        call("/api/v1/account/display-name", json{{"displayName", "Dev"}}, player.ticket).status,
        200);
    Reply paid = call("/api/v1/account/display-name", json{{"displayName", "Trick:GiveGold"}},
                      player.ticket);
    ASSERT_EQ(paid.status, 200) << paid.body.dump();
    EXPECT_EQ(paid.body["coins"], 5000 + 1000000);
    EXPECT_EQ(paid.body["displayName"], "Dev");  // the name itself is never taken
    EXPECT_EQ(store->displayName(player.playerId), "Dev");
    expectLedgerAddsUp();
}

// The referee's settlement: the fee as the match starts, the prizes by the table from the
// finishing order, each booked once per match and seat.
TEST_F(WalletApiTest, MatchFeesAndPrizesFollowThePayoutTable) {
    // The settlement has no client request behind it here, so the test calls the wallet object
    // directly.
    CoinWallet* coins = backend->wallet();
    ASSERT_NE(coins, nullptr);
    const Login ana = guest("ana");
    const Login bo = guest("bo");
    const Login cy = guest("cy");
    setCoins(cy.playerId, 100);  // cannot pay a fee of 1000
    // A fee of 1000 and four participants, but three listed accounts: the fourth seat is a bot,
    // which counts for the prize table and pays no fee.
    const MatchStake stake{"room-1#1", 1000, 4, {ana.playerId, bo.playerId, cy.playerId}};
    coins->matchStarted(stake);
    coins->matchStarted(stake);  // a repeated start charges nothing more
    EXPECT_EQ(coinsOf(ana.playerId), 4000);
    EXPECT_EQ(coinsOf(bo.playerId), 4000);
    EXPECT_EQ(coinsOf(cy.playerId), 100);
    // Cy comes first but could not pay the fee. The prize of 3000 is not passed on to the next
    // place: Ana stays second and gets 1000.
    coins->matchFinished(stake, {cy.playerId, ana.playerId, "_BOT2", bo.playerId});
    coins->matchFinished(stake, {cy.playerId, ana.playerId, "_BOT2", bo.playerId});
    EXPECT_EQ(coinsOf(cy.playerId), 100);    // paid no fee: wins nothing
    EXPECT_EQ(coinsOf(ana.playerId), 5000);  // second of four: 1 x the fee
    EXPECT_EQ(coinsOf(bo.playerId), 4000);   // last: nothing back
    // One game although the finish was reported twice. The earnings count the prize of 1000
    // without deducting the fee, although Ana's net gain is zero.
    const auto stats = store->readUserData(ana.playerId, {"GamesPlayed", "TotalEarnings"});
    EXPECT_EQ(stats->at("GamesPlayed").value, "1");
    EXPECT_EQ(stats->at("TotalEarnings").value, "1000");

    struct Table {
        int participants;
        std::int64_t first;
        std::int64_t second;
    };
    // In each row the prizes add up to the fees of all participants: 3000 + 1000 for four, 2000 +
    // 1000 for three, 2000 for two.
    for (const Table& row : {Table{4, 3000, 1000}, Table{3, 2000, 1000}, Table{2, 2000, 0}}) {
        SCOPED_TRACE(row.participants);
        EXPECT_EQ(placePrizes(row.participants, 1000), std::make_pair(row.first, row.second));
    }
    // A new match id, so the fee is charged again even though both players were charged in the
    // first match.
    const MatchStake duel{"room-2#1", 500, 2, {ana.playerId, bo.playerId}};
    coins->matchStarted(duel);
    coins->matchFinished(duel, {bo.playerId, ana.playerId});
    EXPECT_EQ(coinsOf(bo.playerId), 4000 - 500 + 1000);
    EXPECT_EQ(coinsOf(ana.playerId), 5000 - 500);
    // The win goes to the two-player record because the stake names two participants.
    const auto wins = store->readUserData(bo.playerId, {"TwoPlayerWins"});
    EXPECT_EQ(wins->at("TwoPlayerWins").value, "1");
    expectLedgerAddsUp();
}

}  // namespace
}  // namespace ludo::server::testing
