// The game's social-network SDK reading the sandbox's answers. The game signs in, reads the
// Graph, sends a game request, shares a link and befriends another account, over and over; each
// input line answers the next HTTP call as "<HTTP status> <body>" (no lines left: the network is
// down). Each operation ends in exactly one callback, and a sign-in either fails with a reason or
// hands over a token.

#include <charconv>
#include <deque>
#include <memory>

#include "FuzzSupport.h"
#include "net/SocialSandboxSdk.h"
#include "platform/Scheduler.h"

namespace {

using ludo::fuzz::require;
using namespace ludo::platform;
using ludo::platform::net::HttpCall;
using ludo::platform::net::HttpResult;

struct ScriptedTransport final : net::HttpTransport {
    void send(HttpCall call, std::function<void(HttpResult)> done) override {
        require(call.target.rfind("/social/v1/", 0) == 0, "calls go under /social/v1/");
        HttpResult result;
        if (!answers.empty()) {
            const std::string_view answer = answers.front();
            answers.pop_front();
            const auto space = answer.find(' ');
            const std::string_view status = answer.substr(0, space);
            std::from_chars(status.data(), status.data() + status.size(), result.status);
            if (space != std::string_view::npos) {
                result.body = std::string(answer.substr(space + 1));
            }
        }
        if (result.status == 0) {
            result.transportError = "network down";
        }
        done(std::move(result));
    }
    std::deque<std::string_view> answers;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Scheduler scheduler;
    auto owned = std::make_unique<ScriptedTransport>();
    ScriptedTransport& transport = *owned;
    for (std::string_view line : ludo::fuzz::linesOf(ludo::fuzz::textOf(data, size))) {
        transport.answers.push_back(line);
    }
    net::SocialSandboxSdk sdk(std::move(owned), scheduler, net::socialAccountInMemory());
    int inits = 0;
    sdk.init([&inits] { ++inits; });
    scheduler.advance(1.0 / 60);
    require(inits == 1 && sdk.isInitialized(), "init completes once");

    // Each round makes five calls or more; stop when the answers ran out.
    for (int round = 0; round < 8 && !transport.answers.empty(); ++round) {
        int done = 0;
        sdk.logInWithReadPermissions({"public_profile", "user_friends"},
                                     [&done](const SocialLoginResult& r) {
                                         ++done;
                                         if (!r.error.empty()) {
                                             require(!r.token, "a failed sign-in has no token");
                                         } else if (!r.cancelled) {
                                             require(r.token.has_value(), "a sign-in has a token");
                                         }
                                     });
        sdk.graphGet("/me?fields=name,picture.width(200).height(200)",
                     [&done](const GraphResult&) { ++done; });
        sdk.appRequest("Play with me", {"123"}, [&done](const AppRequestResult&) { ++done; });
        sdk.shareLink("https://example.org/ludo", "Ludo", "A game",
                      [&done](const ShareResult&) { ++done; });
        sdk.addSandboxFriend("456", [&done](const std::string&) { ++done; });
        require(done == 0, "no callback runs inside the call");
        for (int frame = 0; frame < 4; ++frame) {
            scheduler.advance(1.0 / 60);  // a new account's sign-in takes a second answer
        }
        require(done == 5, "each operation ends in one callback");
        if (round % 2 == 1) {
            sdk.logOut();
        }
    }
    return 0;
}
