/*
 * Builds the services directly on a store and calls their handlers as plain functions, so tests
 * need no listener or socket. SetUp picks a store location, then openServices creates the store
 * first and hands it to the services above it. They all read time from one atomic the test can
 * change and log into one captured list. Helpers wrap the common steps: sending a request, signing
 * in a guest or a sandbox account, setting and reading a balance. TearDown releases the services
 * before the store they refer to.
 */
#pragma once
// The backend, social sandbox and mail outbox over a real store: a SQLite file in a temporary
// directory, or a fresh PostgreSQL database on the PostgreSQL run (support/TestStore.h); with a
// clock the test moves and cheap password hashing.

#include <gtest/gtest.h>
#include <sodium.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/backend/BackendService.h"
#include "server/mail/Mailer.h"
#include "server/shop/ShopService.h"
#include "server/social/SocialSandbox.h"
#include "server/store/Migrations.h"
#include "server/store/PostgresStore.h"
#include "server/store/SqliteStore.h"
#include "support/TestStore.h"

namespace ludo::server::testing {

using nlohmann::json;

// A stand-in for the token code: HMAC-SHA256 over player, app and expiry.
struct TestTokens {
    std::string secret = std::string(32, 'k');

    // The token is the three claims joined by bars, then the MAC in hex: player P1, app A and
    // expiry 100 give "P1|A|100|" followed by 64 hex digits.
    std::string mint(const std::string& playerId, const std::string& appId,
                     std::int64_t expiresAt) const {
        std::string claims = playerId + "|" + appId + "|" + std::to_string(expiresAt);
        unsigned char mac[crypto_auth_hmacsha256_BYTES];
        crypto_auth_hmacsha256_state state;
        crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(secret.data()),
                                    secret.size());
        crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(claims.data()),
                                      claims.size());
        crypto_auth_hmacsha256_final(&state, mac);
        // Two digits for a byte plus the terminating zero that sodium_bin2hex writes: 65
        // characters for a 32-byte MAC.
        char hex[sizeof mac * 2 + 1];
        sodium_bin2hex(hex, sizeof hex, mac, sizeof mac);
        return claims + "|" + hex;
    }

    // Empty when good.
    std::string check(std::string_view token, std::string_view playerId, std::string_view appId,
                      std::int64_t now) const {
        // The MAC follows the last bar, so everything before that bar is the claims.
        auto last = token.rfind('|');
        if (last == std::string_view::npos) {
            return "malformed";
        }
        std::string claims(token.substr(0, last));
        auto first = claims.find('|');
        // When there is no first bar, npos + 1 wraps to 0 and this search also finds nothing; the
        // check below then catches both cases.
        auto second = claims.find('|', first + 1);
        if (first == std::string::npos || second == std::string::npos) {
            return "malformed";
        }
        std::int64_t expiresAt = std::stoll(claims.substr(second + 1));
        // Minting again from the parsed claims and comparing the whole token catches a change in
        // the claims or the MAC. This comes before the player and app checks, so their messages
        // are given only for tokens whose signature matched.
        if (mint(claims.substr(0, first), claims.substr(first + 1, second - first - 1),
                 expiresAt) != token) {
            return "bad signature";
        }
        if (claims.substr(0, first) != playerId) {
            return "wrong player";
        }
        if (claims.substr(first + 1, second - first - 1) != appId) {
            return "wrong app";
        }
        // The expiry second itself no longer counts as valid: a token expiring at 100 is good at
        // 99 and expired at 100.
        return expiresAt <= now ? "expired" : "";
    }
};

// Collects log lines in memory for tests to search. The sink holds a pointer to this object, so
// the object must outlive the services logging through it; the mutex lets them log from several
// threads.
struct CapturedLog {
    std::mutex mutex;
    std::vector<std::string> lines;
    LogSink sink() {
        return [this](EventLevel, std::string_view component, std::string_view message) {
            std::lock_guard lock(mutex);
            lines.push_back(std::string(component) + ": " + std::string(message));
        };
    }
    std::string all() {
        std::lock_guard lock(mutex);
        std::string out;
        for (const auto& line : lines) {
            out += line + "\n";
        }
        return out;
    }
};

// The process id and random hex keep test processes running at the same time out of each other's
// directories.
inline std::filesystem::path makeTempDir(const std::string& tag) {
    auto base = std::filesystem::temp_directory_path() /
                ("ludo-" + tag + "-" + std::to_string(::getpid()) + "-" + randomHex(6));
    std::filesystem::create_directories(base);
    return base;
}

struct Reply {
    int status = 0;
    json body;
};

class ServiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir("backend");
        const auto where = ::ludo::test::freshTestStoreLocation();
        if (!where.unavailable.empty()) {
            // Skipping leaves the service pointers null; TearDown copes, since resetting a null
            // unique_ptr does nothing.
            GTEST_SKIP() << where.unavailable;
        }
        storeLocation = where.location;
        openServices();
    }

    void TearDown() override {
        // Released in the reverse order of openServices: the backend points at the other services,
        // and they in turn refer to the store, which therefore goes last.
        backend.reset();
        shop.reset();
        social.reset();
        mailer.reset();
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Lets a derived fixture change the backend's settings. It runs after the cheap hashing values
    // are set, so an override may replace those too.
    virtual void adjust(BackendConfig&) {}

    bool onPostgresql() const { return !storeLocation.empty(); }

    // The fixture's store again, with what earlier stores wrote.
    std::unique_ptr<DurableStore> openFixtureStore() {
        if (onPostgresql()) {
            return std::make_unique<PostgresStore>(PostgresStoreOptions{storeLocation, 4});
        }
        // The file name is fixed within the test's directory, so a second store opens the same
        // data.
        return std::make_unique<SqliteStore>(
            SqliteStoreOptions{(dir / "ludo.sqlite").string(), 4, 512});
    }

    // Everything is built on the store, so it has to exist first; the backend comes last because
    // it takes pointers to the mailer, sandbox and shop. The clock lambdas read now when called,
    // so a changed time is seen without rebuilding.
    void openServices() {
        store = openFixtureStore();
        mailer = makeOutboxMailer(dir, log.sink());
        social = std::make_unique<SocialSandbox>(SocialSandboxConfig{}, *store, log.sink(),
                                                 [this] { return now.load(); });
        shop = std::make_unique<ShopService>(ShopConfig{}, *store, "fixture-receipt-key",
                                             log.sink(), [this] { return now.load(); });
        BackendConfig config;
        config.passwordOpsLimit = 1;
        config.passwordMemLimit = 8192;
        adjust(config);
        backend = std::make_unique<BackendService>(
            config, BackendDependencies{*store,
                                        *mailer,
                                        social.get(),
                                        [this](const std::string& p, const std::string& a,
                                               std::int64_t e) { return tokens.mint(p, a, e); },
                                        log.sink(),
                                        [this] { return now.load(); },
                                        {},
                                        shop.get(),
                                        store.get()});
    }

    // Hands a request straight to the backend. The raw body allows tests to send text that isn't
    // JSON; the overload below serializes for them.
    Reply call(const std::string& path, const std::string& rawBody, const std::string& ticket = "",
               const std::string& method = "POST", const std::string& address = "127.0.0.1") {
        HttpRequest request;
        request.method = method;
        request.path = path;
        request.body = rawBody;
        request.remoteAddress = address;
        if (!ticket.empty()) {
            request.headers["x-session-ticket"] = ticket;
        }
        HttpResponse response = backend->handle(request);
        // Without exceptions, a body that isn't JSON parses to a discarded value instead of
        // throwing, and the status can still be checked.
        Reply reply{response.status, json::parse(response.body, nullptr, false)};
        return reply;
    }
    Reply call(const std::string& path, const json& body, const std::string& ticket = "") {
        return call(path, body.dump(), ticket);
    }

    HttpResponse socialCall(const std::string& method, const std::string& path, const json& body,
                            const std::string& token = "",
                            std::map<std::string, std::string> query = {}) {
        HttpRequest request;
        request.method = method;
        request.path = path;
        // A null value stands for no body; dumping it would send the text "null".
        request.body = body.is_null() ? "" : body.dump();
        request.query = std::move(query);
        request.remoteAddress = "127.0.0.1";
        request.headers["host"] = "127.0.0.1:7777";
        if (!token.empty()) {
            request.headers["authorization"] = "Bearer " + token;
        }
        return social->handle(request);
    }

    struct Login {
        std::string playerId;
        std::string ticket;
        bool created = false;
    };
    // Signs in by custom id, creating the account if needed. Fields missing from the JSON reply
    // become empty strings or false, after the status check has recorded the failure.
    Login guest(const std::string& customId) {
        Reply reply =
            call("/api/v1/login/custom-id",
                 json{{"titleId", "5E1A7"}, {"customId", customId}, {"createAccount", true}});
        EXPECT_EQ(reply.status, 200) << reply.body.dump();
        return Login{reply.body.value("playerId", ""), reply.body.value("sessionTicket", ""),
                     reply.body.value("newlyCreated", false)};
    }

    // A sandbox account signed in with the given permissions: {userId, accessToken}.
    std::pair<std::string, std::string> socialAccount(const std::string& name,
                                                      std::vector<std::string> permissions = {
                                                          "public_profile", "email",
                                                          "user_friends"}) {
        // Creating the account yields an id and a secret, which the second call exchanges for an
        // access token. If either is missing from a reply, the get at the end throws.
        auto created =
            json::parse(socialCall("POST", "/social/v1/accounts", json{{"name", name}}).body);
        auto signedIn = json::parse(socialCall("POST", "/social/v1/oauth/token",
                                               json{{"userId", created["id"]},
                                                    {"secret", created["secret"]},
                                                    {"permissions", permissions}})
                                        .body);
        return {created["id"].get<std::string>(), signedIn["accessToken"].get<std::string>()};
    }

    // Sets a balance as the server would book it: a ledger row of the difference.
    void setCoins(const std::string& playerId, std::int64_t coins) {
        WalletRequest request;
        request.playerId = playerId;
        // The counter gives a new id per booking, fixture-1, fixture-2 and so on, so no two
        // bookings in a test share one.
        request.requestId = "fixture-" + std::to_string(++fixtureBookings);
        request.reason = "fixture";
        request.now = now.load();
        request.decide = [coins](const WalletView& view) {
            WalletDecision decision;
            // With 300 on the account and a target of 100 the change is -200, worked out from the
            // balance the store passes in.
            decision.change = coins - view.balance;
            return decision;
        };
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(store->applyWallet(request).status, WalletStatus::Done);
    }
    // Gives -1 for an unknown player or one without a Coins entry, which keeps those apart from a
    // balance of 0.
    std::int64_t coinsOf(const std::string& playerId) {
        const auto data = store->readUserData(playerId, {"Coins"});
        return data && data->count("Coins") != 0 ? storedCoins(data->at("Coins").value) : -1;
    }

    std::filesystem::path dir;
    std::string storeLocation;  // as --store takes it: "" for SQLite in dir
    // Atomic, because service threads may read the clock while the test moves it.
    std::atomic<std::int64_t> now{1'800'000'000};
    TestTokens tokens;
    CapturedLog log;
    std::unique_ptr<DurableStore> store;
    std::unique_ptr<Mailer> mailer;
    std::unique_ptr<SocialSandbox> social;
    std::unique_ptr<ShopService> shop;
    std::unique_ptr<BackendService> backend;
    int fixtureBookings = 0;
};

// Gives 0 when the reply has no error object; a body of {"error":{"code":1003}} gives 1003.
inline int errorCode(const Reply& reply) {
    return reply.body.contains("error") ? reply.body["error"].value("code", 0) : 0;
}

}  // namespace ludo::server::testing
