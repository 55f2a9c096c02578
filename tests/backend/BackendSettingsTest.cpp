// The backend's settings (mail relay, request limits) read like every other server setting,
// and what they change in a running server.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "HttpTestClient.h"
#include "server/app/BackendInstaller.h"
#include "server/core/Config.h"
#include "server/core/Server.h"
#include "support/TestStore.h"

namespace ludo::server::testing {
namespace {

using nlohmann::json;

// Checks how the settings are read and what they do once a server runs. The first tests push
// argument lists and environment maps through load() into loadConfig and look at the returned
// config, exit flag, exit code and message; they start no server. The fixture tests skip the
// reading: they hand a filled BackendSettings to start(), which copies it into a ServerConfig,
// adds the backend services and opens a loopback port. The effect is then judged by HTTP replies,
// the metrics page and the captured log. start() must run before post(), which sends to the port
// stored there.
std::filesystem::path tempDir(const std::string& name) {
    std::random_device random;
    auto dir =
        std::filesystem::temp_directory_path() / ("ludo-" + name + "-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    return dir;
}

ConfigLoad load(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
    // The program name goes in before the pointers are collected: argv points into the strings of
    // args, so inserting later could move them and leave argv dangling.
    args.insert(args.begin(), "ludo-server");
    std::vector<const char*> argv;
    for (const auto& a : args) {
        argv.push_back(a.c_str());
    }
    // emplace adds HOME only if the caller gave none, so a test can still pass its own value.
    env.emplace("HOME", "/nowhere");
    return loadConfig(static_cast<int>(argv.size()), argv.data(), env);
}

TEST(BackendSettings, FileThenEnvironmentThenCommandLineWithTodaysVariableNames) {
    const auto dir = tempDir("backend-cfg");
    const auto file = dir / "server.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // load() reads the file.
    std::ofstream(file) << R"({"smtp-url": "smtp://relay.example:25", "smtp-username": "ludo",
        "smtp-password": "from-file", "smtp-require-tls": true,
        "backend-logins-per-second-per-address": 5, "http-workers": 8})";
    // The sources overlap on purpose. smtp-url is in the file and on the command line, and the
    // command line wins; the password and the TLS switch are in the file and the environment, and
    // the environment wins; smtp-username is only in the file and comes through as it stands.
    auto result = load({"--config", file.string(), "--smtp-url", "smtps://other.example:465"},
                       {{"LUDO_SMTP_PASSWORD", "from-env"},
                        {"LUDO_SMTP_REQUIRE_TLS", "0"},
                        {"LUDO_BACKEND_CALLS_PER_SECOND_PER_PLAYER", "7.5"}});
    ASSERT_FALSE(result.exit) << result.message;
    const BackendSettings& b = result.config.backend;
    EXPECT_EQ(b.smtpUrl, "smtps://other.example:465");
    EXPECT_EQ(b.smtpUsername, "ludo");
    EXPECT_EQ(b.smtpPassword, "from-env");
    EXPECT_FALSE(b.smtpRequireTls);
    EXPECT_DOUBLE_EQ(b.loginsPerSecondPerAddress, 5);
    EXPECT_DOUBLE_EQ(b.callsPerSecondPerPlayer, 7.5);
    EXPECT_EQ(result.config.httpWorkers, 8u);

    auto defaults = load({});
    ASSERT_FALSE(defaults.exit) << defaults.message;
    EXPECT_TRUE(defaults.config.backend.smtpUrl.empty());
    EXPECT_DOUBLE_EQ(defaults.config.backend.loginsPerSecondPerAddress, 50);
    EXPECT_DOUBLE_EQ(defaults.config.backend.callsPerSecondPerPlayer, 50);
    EXPECT_EQ(defaults.config.httpWorkers, 32u);
    std::filesystem::remove_all(dir);
}

TEST(BackendSettings, BadValuesStopTheServerNamingTheSetting) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string mentions;
    };
    // Each row holds a single bad value, so the error can only be about that one. The last column
    // is the name the user would have typed: the option for a command-line value, the variable for
    // an environment value.
    const std::vector<Case> cases = {
        {{"--smtp-url", "http://relay.example"}, {}, "smtp-url"},
        {{"--smtp-url", "smtp://"}, {}, "smtp-url"},
        {{"--smtp-url", "smtp://relay example"}, {}, "smtp-url"},
        {{}, {{"LUDO_SMTP_REQUIRE_TLS", "yes"}}, "LUDO_SMTP_REQUIRE_TLS"},
        {{},
         {{"LUDO_BACKEND_LOGINS_PER_SECOND_PER_ADDRESS", "0"}},
         "LUDO_BACKEND_LOGINS_PER_SECOND_PER_ADDRESS"},
        {{},
         {{"LUDO_BACKEND_CALLS_PER_SECOND_PER_PLAYER", "fast"}},
         "LUDO_BACKEND_CALLS_PER_SECOND_PER_PLAYER"},
        {{"--http-workers", "0"}, {}, "http-workers"},
    };
    for (const Case& c : cases) {
        auto result = load(c.args, c.env);
        EXPECT_TRUE(result.exit) << c.mentions;
        EXPECT_EQ(result.exitCode, 2) << c.mentions;
        EXPECT_NE(result.message.find(c.mentions), std::string::npos) << result.message;
    }
}

TEST(BackendSettings, TheSmtpPasswordIsNeverTakenFromTheCommandLineNorEchoed) {
    auto result = load({"--smtp-password", "hunter2-secret"});
    EXPECT_TRUE(result.exit);
    EXPECT_NE(result.exitCode, 0);
    // The refusal has to name the variable to use instead, but must not repeat the value that was
    // typed.
    EXPECT_NE(result.message.find("LUDO_SMTP_PASSWORD"), std::string::npos) << result.message;
    EXPECT_EQ(result.message.find("hunter2-secret"), std::string::npos) << result.message;
    auto help = load({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.message.find("--smtp-url"), std::string::npos);
    EXPECT_NE(help.message.find("--backend-logins-per-second-per-address"), std::string::npos);
    EXPECT_EQ(help.message.find("--smtp-password"), std::string::npos);
}

// The settings reach the backend of a running server.
class BackendSettingsServerTest : public ::testing::Test {
protected:
    // The server stops before its data directory is removed, so nothing is still writing there.
    // GoogleTest also calls this after a skip in SetUp, when the server was never started. The
    // error_code overload keeps a failed removal from throwing.
    void TearDown() override {
        server.stop();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // A non-empty unavailable holds the reason why no store can be used; skipping here means the
    // test body does not run.
    void SetUp() override {
        const auto where = ::ludo::test::freshTestStoreLocation();
        if (!where.unavailable.empty()) {
            GTEST_SKIP() << where.unavailable;
        }
        store = where.location;
    }
    void start(const BackendSettings& backend) {
        ServerConfig config;
        // Port 0 lets the system pick a free port; the one really in use is what server.start
        // returns.
        config.listen = "127.0.0.1:0";
        config.dataDir = dir.string();
        config.store = store;
        config.threads = 2;
        config.backend = backend;
        server.addService(installBackendServices);
        port = server.start(config);
    }
    HttpReply post(const std::string& path, const json& body) {
        return httpPost(port, "/api/v1/" + path, body.dump());
    }

    std::filesystem::path dir = tempDir("backend-settings");
    std::string store;  // as --store takes it: "" for SQLite in dir
    // Declared before server, which takes a reference to it: members are built in this order and
    // destroyed in reverse, so the stream outlives the server.
    std::ostringstream log;
    Server server{log};
    std::uint16_t port = 0;
};

TEST_F(BackendSettingsServerTest, TheLoginRateAllowsABurstOfFourTimesTheRate) {
    BackendSettings settings;
    settings.loginsPerSecondPerAddress = 0.5;  // burst 2; the next one in 2 s
    start(settings);
    std::vector<int> statuses;
    // Every login uses another custom id, so the refusals can only come from what the requests
    // share, their address. The burst is 4 x 0.5 = 2: i = 0 and 1 get 200, i = 2 and 3 get 429, as
    // long as the loop ends before the 2 s refill.
    for (int i = 0; i < 4; ++i) {
        statuses.push_back(post("login/custom-id", {{"titleId", "5E1A7"},
                                                    {"customId", "rate-" + std::to_string(i)},
                                                    {"createAccount", true}})
                               .status);
    }
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 429, 429}));
}

TEST_F(BackendSettingsServerTest, AnUnreachableRelayFailsTheMailAndTheLogKeepsThePassword) {
    BackendSettings settings;
    settings.smtpUrl = "smtp://127.0.0.1:1";  // nothing listens there
    settings.smtpUsername = "ludo";
    settings.smtpPassword = "relay-password-42";
    start(settings);
    const json account = {
        {"titleId", "5E1A7"}, {"email", "relay@example.org"}, {"password", "secret-pass"}};
    // The account must exist with this address first, so that the recovery request gets as far as
    // sending a mail.
    ASSERT_EQ(post("register", account).status, 200);
    auto mail =
        post("account/recovery-email", {{"titleId", "5E1A7"}, {"email", "relay@example.org"}});
    EXPECT_EQ(mail.status, 502) << mail.body;
    EXPECT_NE(mail.body.find("MailFailed"), std::string::npos) << mail.body;
    EXPECT_FALSE(std::filesystem::exists(dir / "outbox")) << "a relay is set: nothing in outbox";
    auto metrics = parseMetrics(httpRequest(port, boost::beast::http::verb::get, "/metrics").body);
    EXPECT_EQ(metrics[R"(ludo_backend_mails_total{result="failed"})"], 1);
    // Both halves matter: the failure must leave a trace in the log, and that trace must not
    // contain the relay's password.
    EXPECT_NE(log.str().find("mail"), std::string::npos);
    EXPECT_EQ(log.str().find("relay-password-42"), std::string::npos);
}

}  // namespace
}  // namespace ludo::server::testing
