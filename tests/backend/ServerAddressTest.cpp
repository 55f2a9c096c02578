// Server addresses as players give them, and the rule that keeps a password off a plain
// connection to another machine.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "net/BackendNetClient.h"
#include "net/ServerEndpoint.h"
#include "platform/Scheduler.h"
#include "server/core/Http.h"

namespace ludo::platform::net {
namespace {

// The scheme decides both encryption and the default port: https without a port gives 443, http
// gives 80, and a bare host:port is plain. Schemes match in any letter case while the host keeps
// its own, IPv6 brackets are stripped, and a lone trailing slash is accepted.
TEST(ServerAddress, AcceptedFormsGiveHostPortAndEncryption) {
    const struct {
        const char* text;
        const char* host;
        std::uint16_t port;
        bool tls;
    } cases[] = {
        {"example.org:8720", "example.org", 8720, false},
        {"https://example.org:8443", "example.org", 8443, true},
        {"HTTPS://Example.org", "Example.org", 443, true},
        {"wss://10.0.0.5:9000/", "10.0.0.5", 9000, true},
        {"http://example.org", "example.org", 80, false},
        {"ws://localhost:8720", "localhost", 8720, false},
        {"[::1]:8720", "::1", 8720, false},
        {"https://[2001:db8::7]:443", "2001:db8::7", 443, true},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto endpoint = parseServerAddress(c.text, error);
        // Has to be an ASSERT, as the lines below dereference the optional.
        ASSERT_TRUE(endpoint.has_value()) << c.text << ": " << error;
        EXPECT_EQ(endpoint->host, c.host) << c.text;
        EXPECT_EQ(endpoint->port, c.port) << c.text;
        EXPECT_EQ(endpoint->tls, c.tls) << c.text;
    }
}

// The rows sit at the edges of the rules: ports 0 and 65536 lie just outside 1 to 65535, a host
// without a scheme must name its port, an IPv6 address needs both brackets, and a path is refused.
TEST(ServerAddress, MalformedFormsAreRefusedWithAReason) {
    for (const char* text : {"example.org", "example.org:0", "example.org:65536", "ftp://host:21",
                             "https://", "host:port", ":8720", "::1:8720", "[::1:8720",
                             "https://host:", "ho st:80", "host:80/path"}) {
        // Fresh for each text, so a reason left by the previous one can't satisfy the check.
        std::string error;
        EXPECT_FALSE(parseServerAddress(text, error).has_value()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(ServerAddress, PasswordsTravelOnlyEncryptedOrOnThisMachine) {
    const struct {
        ServerEndpoint endpoint;
        bool allowed;
    } cases[] = {
        {{"127.0.0.1", 8720, false, {}}, true},
        {{"127.8.9.10", 8720, false, {}}, true},
        {{"localhost", 8720, false, {}}, true},
        {{"::1", 8720, false, {}}, true},
        {{"example.org", 443, true, {}}, true},
        {{"203.0.113.9", 8720, true, {}}, true},
        {{"example.org", 8720, false, {}}, false},
        {{"203.0.113.9", 8720, false, {}}, false},
        {{"128.0.0.1", 8720, false, {}}, false},
        {{"localhost.example.org", 8720, false, {}}, false},
        {{"::ffff:203.0.113.9", 8720, false, {}}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(passwordsMayTravelTo(c.endpoint), c.allowed)
            << c.endpoint.host << (c.endpoint.tls ? " (tls)" : " (plain)");
    }
}

// A backend client on a plain connection to another machine: what reaches the wire.
class PlainRemoteBackend : public ::testing::Test {
protected:
    std::vector<std::string> sent;  // request bodies that reached the transport
    Scheduler scheduler;
    // The handler answers every request with a successful login, so a password request that did
    // get through would reach the success callback and fail the test. The members above come first
    // because the client is built with the scheduler and its handler fills the list.
    BackendNetClient client{makeLoopbackHttpTransport([this](const server::HttpRequest& r) {
                                sent.push_back(r.body);
                                server::HttpResponse response;
                                response.body = R"({"playerId":"P1","sessionTicket":"t"})";
                                return response;
                            }),
                            scheduler, "5E1A7", false};

    // Callbacks are delivered by the scheduler, so nothing is reported until frames have run.
    void frames() {
        for (int i = 0; i < 3; ++i) {
            scheduler.advance(1.0 / 60);
        }
    }
};

TEST_F(PlainRemoteBackend, EmailLoginAndRegistrationFailWithoutSendingThePassword) {
    std::vector<BackendError> failures;
    const auto fail = [&](const BackendError& e) { failures.push_back(e); };
    client.loginWithEmail(
        "ana@example.org", "secret-pw", [](const LoginResult&) { FAIL() << "signed in"; }, fail);
    client.registerUser(
        "ana@example.org", "secret-pw", "", false,
        [](const LoginResult&) { FAIL() << "registered"; }, fail);
    EXPECT_TRUE(failures.empty());  // never inside the call
    frames();
    ASSERT_EQ(failures.size(), 2u);
    for (const auto& failure : failures) {
        EXPECT_EQ(failure.codeName, "InsecureConnection");
        EXPECT_EQ(failure.message, kInsecureConnectionText);
    }
    // The refusal has to happen before the transport: an error reported after sending would
    // already have exposed the password.
    EXPECT_TRUE(sent.empty());
}

TEST_F(PlainRemoteBackend, GuestsAndRecoveryMailsCarryNoPasswordAndStillWork) {
    std::optional<LoginResult> guest;
    bool mailed = false;
    client.loginWithCustomId(
        "device-1", true, [&](const LoginResult& r) { guest = r; },
        [](const BackendError& e) { FAIL() << e.message; });
    client.sendAccountRecoveryEmail(
        "ana@example.org", [&] { mailed = true; },
        [](const BackendError& e) { FAIL() << e.message; });
    frames();
    ASSERT_TRUE(guest.has_value());
    EXPECT_EQ(guest->playerId, "P1");
    EXPECT_TRUE(mailed);
    // One request for each call, which also shows that the recording transport works and that an
    // empty list in the test above means something.
    EXPECT_EQ(sent.size(), 2u);
}

}  // namespace
}  // namespace ludo::platform::net
