// The game's backend client reading the backend's answers. The game makes every request in turn;
// each input line answers the next one as "<HTTP status> <body>". Whatever the answers hold, each
// request ends in exactly one of its two callbacks, on the main thread, and a failure carries a
// message.

#include <charconv>
#include <memory>

#include "FuzzSupport.h"
#include "net/BackendNetClient.h"
#include "platform/Scheduler.h"

namespace {

using ludo::fuzz::require;
using namespace ludo::platform;
using ludo::platform::net::HttpCall;
using ludo::platform::net::HttpResult;

// Feeds scripted HTTP answers to a BackendNetClient and counts how its requests end. The entry
// point puts the next input line into the transport, starts one request with a fresh Outcome,
// advances the scheduler by three frames and checks the count. The transport calls back while send
// is still running, so the client has to hold the result until the scheduler runs. Client,
// transport and scheduler live through the whole input, an Outcome for one line.
struct ScriptedTransport final : net::HttpTransport {
    void send(HttpCall call, std::function<void(HttpResult)> done) override {
        require(call.target.rfind("/api/v1/", 0) == 0, "requests go under /api/v1/");
        HttpResult result;
        const auto space = answer.find(' ');
        const std::string_view status = answer.substr(0, space);
        // from_chars leaves status untouched when the line does not start with a number. "200 {}"
        // gives status 200 and body "{}"; "404" without a space gives status 404 and an empty
        // body.
        std::from_chars(status.data(), status.data() + status.size(), result.status);
        result.body = space == std::string_view::npos ? "" : std::string(answer.substr(space + 1));
        if (result.status == 0) {
            result.transportError = "connection refused";
        }
        done(std::move(result));
    }
    std::string_view answer;
};

// Success and failure share one counter, so a request that ends both ways gives 2 and one that
// does not end gives 0.
struct Outcome {
    int calls = 0;
    void ok() { ++calls; }
    void fail(const BackendError& error) {
        require(!error.message.empty(), "a failure carries a message");
        ++calls;
    }
};

// The line's index picks the request: 13 takes the default case and 14 starts again with case 0.
// The callbacks hold a reference to o, so o must outlive their last call.
void request(BackendClient& client, std::size_t which, Outcome& o) {
    auto fail = [&o](const BackendError& e) { o.fail(e); };
    auto done = [&o] { o.ok(); };
    switch (which % 14) {
        case 0:
            return client.loginWithCustomId(
                "device", true, [&o](const LoginResult&) { o.ok(); }, fail);
        case 1:
            return client.loginWithEmail(
                "a@example.org", "secret1", [&o](const LoginResult&) { o.ok(); }, fail);
        case 2:
            return client.registerUser(
                "a@example.org", "secret1", "Ann", true, [&o](const LoginResult&) { o.ok(); },
                fail);
        case 3:
            return client.loginWithSocialToken(
                "token", false, [&o](const LoginResult&) { o.ok(); }, fail);
        case 4:
            return client.linkSocialAccount("token", true, done, fail);
        case 5:
            return client.sendAccountRecoveryEmail("a@example.org", done, fail);
        case 6:
            return client.updateDisplayName("Ann", done, fail);
        case 7:
            return client.getUserData(
                "0123456789ABCDEF", [&o](const UserData&) { o.ok(); }, fail);
        case 8:
            return client.updateUserData({{"Coins", "100"}}, done, fail);
        case 9:
            return client.getFriendsList(
                true, [&o](const std::vector<FriendInfo>&) { o.ok(); }, fail);
        case 10:
            return client.addFriend("0123456789ABCDEF", done, fail);
        case 11:
            return client.removeFriend("0123456789ABCDEF", done, fail);
        case 12:
            return client.getRealtimeToken(
                "app", [&o](const std::string&) { o.ok(); }, fail);
        default:
            return client.updateUserData({}, nullptr, nullptr);  // fire and forget
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Scheduler scheduler;
    auto owned = std::make_unique<ScriptedTransport>();
    // Taken before the move: the client takes over the pointer, but the loop still sets the
    // answers through this object.
    ScriptedTransport& transport = *owned;
    net::BackendNetClient client(std::move(owned), scheduler, "5E1A7");
    const auto lines = ludo::fuzz::linesOf(ludo::fuzz::textOf(data, size));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        transport.answer = lines[i];
        Outcome outcome;
        request(client, i, outcome);
        require(outcome.calls == 0, "no callback runs inside the call");
        // Another player's record is read a turn later, with the reads asked for beside it.
        for (int frame = 0; frame < 3; ++frame) {
            scheduler.advance(1.0 / 60);
        }
        // At index 13, 27 and so on the request was given null callbacks, so there is nothing to
        // count.
        require(outcome.calls == (i % 14 == 13 ? 0 : 1), "each request ends in one callback");
    }
    return 0;
}
