// Acknowledged writes survive SIGKILL: backend_load writes flat out against a real ludo-server,
// the server is killed at a random moment, restarted on the same data, and every write it
// acknowledged is read back; on SQLite, and on a PostgreSQL database that outlives the kills.
// LUDO_DURABILITY_KILLS (default 3) and LUDO_DURABILITY_SEED (default 1) give the long form:
// LUDO_DURABILITY_KILLS=20.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <regex>
#include <thread>

#include "FaultProcesses.h"
#include "TempPostgres.h"

namespace ludo::e2e {
namespace {

int envNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

std::size_t lines(const std::filesystem::path& file) {
    const std::string text = readFile(file);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The server without the per-player request limit, which would pace the writers.
std::vector<std::string> unthrottled() {
    return {"--backend-calls-per-second-per-player", "1000000"};
}

// Kill rounds against a server on the store `storeArgs` name (none: SQLite in its data
// directory); every write acknowledged before a kill is read back after the restart.
void killRestartAndVerify(const std::vector<std::string>& storeArgs) {
    const int kills = std::max(1, envNumber("LUDO_DURABILITY_KILLS", 3));
    const int seed = envNumber("LUDO_DURABILITY_SEED", 1);
    TempDir dir;
    const auto data = dir.path() / "server";
    std::vector<std::string> serverArgs = unthrottled();
    serverArgs.insert(serverArgs.end(), storeArgs.begin(), storeArgs.end());
    auto server = std::make_unique<ServerProcess>(data, 0, serverArgs);
    const std::uint16_t port = server->port();
    std::size_t acknowledgedTotal = 0;
    std::size_t foundTotal = 0;
    for (int round = 1; round <= kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round) + " of " + std::to_string(kills));
        std::mt19937 random(static_cast<std::uint32_t>(seed * 1000 + round));
        const auto ackLog = dir.path() / ("acked-" + std::to_string(round) + ".txt");
        Process load(
            LUDO_BACKEND_LOAD_PROGRAM,
            {"acked", "--port", std::to_string(port), "--ack-log", ackLog.string(), "--run",
             "round" + std::to_string(round), "--clients", "8", "--seconds", "60"},
            dir.path() / ("load-" + std::to_string(round) + ".out"));
        // Writes are flowing once some are acknowledged; then the kill comes at a random moment.
        ASSERT_TRUE(eventually([&] { return lines(ackLog) >= 20; }, std::chrono::seconds(120)))
            << readFile(dir.path() / ("load-" + std::to_string(round) + ".out"));
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1500)(random)));
        server->kill();
        const HeldPort held(port);  // no other test's server takes it while this one is down
        const auto loaded = load.wait(std::chrono::seconds(120));
        ASSERT_EQ(loaded.exitCode, 0) << loaded.output;

        server = std::make_unique<ServerProcess>(data, port, serverArgs);
        const auto verified =
            Process(LUDO_BACKEND_LOAD_PROGRAM,
                    {"verify", "--port", std::to_string(port), "--ack-log", ackLog.string()},
                    dir.path() / ("verify-" + std::to_string(round) + ".out"))
                .wait(std::chrono::seconds(120));
        EXPECT_EQ(verified.exitCode, 0) << verified.output;
        std::smatch figures;
        ASSERT_TRUE(std::regex_search(verified.output, figures,
                                      std::regex("acknowledged (\\d+) found (\\d+) lost 0")))
            << verified.output;
        acknowledgedTotal += std::stoul(figures[1]);
        foundTotal += std::stoul(figures[2]);
        std::printf("kill %d: %s", round, verified.output.c_str());
    }
    std::printf("%d kills: %zu writes acknowledged, %zu found\n", kills, acknowledgedTotal,
                foundTotal);
    EXPECT_EQ(acknowledgedTotal, foundTotal);
    EXPECT_GT(acknowledgedTotal, 0u);
}

TEST(DurabilityUnderKill, EveryAcknowledgedWriteSurvivesSigkillAtARandomMoment) {
    killRestartAndVerify({});
}

// The same on PostgreSQL: only ludo-server is killed; the database runs on throughout, and what
// it committed for an acknowledged write must be there for the restarted server.
TEST(DurabilityUnderKill, OnPostgresqlEveryAcknowledgedWriteSurvivesKillingTheServer) {
    test::TempPostgres* postgres = test::TempPostgres::shared();
    if (postgres == nullptr) {
        GTEST_SKIP() << test::TempPostgres::why();
    }
    killRestartAndVerify({"--store", postgres->freshDatabaseUrl()});
}

}  // namespace
}  // namespace ludo::e2e
