// The Store interface as the backend relies on it, run against both stores: SQLite in a
// temporary directory, and PostgreSQL on a server the test starts itself.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "TempPostgres.h"
#include "TestFolder.h"
#include "server/core/StoreLocation.h"
#include "server/store/Migrations.h"
#include "server/store/StoreFactory.h"

namespace ludo::server {
namespace {

using test::TempPostgres;

enum class Kind { Sqlite, Postgres };

std::string nameOf(const testing::TestParamInfo<Kind>& info) {
    return info.param == Kind::Sqlite ? "Sqlite" : "Postgres";
}

IdGenerator counterIds() {
    auto next = std::make_shared<std::atomic<int>>(0);
    return [next] {
        char id[17];
        std::snprintf(id, sizeof id, "%016X", ++*next);
        return std::string(id);
    };
}

class StoreContract : public testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("ludo-store-" + std::to_string(::getpid()) + "-" + ::ludo::test::testFolderName());
        std::filesystem::remove_all(dir_);
        if (GetParam() == Kind::Postgres) {
            TempPostgres* server = TempPostgres::shared();
            if (server == nullptr) {
                GTEST_SKIP() << TempPostgres::why();
            }
            location_ = server->freshDatabaseUrl();
        }
        store_ = open();
    }
    void TearDown() override {
        store_.reset();
        std::filesystem::remove_all(dir_);
    }

    std::unique_ptr<DurableStore> open() {
        return openStore(StoreChoice{location_, dir_, [this](const CommitReport& report) {
                                         std::lock_guard lock(reportsMutex_);
                                         reports_.push_back(report);
                                     }});
    }
    std::string newPlayer(const std::string& key) {
        return store_->loginOrCreate(LoginKind::CustomId, key, true, ids_, 100).playerId;
    }

    std::filesystem::path dir_;
    std::string location_;  // empty: SQLite
    IdGenerator ids_ = counterIds();
    std::mutex reportsMutex_;
    std::vector<CommitReport> reports_;
    std::unique_ptr<DurableStore> store_;
};

TEST_P(StoreContract, AccountsAreMadeOnceAndFoundByTheirLoginKeys) {
    Store& s = *store_;
    EXPECT_TRUE(
        s.loginOrCreate(LoginKind::CustomId, "device-1", false, ids_, 100).playerId.empty());
    const LoginOutcome made = s.loginOrCreate(LoginKind::CustomId, "device-1", true, ids_, 100);
    ASSERT_FALSE(made.playerId.empty());
    EXPECT_TRUE(made.created);
    const LoginOutcome again = s.loginOrCreate(LoginKind::CustomId, "device-1", true, ids_, 100);
    EXPECT_EQ(again.playerId, made.playerId);
    EXPECT_FALSE(again.created);
    EXPECT_TRUE(s.accountExists(made.playerId));
    EXPECT_FALSE(s.accountExists("0000000000000BAD"));

    // The same key under another kind is another login.
    EXPECT_FALSE(s.findLogin(LoginKind::Email, "device-1"));
    const auto mailed =
        s.createAccountWithLogin(LoginKind::Email, "ana@example.org", "hash-1", ids_, 100);
    ASSERT_TRUE(mailed);
    EXPECT_NE(*mailed, made.playerId);
    EXPECT_FALSE(
        s.createAccountWithLogin(LoginKind::Email, "ana@example.org", "hash-2", ids_, 100));
    EXPECT_EQ(s.findLogin(LoginKind::Email, "ana@example.org")->secret, "hash-1");
    s.setLoginSecret(LoginKind::Email, "ana@example.org", "hash-3");
    EXPECT_EQ(s.findLogin(LoginKind::Email, "ana@example.org")->secret, "hash-3");
    EXPECT_EQ(s.findLogin(LoginKind::CustomId, "device-1")->secret, "");
    EXPECT_EQ(s.loginKeyOf(*mailed, LoginKind::Email), "ana@example.org");
    EXPECT_FALSE(s.loginKeyOf(*mailed, LoginKind::Social));

    EXPECT_FALSE(s.displayName(made.playerId));
    EXPECT_TRUE(s.setDisplayName(made.playerId, "Ana 🎲"));
    EXPECT_EQ(s.displayName(made.playerId), "Ana 🎲");
    EXPECT_FALSE(s.setDisplayName("0000000000000BAD", "Nobody"));
}

TEST_P(StoreContract, LinkingALoginKeyFollowsItsRules) {
    Store& s = *store_;
    const std::string ana = newPlayer("ana");
    const std::string ben = newPlayer("ben");
    struct Case {
        const char* what;
        const char* key;
        std::string player;
        bool force;
        LinkResult expected;
        std::string ownerAfter;
    };
    const Case cases[] = {
        {"a new key links", "fb-1", ana, false, LinkResult::Linked, ana},
        {"linking it again changes nothing", "fb-1", ana, false, LinkResult::Linked, ana},
        {"another player's key is refused", "fb-1", ben, false, LinkResult::LinkedElsewhere, ana},
        {"forced, the key moves", "fb-1", ben, true, LinkResult::Linked, ben},
        {"an unknown player is refused", "fb-2", "0000000000000BAD", true, LinkResult::NoSuchPlayer,
         ""},
        {"a second key of the kind replaces the first", "fb-3", ben, false, LinkResult::Linked,
         ben},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(s.linkLogin(LoginKind::Social, c.key, c.player, c.force), c.expected);
        const auto link = s.findLogin(LoginKind::Social, c.key);
        EXPECT_EQ(link ? link->playerId : "", c.ownerAfter);
    }
    EXPECT_FALSE(s.findLogin(LoginKind::Social, "fb-1")) << "ben's old key went with the new one";
    EXPECT_EQ(s.loginKeyOf(ben, LoginKind::Social), "fb-3");
    EXPECT_FALSE(s.loginKeyOf(ana, LoginKind::Social));
}

TEST_P(StoreContract, ConcurrentFirstLoginsWithOneKeyMakeOneAccount) {
    constexpr int kThreads = 8;
    std::vector<LoginOutcome> outcomes(kThreads);
    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            try {
                outcomes[static_cast<std::size_t>(i)] = store_->loginOrCreateWithSession(
                    LoginKind::CustomId, "shared-device", true, ids_, 100,
                    "ticket-" + std::to_string(i), SessionInfo{"", "5E1A7", 1000});
            } catch (const std::exception& error) {
                errors[static_cast<std::size_t>(i)] = error.what();
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    for (const auto& error : errors) {
        ASSERT_EQ(error, "") << "a concurrent login failed instead of finding the account";
    }
    int created = 0;
    for (int i = 0; i < kThreads; ++i) {
        const auto& outcome = outcomes[static_cast<std::size_t>(i)];
        EXPECT_EQ(outcome.playerId, outcomes[0].playerId);
        created += outcome.created ? 1 : 0;
        const auto session = store_->findSession("ticket-" + std::to_string(i), 500);
        ASSERT_TRUE(session) << "every login's session was opened";
        EXPECT_EQ(session->playerId, outcomes[0].playerId);
    }
    EXPECT_EQ(created, 1);
}

TEST_P(StoreContract, PlayerDataIsWrittenWhollyAndReadBackExactly) {
    Store& s = *store_;
    const std::string ana = newPlayer("ana");
    const std::string odd =
        std::string("it's \"quoted\"; DROP TABLE user_data; -- \\ 🎲 ünï ") + '\0' + " after a NUL";
    ASSERT_EQ(s.writeUserData(ana, {{"Coins", "1500"}, {"Name", odd}}, "Public", 200, 4),
              UserDataWrite::Done);
    ASSERT_EQ(s.writeUserData(ana, {{"Secret", "x"}}, "Private", 300, 4), UserDataWrite::Done);

    const auto all = s.readUserData(ana, {});
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 3u);
    EXPECT_EQ(all->at("Name").value, odd);
    EXPECT_EQ(all->at("Coins").updatedAt, 200);
    EXPECT_EQ(all->at("Secret").visibility, "Private");
    const auto some = s.readUserData(ana, {"Coins", "Missing"});
    ASSERT_TRUE(some);
    EXPECT_EQ(some->size(), 1u);

    // Two new keys would make five: nothing of the write is kept.
    EXPECT_EQ(s.writeUserData(ana, {{"Coins", "9"}, {"A", "1"}, {"B", "2"}}, "Public", 400, 4),
              UserDataWrite::TooManyKeys);
    EXPECT_EQ(s.readUserData(ana, {"Coins"})->at("Coins").value, "1500");
    EXPECT_EQ(s.writeUserData(ana, {{"Coins", "9"}, {"A", "1"}}, "Public", 400, 4),
              UserDataWrite::Done);
    EXPECT_EQ(s.readUserData(ana, {"Coins"})->at("Coins").value, "9");

    EXPECT_EQ(s.writeUserData("0000000000000BAD", {{"Coins", "1"}}, "Public", 1, 4),
              UserDataWrite::NoSuchPlayer);
    EXPECT_FALSE(s.readUserData("0000000000000BAD", {}));
}

TEST_P(StoreContract, FriendsKeepTheOrderTheyWereAddedIn) {
    Store& s = *store_;
    const std::string ana = newPlayer("ana");
    const std::string ben = newPlayer("ben");
    const std::string cy = newPlayer("cy");
    const std::string dee = newPlayer("dee");
    s.setDisplayName(ben, "Ben");
    for (const auto& friendId : {dee, ben, cy}) {
        EXPECT_EQ(s.addFriend(ana, friendId, 500), FriendChange::Done);
    }
    EXPECT_EQ(s.addFriend(ana, ben, 600), FriendChange::Unchanged);
    EXPECT_EQ(s.addFriend(ana, "0000000000000BAD", 600), FriendChange::NoSuchPlayer);
    auto list = s.friends(ana);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].playerId, dee);
    EXPECT_EQ(list[1].playerId, ben);
    EXPECT_EQ(list[1].displayName, "Ben");
    EXPECT_EQ(list[1].addedAt, 500);
    EXPECT_EQ(list[2].playerId, cy);
    EXPECT_TRUE(s.friends(ben).empty()) << "friendship is one way";

    EXPECT_EQ(s.removeFriend(ana, ben), FriendChange::Done);
    EXPECT_EQ(s.removeFriend(ana, ben), FriendChange::Unchanged);
    EXPECT_EQ(s.addFriend(ana, ben, 700), FriendChange::Done);
    list = s.friends(ana);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].playerId, ben) << "re-added friends go last";

    s.linkLogin(LoginKind::Social, "fb-ben", ben, false);
    const auto found = s.accountsByLoginKeys(LoginKind::Social, {"fb-none", "fb-ben"});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first, "fb-ben");
    EXPECT_EQ(found[0].second.playerId, ben);
    EXPECT_EQ(found[0].second.displayName, "Ben");
}

TEST_P(StoreContract, SessionsAndRecoveryCodesExpire) {
    Store& s = *store_;
    const std::string ana = newPlayer("ana");
    s.putSession("live", SessionInfo{ana, "5E1A7", 1000});
    s.putSession("old", SessionInfo{ana, "5E1A7", 900});
    const auto live = s.findSession("live", 950);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->playerId, ana);
    EXPECT_EQ(live->titleId, "5E1A7");
    EXPECT_EQ(live->expiresAt, 1000);
    EXPECT_FALSE(s.findSession("old", 950));
    EXPECT_FALSE(s.findSession("nonesuch", 0));
    EXPECT_EQ(s.purgeExpiredSessions(950), 1u);
    EXPECT_TRUE(s.findSession("live", 950));

    const LoginOutcome withSession = s.loginOrCreateWithSession(
        LoginKind::CustomId, "ana", true, ids_, 100, "second", SessionInfo{"", "5E1A7", 2000});
    EXPECT_EQ(withSession.playerId, ana);
    EXPECT_EQ(s.findSession("second", 1500)->playerId, ana);

    s.putRecoveryCode(ana, "code-1", 1000);
    s.putRecoveryCode(ana, "code-2", 1000);  // one live code per player
    EXPECT_FALSE(s.consumeRecoveryCode(ana, "code-1", 500));
    EXPECT_FALSE(s.consumeRecoveryCode(ana, "code-2", 1000)) << "expired";
    s.putRecoveryCode(ana, "code-3", 2000);
    EXPECT_TRUE(s.consumeRecoveryCode(ana, "code-3", 1500));
    EXPECT_FALSE(s.consumeRecoveryCode(ana, "code-3", 1500)) << "a code works once";
}

TEST_P(StoreContract, TheSocialSandboxKeepsUsersFriendsTokensAndRequests) {
    auto& s = static_cast<SocialStore&>(*store_);
    EXPECT_TRUE(s.createSocialUser("u1", "zoe", "h1", 10));
    EXPECT_FALSE(s.createSocialUser("u1", "other", "h2", 10));
    EXPECT_TRUE(s.createSocialUser("u2", "Bob", "h2", 10));
    EXPECT_TRUE(s.createSocialUser("u3", "alice", "h3", 10));
    EXPECT_EQ(s.socialUser("u1")->name, "zoe");
    EXPECT_EQ(s.socialUserSecret("u2"), "h2");
    EXPECT_FALSE(s.socialUser("u9"));

    EXPECT_TRUE(s.addSocialFriendship("u1", "u2"));
    EXPECT_TRUE(s.addSocialFriendship("u1", "u3"));
    EXPECT_TRUE(s.addSocialFriendship("u1", "u2")) << "again: still friends";
    EXPECT_FALSE(s.addSocialFriendship("u1", "u9"));
    const auto friends = s.socialFriends("u1", 10);
    ASSERT_EQ(friends.size(), 2u);
    EXPECT_EQ(friends[0].name, "Bob") << "names sort byte by byte: upper case first";
    EXPECT_EQ(friends[1].name, "alice");
    EXPECT_EQ(s.socialFriends("u1", 1).size(), 1u);
    EXPECT_EQ(s.socialFriends("u2", 10).size(), 1u) << "both directions";

    s.putSocialToken("tok", SocialTokenInfo{"u1", {"public_profile", "user_friends"}, 100});
    const auto token = s.findSocialToken("tok", 50);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->permissions, (std::vector<std::string>{"public_profile", "user_friends"}));
    EXPECT_FALSE(s.findSocialToken("tok", 100));

    s.recordGameRequest("r1", "u1", {"u2", "u3"}, "join me", 20);
    s.recordGameRequest("r2", "u1", {"u2"}, "again", 21);
    s.recordPost("p1", "u1", "https://example.org", "Won", "I won", 22);
    EXPECT_EQ(s.gameRequestCount("u1"), 2u);
    EXPECT_EQ(s.gameRequestCount("u2"), 0u);
}

TEST_P(StoreContract, ReopeningKeepsEverythingAndAppliesNoMigrationTwice) {
    const std::string ana = newPlayer("ana");
    store_->writeUserData(ana, {{"Coins", "7"}}, "Public", 1, 10);
    const int newest = storeMigrations().back().number;
    EXPECT_EQ(store_->schemaVersion(), newest);
    EXPECT_EQ(postgresMigrations().back().number, newest) << "both stores carry every change";
    store_.reset();
    store_ = open();
    EXPECT_EQ(store_->schemaVersion(), newest);
    EXPECT_EQ(store_->readUserData(ana, {"Coins"})->at("Coins").value, "7");
    EXPECT_EQ(newPlayer("ana"), ana);
}

TEST_P(StoreContract, AnOlderServerRefusesADatabaseANewerOneMigrated) {
    newPlayer("ana");
    store_.reset();
    const int newer = storeMigrations().back().number + 1;
    if (GetParam() == Kind::Sqlite) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir_ / "ludo.sqlite").c_str(), &db), SQLITE_OK);
        const std::string bump = "PRAGMA user_version = " + std::to_string(newer);
        EXPECT_EQ(sqlite3_exec(db, bump.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    } else {
        TempPostgres::shared()->execSql(
            location_, "UPDATE ludo_schema SET version = " + std::to_string(newer));
    }
    try {
        store_ = open();
        ADD_FAILURE() << "an older server opened a newer schema";
    } catch (const StoreError& error) {
        EXPECT_NE(std::string(error.what()).find("newer"), std::string::npos) << error.what();
    }
}

// A database from before the coin ledger: every balance is kept (within what the game holds) and
// becomes its account's opening row, so the audit finds nothing to report.
TEST_P(StoreContract, BalancesFromBeforeTheLedgerAreKeptAsOpeningRows) {
    struct Case {
        const char* stored;
        std::int64_t kept;
    };
    const Case cases[] = {
        {"5000", 5000}, {"0", 0},   {"2147483647", 2147483647}, {"99999999999", 2147483647},
        {"-40", 0},     {"lots", 0}};
    std::vector<std::string> players;
    for (const Case& c : cases) {
        players.push_back(newPlayer(std::string("old-") + c.stored));
        ASSERT_EQ(store_->writeUserData(players.back(), {{"Coins", c.stored}}, "Public", 50, 10),
                  UserDataWrite::Done);
    }
    const std::string without = newPlayer("no-coins");
    store_.reset();
    // Back to the schema just before the ledger (the match log, 5, stays).
    const std::string back = "DROP TABLE coin_ledger; ";
    if (GetParam() == Kind::Sqlite) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir_ / "ludo.sqlite").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(
            sqlite3_exec(db, (back + "PRAGMA user_version = 5").c_str(), nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    } else {
        TempPostgres::shared()->execSql(location_, back + "UPDATE ludo_schema SET version = 5");
    }
    store_ = open();
    EXPECT_EQ(store_->schemaVersion(), storeMigrations().back().number);
    for (std::size_t i = 0; i < players.size(); ++i) {
        SCOPED_TRACE(cases[i].stored);
        EXPECT_EQ(store_->readUserData(players[i], {"Coins"})->at("Coins").value,
                  std::to_string(cases[i].kept));
        const auto rows = store_->ledger(players[i]);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].reason, "opening");
        EXPECT_EQ(rows[0].change, cases[i].kept);
    }
    EXPECT_TRUE(store_->ledger(without).empty());
    EXPECT_TRUE(store_->auditCoins().empty());
}

// One player's operations from many threads take turns: none is lost, none is booked twice, and
// a debit the balance cannot cover is refused rather than taking it below zero.
TEST_P(StoreContract, ConcurrentWalletOperationsAddUpAndNeverGoBelowZero) {
    const std::string ana = newPlayer("wallet-ana");
    std::atomic<std::int64_t> booked{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                WalletRequest request;
                request.playerId = ana;
                // Every id twice: the second is a retry and books nothing.
                request.requestId = "t" + std::to_string(t) + "-" + std::to_string(i / 2);
                request.reason = "test";
                request.now = 100;
                const std::int64_t change = (i / 2) % 3 == 0 ? 300 : -200;
                request.decide = [change](const WalletView&) {
                    WalletDecision decision;
                    decision.change = change;
                    return decision;
                };
                const WalletOutcome outcome = store_->applyWallet(request);
                if (outcome.status == WalletStatus::Done) {
                    booked += outcome.change;
                } else if (outcome.status == WalletStatus::NotEnoughCoins) {
                    ++refused;
                } else {
                    EXPECT_EQ(outcome.status, WalletStatus::Replayed);
                }
                EXPECT_GE(outcome.balance, 0);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_GT(refused.load(), 0);
    EXPECT_EQ(storedCoins(store_->readUserData(ana, {"Coins"})->at("Coins").value), booked.load());
    EXPECT_TRUE(store_->auditCoins().empty());
}

TEST_P(StoreContract, EveryWriteIsReportedAsACommit) {
    {
        std::lock_guard lock(reportsMutex_);
        reports_.clear();
    }
    const std::string ana = newPlayer("ana");
    store_->setDisplayName(ana, "Ana");
    std::lock_guard lock(reportsMutex_);
    std::size_t writes = 0;
    for (const auto& report : reports_) {
        EXPECT_TRUE(report.committed);
        writes += report.writes;
    }
    EXPECT_EQ(writes, 2u);
}

INSTANTIATE_TEST_SUITE_P(BothStores, StoreContract, testing::Values(Kind::Sqlite, Kind::Postgres),
                         nameOf);

// ---------------------------------------------------------------- PostgreSQL only

class PostgresStoreTest : public testing::Test {
protected:
    void SetUp() override {
        server_ = TempPostgres::shared();
        if (server_ == nullptr) {
            GTEST_SKIP() << TempPostgres::why();
        }
        url_ = server_->freshDatabaseUrl();
    }
    void TearDown() override {
        if (server_ != nullptr) {
            server_->start();
        }
    }
    std::unique_ptr<DurableStore> open() { return openStore(StoreChoice{url_, "unused", {}}); }

    TempPostgres* server_ = nullptr;
    std::string url_;
    IdGenerator ids_ = counterIds();
};

TEST_F(PostgresStoreTest, AcknowledgedWritesSurviveADatabaseCrash) {
    std::vector<std::string> players;
    {
        auto store = open();
        for (int i = 0; i < 50; ++i) {
            players.push_back(
                store->loginOrCreate(LoginKind::CustomId, "p" + std::to_string(i), true, ids_, 1)
                    .playerId);
            store->writeUserData(players.back(), {{"Coins", std::to_string(i)}}, "Public", 1, 10);
        }
        server_->crash();  // no shutdown checkpoint: what survives is what the log flushed
    }
    server_->start();
    auto reopened = open();
    for (int i = 0; i < 50; ++i) {
        const auto data = reopened->readUserData(players[static_cast<std::size_t>(i)], {"Coins"});
        ASSERT_TRUE(data) << "player " << i;
        EXPECT_EQ(data->at("Coins").value, std::to_string(i));
    }
}

TEST_F(PostgresStoreTest, ALostDatabaseIsAStoreErrorAndTheStoreReconnectsWhenItIsBack) {
    auto store = open();
    const std::string ana =
        store->loginOrCreate(LoginKind::CustomId, "ana", true, ids_, 1).playerId;
    server_->stop();
    EXPECT_THROW(store->accountExists(ana), StoreError);
    EXPECT_THROW(store->setDisplayName(ana, "Ana"), StoreError);
    server_->start();
    // Every pooled connection broke with the server; each reconnects when next taken.
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(store->accountExists(ana));
    }
    EXPECT_TRUE(store->setDisplayName(ana, "Ana"));
    EXPECT_EQ(store->displayName(ana), "Ana");
}

TEST_F(PostgresStoreTest, NodesStartingTogetherMigrateOnce) {
    std::vector<std::unique_ptr<DurableStore>> nodes(4);
    std::vector<std::thread> starting;
    for (auto& node : nodes) {
        starting.emplace_back([&] { node = open(); });
    }
    for (auto& t : starting) {
        t.join();
    }
    for (auto& node : nodes) {
        ASSERT_TRUE(node);
        EXPECT_EQ(node->schemaVersion(), postgresMigrations().back().number);
    }
    const std::string ana =
        nodes[0]->loginOrCreate(LoginKind::CustomId, "ana", true, ids_, 1).playerId;
    EXPECT_TRUE(nodes[3]->accountExists(ana)) << "every node sees one database";
    nodes.clear();
}

TEST(StoreLocation, OnlyKnownFormsWithoutAPasswordAreAccepted) {
    struct Case {
        const char* location;
        bool accepted;
    };
    const Case cases[] = {
        {"", true},
        {"sqlite", true},
        {"postgresql://db.example.org:5433/ludo", true},
        {"postgres://ludo@db.example.org/ludo?sslmode=require", true},
        {"postgresql:///ludo?host=/run/postgresql", true},
        {"postgresql://ludo:hunter2@db.example.org/ludo", false},
        {"postgresql://db.example.org/ludo?password=hunter2", false},
        {"postgresql://db.example.org/ludo host=evil", false},
        {"mysql://db.example.org/ludo", false},
        {"/var/lib/ludo-zarnico/ludo.sqlite", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        if (c.accepted) {
            EXPECT_NO_THROW(checkStoreLocation(c.location));
        } else {
            EXPECT_THROW(checkStoreLocation(c.location), std::invalid_argument);
        }
    }
    EXPECT_EQ(redactedDatabaseUrl("postgresql://ludo:hunter2@db/ludo"),
              "postgresql://ludo:***@db/ludo");
    EXPECT_EQ(redactedDatabaseUrl("postgresql://db/ludo?password=hunter2&sslmode=require"),
              "postgresql://db/ludo?password=***&sslmode=require");
}

}  // namespace
}  // namespace ludo::server
