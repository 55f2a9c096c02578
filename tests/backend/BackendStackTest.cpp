/*
 * Builds a complete BackendStack, lets it register into a RecordingRegistry and checks the result
 * without a listener or a socket. The registry keeps each handler under method, space and path, so
 * the test can call one directly with a hand-made HttpRequest. Stack and registry live in an inner
 * block: the registry, declared later, drops its handlers before the stack goes, and the data
 * directory is examined and removed after both.
 */
#include "ServiceFixture.h"
#include "server/app/BackendStack.h"

namespace ludo::server::testing {
namespace {

struct RecordingRegistry : ServiceRegistry {
    void addHttpRoute(std::string method, std::string path, HttpHandler handler) override {
        // Assignment means that a second registration of the same method and path replaces the
        // first.
        routes[method + " " + path] = std::move(handler);
    }
    void addWebSocket(std::string path, std::shared_ptr<WsService> service) override {
        sockets[path] = std::move(service);
    }
    std::map<std::string, HttpHandler> routes;
    std::map<std::string, std::shared_ptr<WsService>> sockets;
};

TEST(BackendStack, RegistersEveryServiceOverOneDataDirectory) {
    const auto where = ::ludo::test::freshTestStoreLocation();
    if (!where.unavailable.empty()) {
        GTEST_SKIP() << where.unavailable;
    }
    auto dir = makeTempDir("stack");
    TestTokens tokens;
    CapturedLog log;
    {
        BackendStackOptions options;
        options.dataDir = dir / "data";
        options.store = where.location;
        options.backend.passwordOpsLimit = 1;
        options.backend.passwordMemLimit = 8192;
        // The lambda holds tokens by reference, so tokens is declared outside the block and
        // outlives the stack.
        options.mintToken = [&](const std::string& p, const std::string& a, std::int64_t e) {
            return tokens.mint(p, a, e);
        };
        options.checkChatToken = [](std::string_view, std::string_view) {
            return std::string("unused");
        };
        options.log = log.sink();
        BackendStack stack(options);
        RecordingRegistry registry;
        stack.registerAll(registry);

        EXPECT_TRUE(registry.sockets.count("/chat"));
        EXPECT_TRUE(registry.routes.count("GET /social/"));
        EXPECT_TRUE(registry.routes.count("POST /social/"));
        for (const char* path :
             {"login/custom-id", "login/email", "login/social", "register", "account/link-social",
              "account/recovery-email", "account/display-name", "user-data/read",
              "user-data/update", "friends/list", "friends/add", "friends/remove", "auth-token"}) {
            EXPECT_TRUE(registry.routes.count(std::string("POST /api/v1/") + path)) << path;
        }
        HttpRequest login;
        login.method = "POST";
        login.path = "/api/v1/login/custom-id";
        login.body =
            json{{"titleId", "5E1A7"}, {"customId", "stack"}, {"createAccount", true}}.dump();
        login.remoteAddress = "127.0.0.1";
        EXPECT_EQ(registry.routes.at("POST /api/v1/login/custom-id")(login).status, 200);
        HttpRequest wrongMethod = login;
        wrongMethod.method = "GET";
        // The wrong method has a route of its own that answers 405; at() would throw if only POST
        // had been registered.
        EXPECT_EQ(registry.routes.at("GET /api/v1/login/custom-id")(wrongMethod).status, 405);
    }
    // The SQLite file is there exactly when the stack runs on SQLite.
    EXPECT_EQ(std::filesystem::exists(dir / "data" / "ludo.sqlite"), where.location.empty());
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
}  // namespace ludo::server::testing
