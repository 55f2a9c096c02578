#pragma once
// The social-network sandbox under /social/: accounts with generated profile pictures and
// friend lists, sign-in with read permissions, the Graph reads the game makes, game
// requests and link shares. It stands in for the real network, which cannot be reached here.

#include <memory>
#include <string>

#include "SocialDirectory.h"
#include "server/core/Http.h"
#include "server/core/ServiceSupport.h"
#include "server/store/Store.h"

namespace ludo::server {

struct SocialSandboxConfig {
    // Prefix of picture addresses in Graph answers; empty: built from the request's Host.
    std::string publicBaseUrl;
    std::int64_t tokenTtlSeconds = 60LL * 24 * 3600;
    std::size_t maxListedFriends = 5000;
    std::size_t maxBodyBytes = 16 * 1024;
    double accountsPerSecondPerAddress = 2;
    double accountsBurstPerAddress = 20;
    double callsPerSecondPerUser = 20;
    double callsBurstPerUser = 100;
};

class SocialSandbox final : public SocialDirectory {
public:
    SocialSandbox(SocialSandboxConfig config, SocialStore& store, LogSink log, UnixClock clock);

    HttpResponse handle(const HttpRequest& request);

    std::optional<SocialIdentity> verifyAccessToken(std::string_view accessToken) override;
    std::vector<std::string> friendIds(std::string_view userId) override;

private:
    HttpResponse createAccount(const HttpRequest& request);
    HttpResponse signIn(const HttpRequest& request);
    HttpResponse addFriend(const HttpRequest& request, const SocialIdentity& caller);
    HttpResponse graph(const HttpRequest& request, const SocialIdentity& caller);
    HttpResponse gameRequest(const HttpRequest& request, const SocialIdentity& caller);
    HttpResponse shareLink(const HttpRequest& request, const SocialIdentity& caller);
    HttpResponse picture(const HttpRequest& request);
    std::string pictureUrl(const HttpRequest& request, const std::string& userId, int size) const;

    SocialSandboxConfig config_;
    SocialStore& store_;
    LogSink log_;
    UnixClock clock_;
    RateLimiter accountLimiter_;
    RateLimiter callLimiter_;
};

void registerSocialSandbox(ServiceRegistry& registry, std::shared_ptr<SocialSandbox> sandbox);

}  // namespace ludo::server
