// The backup the operators' guide gives: sqlite3's .backup, in its own process, while the
// server's store keeps committing. Every copy must be a whole database holding whole writes.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "server/store/SqliteStore.h"

extern char** environ;

namespace ludo::server {
namespace {

std::optional<std::string> sqliteShell() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        const auto path = std::filesystem::path(dir) / "sqlite3";
        if (std::filesystem::exists(path)) {
            return path.string();
        }
    }
    return std::nullopt;
}

int runShell(const std::string& shell, const std::string& database, const std::string& command) {
    std::vector<std::string> args = {shell, "-cmd", ".timeout 10000", database, command};
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, shell.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::int64_t countRows(sqlite3* db, const std::string& table) {
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT COUNT(*) FROM " + table;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const std::int64_t count = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return count;
}

std::string integrity(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    std::string result = sqlite3_step(statement) == SQLITE_ROW
                             ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))
                             : "no answer";
    sqlite3_finalize(statement);
    return result;
}

TEST(SqliteBackup, TheShellsOnlineBackupWhileWritesGoOnIsWholeAndConsistent) {
    const auto shell = sqliteShell();
    if (!shell) {
        GTEST_SKIP() << "the sqlite3 program is not installed (apt-get install sqlite3)";
    }
    const auto dir =
        std::filesystem::temp_directory_path() / ("ludo-backup-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string database = (dir / "ludo.sqlite").string();
    {
        // Small checkpoint thresholds, so the copies overlap the store's log restarts too.
        SqliteStoreOptions options{database, 2, 64};
        options.checkpointPages = 50;
        options.restartPages = 200;
        SqliteStore store(options);
        std::atomic<bool> stop{false};
        std::atomic<int> logins{0};
        std::vector<std::thread> writers;
        for (int w = 0; w < 4; ++w) {
            writers.emplace_back([&, w] {
                for (int i = 0; !stop; ++i) {
                    const std::string key = "device-" + std::to_string(w) + "-" + std::to_string(i);
                    char id[17];
                    std::snprintf(id, sizeof id, "%08X%08X", w, i);
                    // Account, login and session in one durable write.
                    store.loginOrCreateWithSession(
                        LoginKind::CustomId, key, true, [&id] { return std::string(id); }, 1,
                        "ticket-" + key, SessionInfo{"", "5E1A7", 9});
                    ++logins;
                }
            });
        }
        while (logins < 200) {
            std::this_thread::yield();
        }
        for (int copy = 0; copy < 3; ++copy) {
            const std::string target = (dir / ("copy-" + std::to_string(copy))).string();
            ASSERT_EQ(runShell(*shell, database, ".backup " + target), 0) << "copy " << copy;
        }
        stop = true;
        for (auto& t : writers) {
            t.join();
        }
    }
    std::int64_t previous = 0;
    for (int copy = 0; copy < 3; ++copy) {
        SCOPED_TRACE("copy " + std::to_string(copy));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / ("copy-" + std::to_string(copy))).c_str(), &db), SQLITE_OK);
        EXPECT_EQ(integrity(db), "ok");
        const auto accounts = countRows(db, "accounts");
        EXPECT_GE(accounts, 200);
        EXPECT_GE(accounts, previous);
        EXPECT_EQ(countRows(db, "logins"), accounts) << "no write is half in a copy";
        EXPECT_EQ(countRows(db, "sessions"), accounts);
        previous = accounts;
        sqlite3_close(db);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ludo::server
