// The ad sandbox and the video reward credit over the backend's real SQLite store.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "backend/ServiceFixture.h"
#include "server/ads/AdSandbox.h"

namespace ludo::server::testing {
namespace {

// Sends requests straight into AdSandbox::handle and moves time by hand on two clocks: `now`, in
// seconds, decides a receipt's age and the day, while `millis` measures how long a video has
// played. A test can thus advance one without the other.
class AdSandboxTest : public ServiceFixture {
protected:
    // Receipts are signed with this key, so one made by a sandbox with another key is refused
    // here.
    static constexpr const char* kSecret = "ads-test-secret-only-in-this-process";
    static constexpr const char* kAdminToken = "admin-token-of-this-test";

    void SetUp() override {
        // The base goes first, since the sandbox is built on its store and log.
        ServiceFixture::SetUp();
        AdSandboxConfig config;
        config.adminToken = kAdminToken;
        openSandbox(config);
    }
    void TearDown() override {
        // The sandbox refers to the base's store, so it goes before the base takes that down.
        ads.reset();
        ServiceFixture::TearDown();
    }
    // Replaces the sandbox but keeps the store. Fill switches start afresh, while coins and spent
    // receipts remain, which is how the tests play a server restart.
    void openSandbox(AdSandboxConfig config, const std::string& secret = kSecret) {
        // Overrides whatever title the caller's config carries.
        config.titleId = "5E1A7";
        ads = std::make_unique<AdSandbox>(
            std::move(config), *store, secret, log.sink(), [this] { return now.load(); },
            [this] { return millis.load(); });
    }

    // The defaults describe a loopback caller without a session.
    Reply ad(const std::string& route, const json& body, const std::string& ticket = "",
             const std::string& address = "127.0.0.1") {
        HttpRequest request;
        request.method = "POST";
        request.path = std::string("/ads/v1/") + route;
        request.body = body.dump();
        request.remoteAddress = address;
        // An empty ticket sends no header at all, which is different from sending an empty one.
        if (!ticket.empty()) {
            request.headers["x-session-ticket"] = ticket;
        }
        // Goes with each request, not just the admin ones; the other routes are expected to work
        // whatever it holds.
        if (!adminHeader.empty()) {
            request.headers["x-admin-token"] = adminHeader;
        }
        HttpResponse response = ads->handle(request);
        // With exceptions off, a body that is not JSON becomes a discarded value, so the test can
        // still check the status.
        return Reply{response.status, json::parse(response.body, nullptr, false)};
    }

    Login player(const std::string& device, int coins = 5000) {
        Login login = guest(device);
        setCoins(login.playerId, coins);
        return login;
    }
    // Read back through the backend's own route, so a credit is checked apart from what the
    // sandbox claimed in its reply.
    std::string storedCoins(const Login& login) {
        Reply read = call("/api/v1/user-data/read",
                          json{{"playerId", login.playerId}, {"keys", {"Coins"}}}, login.ticket);
        return read.body["data"]["Coins"].value("value", std::string{});
    }

    // A watched video's receipt.
    std::string watchedReceipt(const Login& login) {
        // Start, wait, complete. Only `millis` moves, so many videos can be watched without any
        // receipt growing older.
        Reply started = ad("video/start", json{{"placement", "rewardedVideo"}}, login.ticket);
        EXPECT_EQ(started.status, 200) << started.body.dump();
        // Exactly the six seconds that video/start announces.
        millis += 6000;
        Reply done = ad("video/complete", json{{"sessionId", started.body.value("sessionId", "")}},
                        login.ticket);
        EXPECT_EQ(done.status, 200) << done.body.dump();
        return done.body.value("receipt", "");
    }
    Reply claim(const Login& login, const std::string& receipt) {
        return ad("video/claim", json{{"receipt", receipt}}, login.ticket);
    }
    // For refused replies only: operator[] on a const JSON object needs the key to exist, and a
    // success carries no error.
    static std::string errorName(const Reply& reply) {
        return reply.body["error"].value("name", std::string{});
    }

    std::atomic<std::int64_t> millis{1000000};
    // A test changes this to send a wrong token, or clears it to send none.
    std::string adminHeader = kAdminToken;  // what admin requests carry
    std::unique_ptr<AdSandbox> ads;
};

TEST_F(AdSandboxTest, EachNetworkFillsUntilTheLoopbackAdminTurnsItOff) {
    for (const char* network : {"network1", "network2", "network3"}) {
        SCOPED_TRACE(network);
        // No switch has been touched yet, so a network fills by default.
        Reply filled = ad("interstitial", json{{"network", network}, {"unit", "u"}});
        ASSERT_EQ(filled.status, 200);
        EXPECT_TRUE(filled.body["fill"].get<bool>());
        EXPECT_FALSE(filled.body["ad"].value("headline", "").empty());

        EXPECT_EQ(ad("admin/fill", json{{"network", network}, {"fill", false}}).status, 200);
        Reply empty = ad("interstitial", json{{"network", network}});
        // Having no ad to show is a normal answer: status 200 with fill false, not an error.
        EXPECT_EQ(empty.status, 200);
        EXPECT_FALSE(empty.body["fill"].get<bool>());
    }
    // The others' switches are their own.
    EXPECT_EQ(ad("admin/fill", json{{"network", "network2"}, {"fill", true}}).status, 200);
    EXPECT_TRUE(ad("interstitial", json{{"network", "network2"}}).body["fill"].get<bool>());
    // Network1 was turned off in the loop and is still off, although network2 is on again.
    EXPECT_FALSE(ad("interstitial", json{{"network", "network1"}}).body["fill"].get<bool>());

    // The right token is sent, so the address alone causes the refusal: an admin request needs
    // both.
    Reply remote =
        ad("admin/fill", json{{"network", "network2"}, {"fill", false}}, "", "203.0.113.7");
    EXPECT_EQ(remote.status, 403);
    EXPECT_TRUE(ad("interstitial", json{{"network", "network2"}}).body["fill"].get<bool>());
}

// Behind a reverse proxy every peer is loopback: the admin request needs the operator's token,
// and with none set it is refused to everyone.
TEST_F(AdSandboxTest, TheAdminRequestNeedsTheOperatorsToken) {
    struct Case {
        const char* what;
        std::string header;
        bool tokenSet;
    };
    // The wrong token differs from the right one only in the case of its last letter, so a
    // comparison that ignores case or stops early would let it through. The last case has no token
    // on the server, and then no header may match.
    const Case cases[] = {
        {"no token sent", "", true},
        {"a wrong token", "admin-token-of-this-tesT", true},
        {"a token's prefix", "admin-token", true},
        {"no token set on the server", "anything", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdSandboxConfig config;
        config.adminToken = c.tokenSet ? kAdminToken : "";
        // A fresh sandbox for each case, so a switch turned by one could not affect the next.
        openSandbox(config);
        adminHeader = c.header;
        // Sent from loopback, so the token is the only reason left to refuse it.
        Reply refused = ad("admin/fill", json{{"network", "network1"}, {"fill", false}});
        EXPECT_EQ(refused.status, 403);
        EXPECT_EQ(errorName(refused), "Forbidden");
        // The refused request changed nothing: the network still fills.
        EXPECT_TRUE(ad("interstitial", json{{"network", "network1"}}).body["fill"].get<bool>());
    }
    EXPECT_EQ(log.all().find(kAdminToken), std::string::npos);  // never logged
    EXPECT_NE(log.all().find("refused /ads/v1/admin/fill"), std::string::npos);
}

TEST_F(AdSandboxTest, BadRequestsGetClearErrors) {
    const Login p = player("bad-input");
    struct Case {
        std::string route;
        std::string body;
        std::string ticket;
        int status;
        std::string name;
    };
    // A body that is not a JSON object gives InvalidRequest, a wrong or missing field
    // InvalidParams, and an absent or unknown ticket 401 before the body matters.
    const Case cases[] = {
        {"interstitial", R"({"network":"elsewhere"})", "", 400, "InvalidParams"},
        {"interstitial", R"({"unit":"u"})", "", 400, "InvalidParams"},
        {"interstitial", "not json", "", 400, "InvalidRequest"},
        {"interstitial", R"([1,2])", "", 400, "InvalidRequest"},
        {"admin/fill", R"({"network":"network1","fill":"no"})", "", 400, "InvalidParams"},
        {"video/start", "{}", "", 401, "NotAuthenticated"},
        {"video/start", "{}", "0123456789abcdef", 401, "NotAuthenticated"},
        {"video/complete", R"({"sessionId":"feedfeed"})", p.ticket, 404, "UnknownVideoSession"},
        {"video/claim", R"({"receipt":7})", p.ticket, 400, "InvalidParams"},
        {"nowhere", "{}", "", 404, "NotFound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route + " " + c.body);
        // Built by hand because ad() takes a JSON value and dumps it, and so could not send a body
        // such as "not json".
        HttpRequest request;
        request.method = "POST";
        request.path = "/ads/v1/" + c.route;
        request.body = c.body;
        request.remoteAddress = "127.0.0.1";
        request.headers["x-admin-token"] = kAdminToken;
        if (!c.ticket.empty()) {
            request.headers["x-session-ticket"] = c.ticket;
        }
        HttpResponse response = ads->handle(request);
        EXPECT_EQ(response.status, c.status);
        // This parse throws on anything but JSON, so each refusal must carry a readable error
        // object.
        EXPECT_EQ(json::parse(response.body)["error"].value("name", ""), c.name);
    }
    EXPECT_NE(log.all().find("refused /ads/v1/nowhere"), std::string::npos);
}

TEST_F(AdSandboxTest, AWatchedVideoCreditsItsCoinsExactlyOnce) {
    const Login p = player("watcher", 5000);
    Reply started = ad("video/start", json{{"placement", "rewardedVideo"}}, p.ticket);
    ASSERT_EQ(started.status, 200);
    const std::string session = started.body.value("sessionId", "");
    EXPECT_EQ(started.body.value("seconds", 0.0), 6.0);

    // 5900 of 6000 milliseconds: too early. The refusal leaves the session open, so the same id
    // can be completed below.
    millis += 5900;  // closed a moment before its end
    Reply early = ad("video/complete", json{{"sessionId", session}}, p.ticket);
    EXPECT_EQ(early.status, 409);
    EXPECT_EQ(errorName(early), "VideoNotFinished");

    // Now exactly 6000 milliseconds, which is enough: the limit itself counts as finished.
    millis += 100;
    Reply done = ad("video/complete", json{{"sessionId", session}}, p.ticket);
    ASSERT_EQ(done.status, 200);
    const std::string receipt = done.body.value("receipt", "");
    // Completing ends the session, so one viewing cannot give a second receipt.
    EXPECT_EQ(errorName(ad("video/complete", json{{"sessionId", session}}, p.ticket)),
              "UnknownVideoSession");

    Reply credited = claim(p, receipt);
    ASSERT_EQ(credited.status, 200) << credited.body.dump();
    // 250 coins on top of 5000 make 5250. The stored balance is compared too, since the reply
    // alone would not prove the write.
    EXPECT_EQ(credited.body["credited"], 250);
    EXPECT_EQ(credited.body["coins"], 5250);
    EXPECT_EQ(storedCoins(p), "5250");

    Reply again = claim(p, receipt);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(errorName(again), "ReceiptAlreadyUsed");
    EXPECT_EQ(storedCoins(p), "5250");

    // The ledger is the server's: the player cannot reset it to claim again.
    Reply reset =
        call("/api/v1/user-data/update", json{{"data", {{"VideoRewards", ""}}}}, p.ticket);
    // The player's update is refused as a whole, so the receipt below is still known as spent.
    EXPECT_EQ(reset.status, 400);
    EXPECT_EQ(errorName(claim(p, receipt)), "ReceiptAlreadyUsed");

    // A restarted server still knows the receipt was spent: the ledger is in the store.
    openSandbox(AdSandboxConfig{});
    // The new sandbox has the same key, so the receipt's signature still holds and only the stored
    // ledger can refuse it.
    EXPECT_EQ(errorName(claim(p, receipt)), "ReceiptAlreadyUsed");
    EXPECT_EQ(storedCoins(p), "5250");
}

TEST_F(AdSandboxTest, ForgedForeignAndExpiredReceiptsCreditNothing) {
    const Login p = player("honest", 1000);
    const Login other = player("other", 1000);
    const std::string receipt = watchedReceipt(p);
    std::string flipped = receipt;
    // Picks a character that differs from the old one in any case: 0 becomes 1, and anything else
    // becomes 0.
    flipped.back() = flipped.back() == '0' ? '1' : '0';
    std::string renamed = receipt;
    // The player's id stands readable in the receipt, so it can be swapped; the signature was made
    // over the old id and no longer fits.
    renamed.replace(renamed.find(p.playerId), p.playerId.size(), other.playerId);

    std::string foreignKey;
    {
        AdSandboxConfig elsewhereConfig;
        elsewhereConfig.titleId = "5E1A7";
        // The store, title and clocks are the same and only the key differs, so the key must be
        // what gets this receipt refused. The player's ticket works here because both sandboxes
        // share the store.
        AdSandbox elsewhere(
            elsewhereConfig, *store, "another-server-secret", log.sink(),
            [this] { return now.load(); }, [this] { return millis.load(); });
        HttpRequest start;
        start.method = "POST";
        start.path = "/ads/v1/video/start";
        start.body = "{}";
        start.headers["x-session-ticket"] = p.ticket;
        auto session = json::parse(elsewhere.handle(start).body).value("sessionId", "");
        millis += 7000;
        HttpRequest complete = start;
        complete.path = "/ads/v1/video/complete";
        complete.body = json{{"sessionId", session}}.dump();
        foreignKey = json::parse(elsewhere.handle(complete).body).value("receipt", "");
        // An empty receipt would repeat the last case below without testing the key.
        ASSERT_FALSE(foreignKey.empty());
    }
    struct Case {
        const char* what;
        const Login* by;
        std::string receipt;
    };
    // The third receipt is unaltered and correctly signed, but claimed by someone else: a receipt
    // is bound to the player who watched.
    const Case cases[] = {
        {"altered signature", &p, flipped},
        {"another player's name put in", &other, renamed},
        {"another player's receipt", &other, receipt},
        {"signed with another key", &p, foreignKey},
        {"not a receipt", &p, "vr1.zz.x.1.y"},
        {"empty", &p, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reply refused = claim(*c.by, c.receipt);
        EXPECT_EQ(refused.status, 403);
        // One error name for all of them, so the reply does not tell which check failed.
        EXPECT_EQ(errorName(refused), "InvalidReceipt");
    }
    EXPECT_EQ(storedCoins(p), "1000");
    EXPECT_EQ(storedCoins(other), "1000");

    // 3601 seconds, one more than an hour. The receipt is genuine and unclaimed, so age is the
    // only reason left to refuse it.
    now += 3601;
    Reply late = claim(p, receipt);
    EXPECT_EQ(errorName(late), "ReceiptExpired");
    EXPECT_EQ(storedCoins(p), "1000");
}

TEST_F(AdSandboxTest, TenVideosADayAreCreditedAndTheNextDayStartsAgain) {
    // 86400 times 20000 is a midnight in UTC, and 3600 more makes it one o'clock. `now` stands
    // still while videos are watched, so the first eleven fall on one day.
    now = 86400LL * 20000 + 3600;  // early in a UTC day
    const Login p = player("daily", 0);
    for (int i = 1; i <= 10; ++i) {
        Reply credited = claim(p, watchedReceipt(p));
        ASSERT_EQ(credited.status, 200) << i;
        EXPECT_EQ(credited.body["videosToday"], i);
    }
    // Ten credits of 250 coins.
    EXPECT_EQ(storedCoins(p), "2500");
    // The limit applies to the claim and not to watching: the eleventh video still gives a
    // receipt, and the claim is answered with 429.
    const std::string eleventh = watchedReceipt(p);
    Reply capped = claim(p, eleventh);
    EXPECT_EQ(capped.status, 429);
    EXPECT_EQ(errorName(capped), "DailyVideoLimit");
    EXPECT_EQ(storedCoins(p), "2500");

    now += 86400;
    // Needs a newly watched video, because after a day the eleventh receipt is past its hour.
    Reply nextDay = claim(p, watchedReceipt(p));
    ASSERT_EQ(nextDay.status, 200);
    // The count starts again at 1, while the coins go on from 2500 to 2750.
    EXPECT_EQ(nextDay.body["videosToday"], 1);
    EXPECT_EQ(storedCoins(p), "2750");
}

TEST_F(AdSandboxTest, TheDailyLimitIsASetting) {
    AdSandboxConfig config;
    config.videoRewardsPerDay = 1;
    openSandbox(config);
    const Login p = player("one-a-day", 0);
    EXPECT_EQ(claim(p, watchedReceipt(p)).status, 200);
    // The second video of the day already meets the limit of 1.
    EXPECT_EQ(errorName(claim(p, watchedReceipt(p))), "DailyVideoLimit");
}

// A hostile stored balance never wraps: the credit stays within the game's 32-bit coins.
TEST_F(AdSandboxTest, ACreditOnAHostileBalanceStaysWithinTheGamesCoins) {
    struct Case {
        std::string stored;
        long long credited;
    };
    // 2147483500 plus 250 would be 2147483750, which is 103 over the top, so it is cut to
    // 2147483647. Negative balances and text that is no number count as 0, and the credit gives
    // 250.
    const Case cases[] = {
        {"9223372036854775807", 2147483647},   // the largest 64-bit value
        {"99999999999999999999", 2147483647},  // beyond 64 bits
        {"2147483500", 2147483647},            // near the top: capped, not wrapped
        {"-9223372036854775808", 250},        {"-40", 250}, {"lots", 250},
    };
    int device = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A new guest for each case, so no balance or claim carries over.
        const Login p = guest("hostile-" + std::to_string(device++));
        // Written straight to the store, because setCoins takes an int and could not hold most of
        // these values.
        ASSERT_EQ(store->writeUserData(p.playerId, {{"Coins", c.stored}}, "Public", now, 300),
                  UserDataWrite::Done);
        Reply credited = claim(p, watchedReceipt(p));
        ASSERT_EQ(credited.status, 200) << credited.body.dump();
        EXPECT_EQ(credited.body["coins"].get<long long>(), c.credited);
        EXPECT_EQ(storedCoins(p), std::to_string(c.credited));
    }
}

// The coins and the ledger of claimed videos are written in one transaction, and the server's keys
// do not count against the player's own: a record the player filled still takes the credit whole.
TEST_F(AdSandboxTest, AClaimOnAFullRecordCreditsTheCoinsAndTheLedgerTogether) {
    const Login p = guest("full-record");
    std::map<std::string, std::string> keys;
    // Many keys of the player's own, none of them one that the server writes.
    for (int i = 0; i < 299; ++i) {
        keys["k" + std::to_string(i)] = "v";
    }
    ASSERT_EQ(store->writeUserData(p.playerId, keys, "Public", now, 300), UserDataWrite::Done);
    const std::string receipt = watchedReceipt(p);
    Reply credited = claim(p, receipt);
    ASSERT_EQ(credited.status, 200) << credited.body.dump();
    // Both keys are read in one call from the store itself: finding just one of them would mean
    // that half the claim was written.
    const auto stored = store->readUserData(p.playerId, {"Coins", "VideoRewards"});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at("Coins").value, "5250");
    EXPECT_FALSE(stored->at("VideoRewards").value.empty());
    // The ledger entry has to be usable as well as present: the same receipt is refused.
    EXPECT_EQ(errorName(claim(p, receipt)), "ReceiptAlreadyUsed");
    // The store's own audit of the coins has nothing to report after the claim.
    EXPECT_TRUE(store->auditCoins().empty());
}

// However many videos a day the operator allows, a receipt stays spent for as long as it is
// valid; the ledger forgets receipts only once they expired.
TEST_F(AdSandboxTest, AReceiptStaysSpentWhileValidWhateverTheDailyLimit) {
    now = 86400LL * 20000 + 3600;
    AdSandboxConfig config;
    // Far above the 120 claims below, so the daily limit does not stop them.
    config.videoRewardsPerDay = 1000;
    openSandbox(config);
    const Login p = player("binge", 0);
    std::vector<std::string> receipts;
    for (int i = 0; i < 120; ++i) {
        receipts.push_back(watchedReceipt(p));
        ASSERT_EQ(claim(p, receipts.back()).status, 200) << i;
    }
    // Replays start with the oldest receipt, the first one a ledger of limited length would have
    // dropped.
    for (std::size_t i = 0; i < receipts.size(); ++i) {
        SCOPED_TRACE("replay " + std::to_string(i));
        Reply again = claim(p, receipts[i]);
        EXPECT_EQ(again.status, 409);
        EXPECT_EQ(errorName(again), "ReceiptAlreadyUsed");
    }
    // 120 times 250 is 30000: the replays added nothing.
    EXPECT_EQ(storedCoins(p), std::to_string(120 * 250));

    now += 3601;  // every receipt above has expired: the ledger holds only the new one
    ASSERT_EQ(claim(p, watchedReceipt(p)).status, 200);
    const auto ledger = store->readUserData(p.playerId, {"VideoRewards"});
    ASSERT_TRUE(ledger && ledger->count("VideoRewards"));
    const std::string& text = ledger->at("VideoRewards").value;
    // Ledger entries are separated by commas, so no comma means one entry: the claim just made
    // dropped the 120 expired ones as it wrote its own.
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 0) << text;
    // The ledger no longer knows this receipt, but its age refuses it. That is why entries may be
    // dropped once they expire and not before.
    EXPECT_EQ(errorName(claim(p, receipts.front())), "ReceiptExpired");
}

TEST_F(AdSandboxTest, HouseAdPicturesArePngsOfOurOwn) {
    Reply filled = ad("interstitial", json{{"network", "network1"}});
    const std::string picture = filled.body["ad"].value("picture", "");
    // Position 0 makes this a prefix test: the picture must be a path on this server.
    ASSERT_EQ(picture.rfind("/ads/v1/creative/", 0), 0U);
    HttpRequest get;
    get.method = "GET";
    get.path = picture;
    HttpResponse png = ads->handle(get);
    EXPECT_EQ(png.status, 200);
    EXPECT_EQ(png.contentType, "image/png");
    // A PNG file starts with one byte that is not text, followed by these three letters.
    EXPECT_EQ(png.body.substr(1, 3), "PNG");
    // The dots are not followed out of the creative folder; the name matches no picture and gives
    // 404.
    get.path = "/ads/v1/creative/../../etc/passwd";
    EXPECT_EQ(ads->handle(get).status, 404);
}

}  // namespace
}  // namespace ludo::server::testing
