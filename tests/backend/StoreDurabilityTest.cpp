/*
 * Checks what a store keeps through a killed process, a reopening, many writers at once and a log
 * being cut back. The tests open stores themselves, often twice on the same location, because the
 * second opening shows what really reached the disk. Concurrent tests give a writer thread its own
 * player and distinct keys, so counting a player's entries afterwards reveals a lost write. The
 * tests about file modes and log size build SqliteStore directly and apply only to that kind.
 */
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ServiceFixture.h"

namespace ludo::server::testing {
namespace {

// A store of the run's kind: SQLite in a directory of the test's own, or a fresh PostgreSQL
// database on the PostgreSQL run.
class StoreUnderTest : public ::testing::Test {
protected:
    // Only chooses the location; opening is left to the test, which may need the store closed,
    // reopened or opened in another process.
    void SetUp() override {
        dir = makeTempDir("store");
        const auto where = ::ludo::test::freshTestStoreLocation();
        if (!where.unavailable.empty()) {
            GTEST_SKIP() << where.unavailable;
        }
        location = where.location;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // Returns a new store object on the same data at each call, so closing one and calling again
    // works as a restart.
    std::unique_ptr<DurableStore> open(std::size_t connections) const {
        if (!location.empty()) {
            return std::make_unique<PostgresStore>(PostgresStoreOptions{location, connections});
        }
        return std::make_unique<SqliteStore>(
            SqliteStoreOptions{(dir / "ludo.sqlite").string(), connections, 512});
    }
    int newestMigration() const {
        return location.empty() ? storeMigrations().back().number
                                : postgresMigrations().back().number;
    }

    std::filesystem::path dir;
    std::string location;  // empty: SQLite
};
using StoreDurability = StoreUnderTest;
using StoreMigrations = StoreUnderTest;
using StoreConcurrency = StoreUnderTest;

// A child process writes through the store and reports each acknowledged write on a pipe;
// the parent kills it with SIGKILL mid-stream and checks that every acknowledged write is there.
TEST_F(StoreDurability, AcknowledgedWritesSurviveSigkill) {
    std::string playerId;
    {
        // The scope closes this store before the fork, so the child inherits no open connection
        // from it.
        auto store = open(1);
        playerId =
            store
                ->loginOrCreate(
                    LoginKind::CustomId, "device", true, [] { return randomHex(8, true); }, 1)
                .playerId;
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        // The child opens a store of its own after the fork. The loop below has no end; the
        // parent's kill stops it.
        auto store = open(1);
        for (int i = 0;; ++i) {
            // Fifty keys are reused in turn and the value is the write's number: write 120 puts
            // "120" under Key20.
            store->writeUserData(playerId, {{"Key" + std::to_string(i % 50), std::to_string(i)}},
                                 "Public", i, 300);
            // The number enters the pipe only after writeUserData has returned, which is what
            // counts as acknowledged here.
            if (write(fds[1], &i, sizeof i) != sizeof i) {
                // Leaves at once, without running the exit handlers and test code copied from the
                // parent.
                _exit(1);
            }
        }
    }
    // The parent must give up its copy of the write end, or the draining read after the kill would
    // wait forever instead of seeing the end of the pipe.
    close(fds[1]);
    int last = -1;
    int value = 0;
    // Waits until write 400 is acknowledged, so the kill lands in a steady stream. If the child
    // dies early, read returns 0 and the loop ends.
    while (last < 400 && read(fds[0], &value, sizeof value) == sizeof value) {
        last = value;
    }
    kill(child, SIGKILL);
    // Anything acknowledged before the kill landed is in the pipe as well.
    while (read(fds[0], &value, sizeof value) == sizeof value) {
        last = value;
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Shows that the signal ended the child, not the _exit on a failed pipe write.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(last, 400);

    auto reopened = open(1);
    auto data = reopened->readUserData(playerId, {});
    ASSERT_TRUE(data.has_value());
    // The last fifty writes cover the fifty keys once each. With last at 420 this checks writes
    // 371 to 420, that is Key21 to Key49 and then Key0 to Key20.
    for (int i = std::max(0, last - 49); i <= last; ++i) {
        auto it = data->find("Key" + std::to_string(i % 50));
        ASSERT_NE(it, data->end());
        // The stored number may be higher: write 421 can commit just before the kill without being
        // reported, and then Key21 holds 421 instead of 371.
        EXPECT_GE(std::stoi(it->second.value), i)
            << "write " << i << " was acknowledged but is lost";
    }
}

TEST_F(StoreMigrations, ANewFileGetsEveryMigrationAndReopeningAppliesNoneTwice) {
    // The temporary store closes at the end of this statement, so the next line opens a database
    // that is already migrated.
    EXPECT_EQ(open(1)->schemaVersion(), newestMigration());
    EXPECT_EQ(open(1)->schemaVersion(), newestMigration());
}

TEST(StoreFiles, TheDatabaseAndItsLogFilesAreOwnerOnly) {
    LUDO_SQLITE_ONLY("the modes of the SQLite file and its -wal and -shm files");
    auto dir = makeTempDir("modes");
    const std::string path = (dir / "ludo.sqlite").string();
    auto modeOf = [](const std::string& file) {
        struct stat info {};
        EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
        // Keeps the permission bits and drops the file type that st_mode also holds.
        return info.st_mode & 0777;
    };
    {
        SqliteStore store({path, 1, 512});
        store.loginOrCreate(
            LoginKind::CustomId, "modes", true, [] { return randomHex(8, true); }, 1);
        // Checked while the store is open, because SQLite normally removes the -wal and -shm files
        // when the last connection closes. The empty suffix is the database file itself.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            EXPECT_EQ(modeOf(path + suffix), 0600u) << suffix;
        }
    }
    // A file an earlier run left readable by everyone is tightened when it is opened again.
    ::chmod(path.c_str(), 0644);
    SqliteStore again({path, 1, 512});
    EXPECT_EQ(modeOf(path), 0600u);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// Sixteen threads share four connections, so writers have to contend for them; 16 times 25 makes
// 400 writes.
TEST_F(StoreConcurrency, ConcurrentWritersAreAllCommitted) {
    auto store = open(4);
    std::vector<std::string> players;
    for (int i = 0; i < 16; ++i) {
        players.push_back(store
                              ->loginOrCreate(
                                  LoginKind::CustomId, "d" + std::to_string(i), true,
                                  [] { return randomHex(8, true); }, 1)
                              .playerId);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t) {
        // The index t is copied because the loop changes it while earlier threads run; the store
        // and the players are shared by reference.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                store->writeUserData(players[static_cast<std::size_t>(t)],
                                     {{"K" + std::to_string(i), "v"}}, "Public", 1, 300);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto& player : players) {
        EXPECT_EQ(store->readUserData(player, {})->size(), 25u);
    }
}

TEST(StoreCheckpoints, TheLogStaysSmallUnderSteadyWritesAndEveryWriteIsKept) {
    LUDO_SQLITE_ONLY("the size of the SQLite write-ahead log and its checkpoints");
    auto dir = makeTempDir("checkpoints");
    const std::string path = (dir / "ludo.sqlite").string();
    constexpr int kThreads = 8;
    constexpr int kWrites = 150;
    std::vector<std::string> players;
    {
        SqliteStoreOptions options{path, 2, 512};
        // Low limits make checkpoints and log restarts fall due many times within these 1,200
        // writes.
        options.checkpointPages = 20;
        options.restartPages = 100;
        // The log is measured before this store closes, as closing could remove it. A SQLite frame
        // is a 24-byte header plus a page, 4,120 bytes for a 4,096-byte page, so the limit below
        // is 400 frames or 1,648,000 bytes.
        SqliteStore store(options);
        for (int i = 0; i < kThreads; ++i) {
            players.push_back(store
                                  .loginOrCreate(
                                      LoginKind::CustomId, "c" + std::to_string(i), true,
                                      [] { return randomHex(8, true); }, 1)
                                  .playerId);
        }
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kWrites; ++i) {
                    store.writeUserData(players[static_cast<std::size_t>(t)],
                                        {{"K" + std::to_string(i), std::string(600, 'x')}},
                                        "Public", 1, 300);
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        // Without the log restarting, these writes alone grow it past 1,200 frames.
        EXPECT_LT(std::filesystem::file_size(path + "-wal"), 400u * 4120u);
        EXPECT_EQ(store.readUserData(players[0], {})->size(), static_cast<std::size_t>(kWrites));
    }
    // Opened after the first store is gone, so these reads show that entries moved out of the log
    // are in the database.
    SqliteStore reopened({path, 1, 512});
    for (const auto& player : players) {
        EXPECT_EQ(reopened.readUserData(player, {})->size(), static_cast<std::size_t>(kWrites));
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
}  // namespace ludo::server::testing
