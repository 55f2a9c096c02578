// The writer the rooms hand their matches to: it names the seats, keeps the match, purges by
// age, and counts a store that fails without stopping; and the admin request that exports one.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <sstream>
#include <thread>

#include "TempPostgres.h"
#include "TestFolder.h"
#include "server/app/MatchExport.h"
#include "server/app/MatchLogInstaller.h"
#include "server/app/MatchLogWriter.h"
#include "server/matchlog/MatchFile.h"
#include "server/store/StoreFactory.h"

namespace ludo::server {
namespace {

constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
// A fixed present, so that the ages in the tests do not depend on the machine's clock.
constexpr std::int64_t kNow = 1'800'000'000'000;

// Gives "P1", "P2" and so on. The counter is shared, so a copy of the generator carries on the
// count instead of starting again at "P1".
IdGenerator counterIds() {
    auto next = std::make_shared<std::atomic<int>>(0);
    return [next] { return "P" + std::to_string(++*next); };
}

// A small finished match whose only meaningful time is its end, which is what the purge goes by.
// By default the seats' names equal their ids, as they do before a writer has looked the names up.
MatchRecord matchEndedAt(const std::string& id, std::int64_t endedAt,
                         std::vector<MatchSeat> seats = {{"a", "", "a", false},
                                                         {"_BOT1", "", "_BOT1", true}}) {
    MatchRecord match;
    match.matchId = id;
    match.room = "r-" + id;
    match.mode = "Classic";
    match.startedAt = endedAt - 1000;
    match.endedAt = endedAt;
    match.seats = std::move(seats);
    match.finishingOrder = {0, 1};
    match.finished = true;
    return match;
}

// Gives each test an SQLite store in a directory of its own. A writer refers to the store, the log
// and the metrics of this fixture, so it must be gone before the store is reset; a writer local to
// the test body is.
class MatchLogWriterTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("ludo-matchwriter-" + std::to_string(::getpid()) + "-" + test::testFolderName());
        std::filesystem::remove_all(dir_);
        store_ = openStore(StoreChoice{"", dir_});
    }
    void TearDown() override {
        store_.reset();
        std::filesystem::remove_all(dir_);
    }
    // Makes a writer that keeps matches for `days` days, counted back from the fixed `kNow`; 0
    // switches the purge off.
    std::unique_ptr<MatchLogWriter> writer(int days) {
        MatchLogWriterOptions options;
        options.retentionDays = days;
        options.unixMsNow = [] { return kNow; };
        return std::make_unique<MatchLogWriter>(*store_, nullptr, log_, metrics_, options);
    }

    std::filesystem::path dir_;
    std::unique_ptr<DurableStore> store_;
    std::ostringstream logText_;
    Logger log_{logText_};
    Metrics metrics_;
};

TEST_F(MatchLogWriterTest, AMatchIsKeptWithTheNamesThePhonesShowed) {
    auto ids = counterIds();
    const std::string ana =
        store_->loginOrCreate(LoginKind::CustomId, "dev-a", true, ids, 1).playerId;
    const std::string ben =
        store_->loginOrCreate(LoginKind::CustomId, "dev-b", true, ids, 1).playerId;
    // Ana gets a player name in her user data and Ben only a display name on his account, while
    // "gone" has no account in the store at all. Each human seat thus reaches a different step of
    // the name lookup.
    store_->writeUserData(ana, {{"PlayerName", "Ana"}}, "Public", 1, 10);
    store_->setDisplayName(ben, "Ben D");
    auto w = writer(0);
    w->keep(matchEndedAt("m1", kNow,
                         {{ana, ana, ana, false},
                          {ben, ben, ben, false},
                          {"gone", "acct-gone", "gone", false},
                          {"_BOT3", "", "_BOT3", true}}));
    // The store is read straight afterwards, so whatever was handed to the writer must be finished
    // when this returns.
    w->drain();
    const auto kept = store_->findMatch("m1");
    ASSERT_TRUE(kept);
    std::vector<std::string> names;
    for (const auto& seat : kept->seats) {
        names.push_back(seat.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ana", "Ben D", "gone", "_BOT3"}))
        << "the player's name, else his account's, else his id";
    EXPECT_NE(metrics_.render().find("ludo_match_log_total{result=\"kept\"} 1"), std::string::npos)
        << metrics_.render();
    EXPECT_NE(logText_.str().find("match_kept"), std::string::npos);
    EXPECT_NE(logText_.str().find("m1"), std::string::npos);
}

TEST_F(MatchLogWriterTest, AtStartTheWriterPurgesMatchesOlderThanTheRetentionOnly) {
    ASSERT_TRUE(store_->putMatch(matchEndedAt("old", kNow - 31 * kDayMs)));
    ASSERT_TRUE(store_->putMatch(matchEndedAt("young", kNow - 29 * kDayMs)));
    {
        // This writer ends with its block, before the next one starts on the same store. Both
        // count into the same metrics, so the total of 1 below also shows that this one purged
        // nothing.
        auto forever = writer(0);
        forever->drain();
        EXPECT_TRUE(store_->findMatch("old")) << "0 days: kept for ever";
    }
    // The limit is now 30 days before `kNow`: the match aged 31 days falls behind it and the one
    // aged 29 does not.
    auto w = writer(30);
    w->drain();
    EXPECT_FALSE(store_->findMatch("old"));
    EXPECT_TRUE(store_->findMatch("young"));
    EXPECT_NE(metrics_.render().find("ludo_match_log_purged_total 1"), std::string::npos)
        << metrics_.render();
}

TEST_F(MatchLogWriterTest, ThePurgeComesAgainAfterItsIntervalAndTakesWhatHasAgedSince) {
    ASSERT_TRUE(store_->putMatch(matchEndedAt("aging", kNow)));
    // The test moves this clock while the writer may be reading it from its own thread, hence the
    // atomic. Sharing the pointer keeps the value alive for as long as the writer's copy of the
    // function.
    auto today = std::make_shared<std::atomic<std::int64_t>>(kNow + 29 * kDayMs);
    MatchLogWriterOptions options;
    options.retentionDays = 30;
    options.unixMsNow = [today] { return today->load(); };
    options.purgeEvery = std::chrono::milliseconds(20);
    MatchLogWriter w(*store_, nullptr, log_, metrics_, options);
    // The first purge has to be over before the clock moves on; otherwise it could already see the
    // match at 31 days, and nothing would show that a later purge removed it.
    w.drain();
    EXPECT_TRUE(store_->findMatch("aging")) << "29 days old: kept";
    *today = kNow + 31 * kDayMs;
    // The purge runs in its own time, so the test polls for it. The limit of 20 seconds turns a
    // purge that does not come into a failed expectation instead of an endless wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (store_->findMatch("aging") && std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(store_->findMatch("aging")) << "31 days old at a later purge: removed";
}

// Needs a store that can be made to fail and then recover, which stopping and restarting a real
// PostgreSQL server provides. The same store object and the same writer must serve both matches,
// so this also covers getting through to the server again after the connection was lost.
TEST(MatchLogWriterOnAFailingStore, AFailureIsLoggedAndCountedAndTheNextMatchIsKept) {
    test::TempPostgres* server = test::TempPostgres::shared();
    if (server == nullptr) {
        GTEST_SKIP() << test::TempPostgres::why();
    }
    auto store = openStore(StoreChoice{server->freshDatabaseUrl(), "unused"});
    std::ostringstream text;
    Logger log(text);
    Metrics metrics;
    MatchLogWriter writer(*store, nullptr, log, metrics,
                          MatchLogWriterOptions{0, {}, 100, std::chrono::hours(24)});
    server->stop();
    writer.keep(matchEndedAt("lost", kNow));
    // Draining before the restart makes sure that "lost" meets the stopped server. Without it the
    // write might wait long enough to succeed, and no failure would be counted.
    writer.drain();
    server->start();
    writer.keep(matchEndedAt("kept", kNow));
    writer.drain();
    EXPECT_NE(text.str().find("match_log_failed"), std::string::npos) << text.str();
    EXPECT_NE(metrics.render().find("ludo_match_log_total{result=\"failed\"} 1"),
              std::string::npos);
    EXPECT_TRUE(store->findMatch("kept"));
}

TEST_F(MatchLogWriterTest, TheAdminExportAnswersOnlyALoopbackPeerWithTheToken) {
    const std::string id = "0123456789abcdef0123456789abcdef";
    ASSERT_TRUE(store_->putMatch(matchEndedAt(id, kNow)));
    struct Case {
        const char* what;
        std::string address;
        std::string token;
        std::string configured;
        std::string path;
        int status;
    };
    const std::string path = "/admin/v1/matches/" + id;
    // The first row is the request that succeeds, and the others spoil it. A wrong peer or token
    // gives 403, a path without a well-formed id gives 400, and a well-formed id that is not kept
    // gives 404. Loopback alone is not enough, over IPv6 either, and neither is the right token
    // from another machine.
    const Case cases[] = {
        {"the operator", "127.0.0.1", "s3cret", "s3cret", path, 200},
        {"from another machine", "10.0.0.7", "s3cret", "s3cret", path, 403},
        {"without the token", "127.0.0.1", "", "s3cret", path, 403},
        {"with another token", "::1", "s3cret!", "s3cret", path, 403},
        {"no token configured", "127.0.0.1", "", "", path, 403},
        {"an id that is none", "127.0.0.1", "s3cret", "s3cret", "/admin/v1/matches/../x", 400},
        {"an unknown id", "127.0.0.1", "s3cret", "s3cret",
         "/admin/v1/matches/ffffffffffffffffffffffffffffffff", 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HttpRequest request;
        request.method = "GET";
        request.path = c.path;
        request.remoteAddress = c.address;
        // The header is left out altogether when the row has no token, so that row tests a missing
        // header and not a blank one.
        if (!c.token.empty()) {
            request.headers["x-admin-token"] = c.token;
        }
        const HttpResponse response = exportMatchRequest(*store_, c.configured, request);
        EXPECT_EQ(response.status, c.status) << response.body;
        if (c.status == 200) {
            const auto read = matchlog::readMatchJson(response.body);
            ASSERT_TRUE(read.match) << read.error;
            EXPECT_EQ(read.match->matchId, id);
        } else {
            // A refusal must not carry any part of a record, whatever its status.
            EXPECT_EQ(response.body.find("matchId"), std::string::npos);
        }
    }
}

TEST_F(MatchLogWriterTest, TheExportCommandWritesTheWholeMatchOrSaysWhyNot) {
    const std::string id = "00112233445566778899aabbccddeeff";
    ASSERT_TRUE(store_->putMatch(matchEndedAt(id, kNow)));
    struct Case {
        const char* what;
        std::string match;
        std::string dataDir;
        std::string out;
        int exitCode;
        const char* said;
    };
    const std::string dir = dir_.string();
    // Exit code 0 means the match was written, 1 that the export could not be done, and 2 that the
    // id itself is malformed and the command was used wrongly. Each failure must also name its
    // reason on the error stream.
    const Case cases[] = {
        {"to standard output", id, dir, "", 0, ""},
        {"to a file", id, dir, dir + "/match.json", 0, ""},
        {"a malformed id", "0011;DROP", dir, "", 2, "32 lower-case"},
        {"an unknown id", std::string(32, 'a'), dir, "", 1, "no kept match"},
        {"no store there", id, dir + "/nowhere", "", 1, "no store"},
        {"into a folder that is not there", id, dir, dir + "/no/such/match.json", 1,
         "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigLoad load;
        load.config.dataDir = c.dataDir;
        load.exportMatch = c.match;
        load.exportOut = c.out;
        std::ostringstream out;
        std::ostringstream err;
        // The command receives only the settings, so it opens the store in `dataDir` by itself
        // while the fixture still has its own open there.
        EXPECT_EQ(exportMatchCommand(load, out, err), c.exitCode) << err.str();
        EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
        if (c.exitCode != 0) {
            // Standard output may be piped into a file, so a failed export must leave it empty.
            // Nor may an unfinished file with the ending ".partial" stay behind.
            EXPECT_TRUE(out.str().empty());
            EXPECT_FALSE(std::filesystem::exists(c.out + ".partial"));
            continue;
        }
        // Reading the export back and comparing whole records shows that nothing was dropped,
        // whichever way it was written.
        const auto read =
            c.out.empty() ? matchlog::readMatchJson(out.str()) : matchlog::readMatchFile(c.out);
        ASSERT_TRUE(read.match) << read.error;
        EXPECT_EQ(*read.match, *store_->findMatch(id));
    }
}

}  // namespace
}  // namespace ludo::server
