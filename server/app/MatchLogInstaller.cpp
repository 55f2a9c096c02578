/*
 * Connects match keeping to the server: a writer that stores matches, and an admin route that
 * returns one as JSON. A request must come from loopback, carry the admin token, use GET and name
 * a well-formed id, in that order, before the store is read. A caller without the token therefore
 * learns nothing about ids or stored matches.
 */
#include "MatchLogInstaller.h"

#include <sodium.h>

#include <nlohmann/json.hpp>

#include "MatchLogWriter.h"
#include "server/matchlog/MatchFile.h"

namespace ludo::server {

namespace {

constexpr const char* kMatchesPrefix = "/admin/v1/matches/";

// Accepts the whole 127.x.x.x range, IPv6 loopback, and IPv4 loopback written as an IPv6-mapped
// address, as a dual-stack socket reports it.
bool isLoopbackPeer(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1" ||
           address.rfind("::ffff:127.", 0) == 0;
}

// An empty configured token matches nothing, not even an empty header, so leaving it unset turns
// the route off. The sizes are compared first because sodium_memcmp reads the same length from
// both; its time does not depend on where they differ.
bool tokenMatches(const std::string& wanted, const std::string& given) {
    return !wanted.empty() && given.size() == wanted.size() &&
           sodium_memcmp(given.data(), wanted.data(), wanted.size()) == 0;
}

HttpResponse failure(int status, const std::string& error, const std::string& message) {
    HttpResponse response;
    response.status = status;
    response.body = nlohmann::json{{"error", error}, {"message", message}}.dump();
    return response;
}

}  // namespace

bool isMatchId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

HttpResponse exportMatchRequest(MatchLogStore& store, const std::string& adminToken,
                                const HttpRequest& request) {
    if (!isLoopbackPeer(request.remoteAddress)) {
        return failure(403, "forbidden", "The admin request is served on loopback only");
    }
    // Behind a reverse proxy every peer is loopback: the address alone proves nothing.
    if (!tokenMatches(adminToken, request.header("x-admin-token"))) {
        return failure(403, "forbidden",
                       adminToken.empty() ? "Admin requests are off: the server has no admin-token"
                                          : "The admin request needs the server's admin token");
    }
    if (request.method != "GET") {
        return failure(405, "method_not_allowed", "Kept matches are read with GET");
    }
    // What follows the 18-character prefix is the id. A path shorter than the prefix would make
    // substr throw, so this handler belongs only on routes under it.
    const std::string id = request.path.substr(std::string(kMatchesPrefix).size());
    if (!isMatchId(id)) {
        return failure(400, "bad_match_id", "A match id is 32 lower-case hexadecimal digits");
    }
    try {
        const auto match = store.findMatch(id);
        if (!match) {
            return failure(404, "not_found", "No kept match has that id");
        }
        HttpResponse response;
        response.body = matchlog::toJson(*match);
        // A StoreError becomes a 503 below; other exceptions pass through to the caller.
        return response;
    } catch (const StoreError& error) {
        return failure(503, "store_unavailable", error.what());
    }
}

void installMatchLog(ServiceRegistry& registry, ServiceContext& context,
                     const std::shared_ptr<BackendStack>& stack) {
    MatchLogWriterOptions options;
    options.retentionDays = context.config.matchLogDays;
    auto writer = std::make_shared<MatchLogWriter>(stack->store(), stack, context.log,
                                                   context.metrics, std::move(options));
    // The hook may be empty, in which case the writer is not handed on.
    if (context.keepMatchesIn) {
        context.keepMatchesIn(writer);
    }
    const std::string adminToken = context.config.ads.adminToken;
    // The other methods are routed here too, so they pass the same address and token checks before
    // they get their 405.
    for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
        registry.addBlockingHttpRoute(
            method, kMatchesPrefix, [stack, adminToken](const HttpRequest& request) {
                return exportMatchRequest(stack->store(), adminToken, request);
            });
    }
    context.log.info("match_log_installed",
                     {{"days", std::to_string(context.config.matchLogDays)}});
}

}  // namespace ludo::server
