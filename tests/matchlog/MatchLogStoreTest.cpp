// The match log as both stores keep it: SQLite in a temporary directory, and PostgreSQL on a
// server the test starts itself.

#include <gtest/gtest.h>

#include <filesystem>

#include "TempPostgres.h"
#include "TestFolder.h"
#include "server/store/StoreFactory.h"

namespace ludo::server {
namespace {

using test::TempPostgres;

enum class Kind { Sqlite, Postgres };

// Fills every field the stores must carry, with values that are easily damaged on the way: a delay
// that needs more digits than a float holds, a name outside ASCII, and bots without an account.
// Only the id "m-proof" gets a seed and a commitment, so both the filled and the empty form are
// stored.
MatchRecord sampleMatch(const std::string& id, std::int64_t endedAt) {
    MatchRecord match;
    match.matchId = id;
    match.room = "ROOM-" + id;
    match.mode = "Quick";
    match.fee = 1000;
    match.startedAt = endedAt - 60000;
    match.endedAt = endedAt;
    match.firstSeat = 2;
    match.botDice = {6, 1, 3, 5};
    match.botDelays = {0.5, 1.25, 2.0000001};
    match.seedHex = id == "m-proof" ? "00ff" : "";
    match.commitmentHex = id == "m-proof" ? "abcdef" : "";
    match.seats = {{"1111", "acct-1", "Ana 🎲", false},
                   {"2222", "acct-2", "Ben", false},
                   {"_BOT2", "", "_BOT2", true},
                   {"_BOT3", "", "_BOT3", true}};
    // The contents cover text, a 32-bit integer and no content at all. One text has a zero byte
    // inside, so its length of 8 is given explicitly; built from the bare literal, the string
    // would end after "a". The last event marks seat 1 as leaving, in step with `leavers` below.
    match.events = {{0, 2, false, 50, std::string("6;2")},
                    {1500, 2, false, 51, std::string("0;2;6")},
                    {2250, 2, false, 172, std::int32_t{2}},
                    {3000, 1, false, 175, std::string("Good luck; friend;2222")},
                    {3100, 1, false, 175, std::string("a\0b;2222", 8)},
                    {4000, 0, false, 99, std::monostate{}},
                    {5000, 1, true, 0, std::monostate{}}};
    match.finishingOrder = {0, 2, 3};
    match.leavers = {1};
    match.finished = true;
    return match;
}

class MatchLogStore : public testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        // The process id and the test's folder name keep runs side by side out of each other's
        // files.
        dir_ = std::filesystem::temp_directory_path() /
               ("ludo-matchlog-" + std::to_string(::getpid()) + "-" + test::testFolderName());
        std::filesystem::remove_all(dir_);
        // SQLite leaves `location_` empty and uses the directory alone. Each PostgreSQL test gets
        // a fresh database, so that ids such as "m-plain" cannot clash with those of another test.
        if (GetParam() == Kind::Postgres) {
            TempPostgres* server = TempPostgres::shared();
            if (server == nullptr) {
                GTEST_SKIP() << TempPostgres::why();
            }
            location_ = server->freshDatabaseUrl();
        }
        store_ = openStore(StoreChoice{location_, dir_});
    }
    void TearDown() override {
        // The store is closed before its directory goes, since it may still hold files open there.
        // After a skipped set-up it is null, and the reset does nothing.
        store_.reset();
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
    std::string location_;
    std::unique_ptr<DurableStore> store_;
};

TEST_P(MatchLogStore, AKeptMatchReadsBackWholeAndIsKeptOnce) {
    for (const char* id : {"m-plain", "m-proof"}) {
        SCOPED_TRACE(id);
        const MatchRecord match = sampleMatch(id, 1'700'000'000'000);
        EXPECT_TRUE(store_->putMatch(match));
        EXPECT_EQ(store_->findMatch(id), match);
    }
    // Same id, other contents: the second put must report false and leave the first record
    // untouched, not overwrite or merge it.
    MatchRecord other = sampleMatch("m-plain", 5);
    other.room = "elsewhere";
    EXPECT_FALSE(store_->putMatch(other)) << "an id already kept";
    EXPECT_EQ(store_->findMatch("m-plain")->room, "ROOM-m-plain");
    EXPECT_FALSE(store_->findMatch("m-none"));

    // Empty lists must read back as empty lists, and a match without any seats or events must
    // still be found.
    MatchRecord bare;
    bare.matchId = "m-bare";
    bare.room = "r";
    bare.mode = "Classic";
    EXPECT_TRUE(store_->putMatch(bare)) << "no seats, events or lists";
    EXPECT_EQ(store_->findMatch("m-bare"), bare);
}

TEST_P(MatchLogStore, ThePurgeRemovesOnlyMatchesThatEndedBeforeItsTime) {
    for (auto [id, ended] : {std::pair{"old", 1000}, {"edge", 2000}, {"new", 3000}}) {
        ASSERT_TRUE(store_->putMatch(sampleMatch(id, ended)));
    }
    // With a limit of 2000 only the match that ended at 1000 goes. The one at 2000 stays, because
    // the comparison is strict, and the returned count is the number of matches removed.
    EXPECT_EQ(store_->purgeMatchesEndedBefore(2000), 1U);
    EXPECT_FALSE(store_->findMatch("old"));
    EXPECT_TRUE(store_->findMatch("edge")) << "ended at the limit itself: kept";
    EXPECT_EQ(store_->findMatch("new"), sampleMatch("new", 3000));
    EXPECT_EQ(store_->purgeMatchesEndedBefore(2000), 0U);
    // The purged match's seats and events went with it: the id may be kept anew.
    EXPECT_TRUE(store_->putMatch(sampleMatch("old", 5000)));
    EXPECT_EQ(store_->findMatch("old"), sampleMatch("old", 5000));
}

TEST_P(MatchLogStore, KeptMatchesOutliveAReopening) {
    ASSERT_TRUE(store_->putMatch(sampleMatch("m-kept", 42)));
    // The first store is closed before the second opens on the same place, so what is found
    // afterwards can only come from what was written durably.
    store_.reset();
    store_ = openStore(StoreChoice{location_, dir_});
    EXPECT_EQ(store_->findMatch("m-kept"), sampleMatch("m-kept", 42));
}

// GoogleTest builds test names from this, so the text may hold only letters, digits and
// underscores and must differ for each kind.
std::string kindName(const testing::TestParamInfo<Kind>& param) {
    return param.param == Kind::Sqlite ? "Sqlite" : "Postgres";
}

INSTANTIATE_TEST_SUITE_P(BothStores, MatchLogStore, testing::Values(Kind::Sqlite, Kind::Postgres),
                         kindName);

}  // namespace
}  // namespace ludo::server
