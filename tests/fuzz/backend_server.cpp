// The backend's /api/v1 requests and the social sandbox's /social requests, called in-process as
// the listener calls them, over a real SQLite file in a temporary folder. An input is
//   <METHOD> <path after /api/v1/, or social/...>[?query]
//   <ticket: "own", "other", "none" or the ticket itself>
//   <body...>
// and "@ME@", "@OTHER@" in the body stand for the two players' ids, "@SOCIAL@" for a valid
// access token of the social sandbox. Every answer must be JSON in the documented shape, no
// request may end in an internal error, and no outgoing mail may carry a line break in a header.

#include <sodium.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "FuzzSupport.h"
#include "core/Url.h"
#include "net/BackendTransport.h"
#include "server/backend/BackendService.h"
#include "server/social/SocialSandbox.h"
#include "server/store/SqliteStore.h"

namespace {

using ludo::fuzz::require;
using nlohmann::json;
namespace server = ludo::server;

// Runs one HTTP request per input against real backend and sandbox services and checks the shape
// of the answer. The entry point cuts the input into method, target, ticket and body, fills in the
// placeholders, and passes the result through Backend::call to checkAnswer. The Backend is built
// at the first input and kept for the life of the process, so what one request stores is still
// there for the next. Both services share one SQLite store and a clock that stands still at this
// value.
constexpr std::int64_t kNow = 1'800'000'000;

// Mails are formatted as they would be sent, then checked instead of written.
struct CheckingMailer final : server::Mailer {
    void send(const server::MailMessage& message) override {
        // All three header fields are checked before the mail is formatted, so a line break is
        // reported as such and not hidden in the finished text.
        for (const std::string* header : {&message.to, &message.subject, &message.from}) {
            require(header->find_first_of("\r\n") == std::string::npos,
                    "no line break in a mail header");
        }
        require(!server::formatMail(message, "<fuzz@ludo>").empty(), "a mail has text");
    }
};

// Owns the services and what they are handed: the store goes to both, the mailer and the sandbox
// to the backend. They are therefore built in the order store, sandbox, backend, and the two
// players and the social token come last because they are obtained through call().
struct Backend {
    std::filesystem::path dir;
    std::unique_ptr<server::SqliteStore> store;
    CheckingMailer mailer;
    std::unique_ptr<server::SocialSandbox> social;
    std::unique_ptr<server::BackendService> backend;
    std::string myId, myTicket, otherId, otherTicket, socialToken;

    Backend() {
        const char* tmp = std::getenv("TMPDIR");
        // The process id keeps fuzzers running side by side apart: process 4711 with TMPDIR unset
        // or empty uses /tmp/ludo-fuzz-backend-4711.
        dir = std::filesystem::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") /
              ("ludo-fuzz-backend-" + std::to_string(::getpid()));
        // A process that aborted leaves its folder behind, and its id can come round again; the
        // run must start from an empty database.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        store = std::make_unique<server::SqliteStore>(
            server::SqliteStoreOptions{(dir / "ludo.sqlite").string(), 2, 64});
        auto quiet = [](server::EventLevel, std::string_view, std::string_view) {};
        auto clock = [] { return kNow; };
        server::SocialSandboxConfig socialConfig;
        // Limits this high keep the many requests of one process from being refused as too
        // frequent, which would hide the code behind the limits.
        socialConfig.accountsPerSecondPerAddress = socialConfig.accountsBurstPerAddress = 1e9;
        socialConfig.callsPerSecondPerUser = socialConfig.callsBurstPerUser = 1e9;
        social = std::make_unique<server::SocialSandbox>(socialConfig, *store, quiet, clock);
        server::BackendConfig config;
        config.passwordOpsLimit = 1;  // cheap hashing: the fuzzer is after the parsing
        config.passwordMemLimit = 8192;
        config.loginsPerSecondPerAddress = config.loginBurstPerAddress = 1e9;
        config.callsPerSecondPerPlayer = config.callBurstPerPlayer = 1e9;
        config.passwordAttemptsPerSecondPerEmail = config.passwordAttemptBurstPerEmail = 1e9;
        config.recoveryMailsPerSecondPerEmail = config.recoveryMailBurstPerEmail = 1e9;
        // Joins its arguments as plain text, without a signature: "x", "y" and 5 give "x|y|5".
        auto mint = [](const std::string& p, const std::string& a, std::int64_t e) {
            return p + "|" + a + "|" + std::to_string(e);
        };
        backend = std::make_unique<server::BackendService>(
            config, server::BackendDependencies{*store, mailer, social.get(), mint, quiet, clock});
        std::tie(myId, myTicket) = guest("fuzz-me");
        std::tie(otherId, otherTicket) = guest("fuzz-other");
        socialToken = socialAccountToken();
    }
    // Takes the services down before the store they were given, and the store before the folder
    // that holds its file. The error_code overload keeps a failed removal from throwing out of the
    // destructor.
    ~Backend() {
        backend.reset();
        social.reset();
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Builds the request and picks the service by the path's prefix: "social/v1/accounts" goes to
    // the sandbox as "/social/v1/accounts", "login/custom-id" to the backend as
    // "/api/v1/login/custom-id". The ticket travels as a bearer token in the first case and as
    // x-session-ticket in the second; an empty ticket sends no such header.
    server::HttpResponse call(const std::string& method, const std::string& target,
                              const std::string& ticket, const std::string& body) {
        std::string path;
        std::map<std::string, std::string> query;
        server::splitTarget(target, path, query);
        server::HttpRequest request;
        request.method = method;
        request.body = body;
        request.remoteAddress = "127.0.0.1";
        request.query = std::move(query);
        const bool toSocial = path.rfind("social/", 0) == 0;
        request.path = "/" + (toSocial ? path : "api/v1/" + path);
        if (toSocial) {
            request.headers["host"] = "127.0.0.1:8720";
            if (!ticket.empty()) {
                request.headers["authorization"] = "Bearer " + ticket;
            }
            return social->handle(request);
        }
        if (!ticket.empty()) {
            request.headers["x-session-ticket"] = ticket;
        }
        return backend->handle(request);
    }

    // Logs in with a custom id, creating the account, and returns player id and session ticket. A
    // refused login has no such fields, so at() throws and the setup stops there.
    std::pair<std::string, std::string> guest(const std::string& customId) {
        auto reply = call(
            "POST", "login/custom-id", "",
            json{{"titleId", "5E1A7"}, {"customId", customId}, {"createAccount", true}}.dump());
        const json body = json::parse(reply.body);
        return {body.at("playerId").get<std::string>(),
                body.at("sessionTicket").get<std::string>()};
    }

    // Takes two requests: the first creates an account, the second trades its id and secret for an
    // access token with the four permissions.
    std::string socialAccountToken() {
        const json account =
            json::parse(call("POST", "social/v1/accounts", "", R"({"name":"Fuzz"})").body);
        const json token =
            json::parse(call("POST", "social/v1/oauth/token", "",
                             json{{"userId", account.at("id")},
                                  {"secret", account.at("secret")},
                                  {"permissions",
                                   {"public_profile", "email", "user_friends", "publish_actions"}}}
                                 .dump())
                            .body);
        return token.at("accessToken").get<std::string>();
    }
};

// The search goes on behind the inserted text, so a value that contains the placeholder is not
// expanded again. With "U1" for "@ME@", "@ME@@ME@" becomes "U1@ME@" and then "U1U1". The
// placeholder must not be empty, or the search would find a match at each position without end.
void replaceAll(std::string& text, std::string_view from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

void checkAnswer(const server::HttpResponse& response, bool toSocial) {
    require(response.status != 500, "no request ends in an internal error");
    if (response.contentType != "application/json") {
        require(toSocial && response.status == 200, "only sandbox pictures are not JSON");
        return;
    }
    // With exceptions off, text that is not JSON gives a discarded value, which fails the object
    // check below.
    const json body = json::parse(response.body, nullptr, false);
    require(body.is_object(), "every answer is a JSON object");
    if (response.status == 200) {
        return;
    }
    require(body.contains("error") && body["error"].is_object(), "a refusal carries its error");
    const json& error = body["error"];
    require(error.contains("message") && error["message"].is_string(), "an error has a message");
    require(error.contains("code") && error["code"].is_number_integer(), "an error has a code");
    if (!toSocial) {
        require(error.contains("name") && error["name"].is_string(), "an error has a name");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Backend b;
    const auto lines = ludo::fuzz::linesOf(ludo::fuzz::textOf(data, size));
    if (lines.size() < 2) {
        return 0;
    }
    const std::string_view first = lines[0];
    const auto space = first.find(' ');
    if (space == std::string_view::npos) {
        return 0;
    }
    const std::string method(first.substr(0, space));
    const std::string target(first.substr(space + 1));
    const bool toSocial = target.rfind("social/", 0) == 0;
    std::string ticket(lines[1]);
    if (ticket == "own") {
        // "own" follows the service addressed, while "other" is the second player's backend ticket
        // even on a social path.
        ticket = toSocial ? b.socialToken : b.myTicket;
    } else if (ticket == "other") {
        ticket = b.otherTicket;
    } else if (ticket == "none") {
        ticket.clear();
    }
    const std::string_view text = ludo::fuzz::textOf(data, size);
    // Skips two lines and their line breaks, so the body keeps its own. "GET x", "own" and "{}" on
    // three lines give 5 + 1 + 3 + 1 = 10, where "{}" starts. Without a break after the ticket
    // this lies past the end, which the next line turns into an empty body.
    const std::size_t bodyAt = lines[0].size() + 1 + lines[1].size() + 1;
    std::string body(bodyAt < text.size() ? text.substr(bodyAt) : std::string_view{});
    replaceAll(body, "@ME@", b.myId);
    replaceAll(body, "@OTHER@", b.otherId);
    replaceAll(body, "@SOCIAL@", b.socialToken);
    checkAnswer(b.call(method, target, ticket, body), toSocial);
    return 0;
}
