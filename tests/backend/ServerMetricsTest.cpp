// The backend as ludo-server runs it (its installer behind the real listener, over a real
// SQLite file): what a few requests leave in /metrics.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "HttpTestClient.h"
#include "server/app/BackendInstaller.h"
#include "server/core/Server.h"
#include "support/TestStore.h"

namespace ludo::server::testing {
namespace {

using nlohmann::json;

// Starts a whole Server for a test on a port the system picks, sends it requests over HTTP and
// reads the counters back as a map from series name to value. A test works in a directory and
// store of its own, so the exact totals it expects come from its own requests alone.
class ServerMetricsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        dir = std::filesystem::temp_directory_path() / ("ludo-metrics-" + std::to_string(random()));
        const auto where = ::ludo::test::freshTestStoreLocation();
        if (!where.unavailable.empty()) {
            // The skip returns from SetUp here and leaves server null, which is why TearDown tests
            // it before stopping.
            GTEST_SKIP() << where.unavailable;
        }
        ServerConfig config;
        // Port 0 asks the system for a free port, so runs side by side don't collide; start
        // returns the port actually bound.
        config.listen = "127.0.0.1:0";
        config.dataDir = dir.string();
        config.store = where.location;
        config.threads = 2;
        server = std::make_unique<Server>(log);
        server->addService(installBackendServices);
        port = server->start(config);
    }
    void TearDown() override {
        if (server) {
            // The server stops before its data directory is deleted.
            server->stop();
        }
        // With an error code, remove_all reports a failure instead of throwing out of the
        // teardown.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    HttpReply post(const std::string& path, const json& body, const std::string& ticket = {}) {
        std::map<std::string, std::string> headers;
        if (!ticket.empty()) {
            headers["X-Session-Ticket"] = ticket;
        }
        return httpPost(port, "/api/v1/" + path, body.dump(), headers);
    }

    std::map<std::string, double> metrics() {
        auto reply = httpRequest(port, boost::beast::http::verb::get, "/metrics");
        // An ASSERT can't be used here, as it needs a function that returns void.
        EXPECT_EQ(reply.status, 200);
        return parseMetrics(reply.body);
    }

    std::filesystem::path dir;
    // Declared before server and so destroyed after it, since the server is given this stream at
    // construction.
    std::ostringstream log;
    std::unique_ptr<Server> server;
    std::uint16_t port = 0;
};

TEST_F(ServerMetricsTest, RequestsRefusalsCommitsAndMailsAreCounted) {
    const json login = {
        {"titleId", "5E1A7"}, {"customId", "metrics-guest"}, {"createAccount", true}};
    auto created = post("login/custom-id", login);
    ASSERT_EQ(created.status, 200) << created.body;
    ASSERT_EQ(post("login/custom-id", login).status, 200);
    const std::string ticket = json::parse(created.body)["sessionTicket"];
    // A copy of the login with only the title changed, so the refusal can come from nothing else.
    json wrongTitle = login;
    wrongTitle["titleId"] = "00000";
    EXPECT_EQ(post("login/custom-id", wrongTitle).status, 403);
    EXPECT_EQ(post("user-data/update", {{"data", {{"AvatarIndex", "2"}}}}, ticket).status, 200);
    // No ticket is passed, so this counts as one not_authenticated refusal.
    EXPECT_EQ(post("user-data/read", {{"playerId", "0123456789ABCDEF"}}).status, 401);
    const json account = {
        {"titleId", "5E1A7"}, {"email", "metrics@example.org"}, {"password", "secret-pass"}};
    ASSERT_EQ(post("register", account).status, 200);
    ASSERT_EQ(
        post("account/recovery-email", {{"titleId", "5E1A7"}, {"email", "metrics@example.org"}})
            .status,
        200);

    auto m = metrics();
    EXPECT_EQ(m[R"(ludo_backend_requests_total{operation="login/custom-id",result="OK"})"], 2);
    EXPECT_EQ(
        m[R"(ludo_backend_requests_total{operation="login/custom-id",result="TitleMismatch"})"], 1);
    EXPECT_EQ(m[R"(ludo_backend_requests_total{operation="user-data/update",result="OK"})"], 1);
    EXPECT_EQ(
        m[R"(ludo_backend_requests_total{operation="user-data/read",result="NotAuthenticated"})"],
        1);
    EXPECT_EQ(m[R"(ludo_refusals_total{service="backend",reason="title_mismatch"})"], 1);
    EXPECT_EQ(m[R"(ludo_refusals_total{service="backend",reason="not_authenticated"})"], 1);
    EXPECT_EQ(m[R"(ludo_backend_mails_total{result="written"})"], 1);
    // Uses count because operator[] would insert a missing series as 0 and hide whether it was
    // there.
    EXPECT_EQ(m.count(R"(ludo_backend_mails_total{result="failed"})"), 0u);

    // The latency histogram: every login in +Inf, buckets never falling.
    const std::string logins = R"(operation="login/custom-id")";
    // Two accepted logins and the one refused for its title make 3: the histogram carries no
    // result label.
    EXPECT_EQ(m["ludo_backend_request_seconds_count{" + logins + "}"], 3);
    EXPECT_EQ(m["ludo_backend_request_seconds_bucket{" + logins + R"(,le="+Inf"})"], 3);
    double previous = 0;
    // Buckets are cumulative, so a larger bound can't hold fewer requests. A bound missing from
    // the output reads as 0 and fails once a smaller bound has counted something.
    for (const char* le : {"0.0005", "0.001", "0.01", "0.1", "1", "10", "+Inf"}) {
        const double count =
            m["ludo_backend_request_seconds_bucket{" + logins + ",le=\"" + le + "\"}"];
        EXPECT_GE(count, previous) << le;
        previous = count;
    }
    EXPECT_GT(m["ludo_backend_request_seconds_sum{" + logins + "}"], 0);

    // Two logins, the data update, the registration and the recovery code at least, each in
    // some commit; the commit histograms agree with the counters.
    const double commits = m[R"(ludo_store_commits_total{result="ok"})"];
    const double writes = m["ludo_store_writes_total"];
    EXPECT_GE(writes, 5);
    EXPECT_GE(commits, 1);
    // One commit may carry several writes, so commits can be fewer than writes but not more.
    EXPECT_LE(commits, writes);
    EXPECT_EQ(m[R"(ludo_store_commits_total{result="failed"})"], 0);
    EXPECT_EQ(m["ludo_store_commit_seconds_count"], commits);
    // The sum of this histogram adds up the writes of the commits, so it has to equal the write
    // counter.
    EXPECT_EQ(m["ludo_store_commit_writes_sum"], writes);

    // Counters only move forward between two reads.
    EXPECT_EQ(post("login/custom-id", login).status, 200);
    auto later = metrics();
    // The two earlier successes plus this one; the refused login stays under its own result label.
    EXPECT_EQ(later[R"(ludo_backend_requests_total{operation="login/custom-id",result="OK"})"], 3);
    EXPECT_GT(later["ludo_store_writes_total"], writes);
}

}  // namespace
}  // namespace ludo::server::testing
