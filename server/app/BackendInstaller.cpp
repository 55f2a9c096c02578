/*
 * Turns the server's configuration into options for one backend stack, builds it and connects it
 * to the server's routes, chat socket, metrics, log and settlement. Requests then run from a
 * registered route into a service of the stack, while log events, commit reports and mail outcomes
 * come back through callbacks set here. The callbacks must be in place before the stack is built,
 * because the options are moved into it. Several of them refer to the context's logger, metrics
 * and secret, which must therefore outlive the stack.
 */
#include "BackendInstaller.h"

#include <sstream>
#include "BackendStack.h"
#include "MatchLogInstaller.h"
#include "QueuedSettlement.h"
#include "server/ads/AdSandbox.h"

#include "server/core/AuthToken.h"
#include "server/core/Logger.h"
#include "server/core/Metrics.h"
#include "server/shop/Receipt.h"

namespace ludo::server {

namespace {

// The sink keeps a reference, so the logger must outlive every copy of it. A level other than the
// three tested is logged as Error, so a new one would not be played down.
LogSink serverLogSink(Logger& logger) {
    return [&logger](EventLevel level, std::string_view component, std::string_view message) {
        LogLevel mapped = level == EventLevel::Debug     ? LogLevel::Debug
                          : level == EventLevel::Info    ? LogLevel::Info
                          : level == EventLevel::Warning ? LogLevel::Warn
                                                         : LogLevel::Error;
        logger.log(mapped, component, {{"message", std::string(message)}});
    };
}

// The store's metrics are looked up once, the per-operation ones as operations come.
void countIntoMetrics(BackendStackOptions& options, Metrics& metrics) {
    // The lambdas below copy this plain pointer, which is why they can run after this function has
    // returned, as long as the metrics object exists.
    Metrics* m = &metrics;
    options.monitor.request = [m](std::string_view operation, std::string_view result,
                                  double seconds) {
        // One operation label serves both series. The counter adds the result to it but the
        // histogram does not, so the times of failed and successful requests of an operation fall
        // into the same histogram.
        const std::string op = metricLabel("operation", std::string(operation));
        m->increment("ludo_backend_requests_total", "backend requests, by operation and result",
                     op + "," + metricLabel("result", std::string(result)));
        m->histogram("ludo_backend_request_seconds", "time to answer a backend request",
                     latencyBuckets(), op)
            .observe(seconds);
    };
    options.monitor.refusal = [m](std::string_view reason) {
        countRefusal(*m, "backend", std::string(reason));
    };
    // The two counters share one metric name and differ only in the result label, so their sum is
    // the number of commits tried.
    auto& commits = metrics.counter("ludo_store_commits_total", "group commits of the store",
                                    metricLabel("result", "ok"));
    auto& failedCommits = metrics.counter("ludo_store_commits_total", "group commits of the store",
                                          metricLabel("result", "failed"));
    auto& writes =
        metrics.counter("ludo_store_writes_total", "writes acknowledged durable by the store");
    auto& commitSeconds = metrics.histogram(
        "ludo_store_commit_seconds", "time of one group commit, sync included", latencyBuckets());
    auto& writesPerCommit =
        metrics.histogram("ludo_store_commit_writes", "writes sharing one group commit",
                          {1, 2, 4, 8, 16, 32, 64, 128, 256, 512});
    // The captured names are themselves references, so the lambda is bound to the metrics' own
    // objects and not to locals that end with this function.
    options.onCommit = [&commits, &failedCommits, &writes, &commitSeconds,
                        &writesPerCommit](const CommitReport& report) {
        (report.committed ? commits : failedCommits).fetch_add(1, std::memory_order_relaxed);
        // A failed commit of 8 writes adds one to the failed count and nothing to the acknowledged
        // writes, yet its time and its size of 8 still enter the two histograms.
        if (report.committed) {
            writes.fetch_add(report.writes, std::memory_order_relaxed);
        }
        commitSeconds.observe(report.seconds);
        writesPerCommit.observe(static_cast<double>(report.writes));
    };
    options.onMail = [m](std::string_view outcome) {
        m->increment("ludo_backend_mails_total",
                     "mails sent to the relay, written to the outbox "
                     "or failed",
                     metricLabel("result", std::string(outcome)));
    };
}

// The ad sandbox reads sessions and credits coins in the backend's store.
void installAdSandbox(ServiceRegistry& registry, ServiceContext& context,
                      const std::shared_ptr<BackendStack>& stack) {
    const AdsSettings& settings = context.config.ads;
    AdSandboxConfig ads;
    ads.titleId = context.config.titleId;
    ads.videoRewardsPerDay = settings.videoRewardsPerDay;
    ads.videoSeconds = settings.videoSeconds;
    // Read back from the built backend rather than from the settings, so the sandbox works with
    // the limit the backend really has for the store they share.
    ads.maxKeysPerPlayer = stack->backend()->config().maxKeysPerPlayer;
    ads.adminToken = settings.adminToken;
    std::string network;
    // Splits the comma-separated list and drops empty pieces: "a,,b" gives a and b, and an empty
    // setting leaves the set empty.
    for (std::istringstream list(settings.noFill); std::getline(list, network, ',');) {
        if (!network.empty()) {
            ads.noFill.insert(network);
        }
    }
    auto sandbox = std::make_shared<AdSandbox>(std::move(ads), stack->store(), context.secret,
                                               serverLogSink(context.log), systemUnixClock());
    for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
        // The handler holds the stack as well as the sandbox, because the sandbox works on a store
        // that the stack owns.
        registry.addBlockingHttpRoute(
            method, AdSandbox::kPrefix,
            [sandbox, stack](const HttpRequest& r) { return sandbox->handle(r); });
    }
}

}  // namespace

void installBackendServices(ServiceRegistry& registry, ServiceContext& context) {
    const ServerConfig& config = context.config;
    BackendStackOptions options;
    options.dataDir = config.dataDir;
    options.store = config.store;
    options.backend.titleId = config.titleId;
    options.backend.tokenAppIds = {config.realtimeAppId, config.chatAppId};
    options.backend.authTokenTtlSeconds = config.tokenLifetimeSeconds;
    const BackendSettings& settings = config.backend;
    options.backend.loginsPerSecondPerAddress = settings.loginsPerSecondPerAddress;
    // The burst is four times the rate for logins and for calls alike: 5 logins a second give a
    // burst of 20. Changing a rate setting therefore moves its burst too.
    options.backend.loginBurstPerAddress = settings.loginsPerSecondPerAddress * 4;
    options.backend.callsPerSecondPerPlayer = settings.callsPerSecondPerPlayer;
    options.backend.callBurstPerPlayer = settings.callsPerSecondPerPlayer * 4;
    options.backend.wallet.allowDevCoins = settings.allowDevCoins;
    options.chat.appId = config.chatAppId;
    options.chat.appVersion = config.chatAppVersion;
    options.smtp.url = settings.smtpUrl;
    options.smtp.username = settings.smtpUsername;
    options.smtp.password = settings.smtpPassword;
    options.smtp.requireTls = settings.smtpRequireTls;
    options.log = serverLogSink(context.log);
    countIntoMetrics(options, context.metrics);
    options.clock = systemUnixClock();
    // The secret lives as long as the server; the services never log it.
    const std::string& secret = context.secret;
    options.receiptKey = deriveReceiptKey(secret);
    // The secret is captured by reference here and in the chat check below, so the string in the
    // context must stay in place while the stack can still call them.
    options.mintToken = [&secret](const std::string& playerId, const std::string& appId,
                                  std::int64_t expiresAt) {
        return mintAuthToken(secret, TokenClaims{playerId, appId, expiresAt});
    };
    // Copied into the check by value, since it runs long after this function and its options are
    // gone.
    std::string chatAppId = config.chatAppId;
    UnixClock clock = options.clock;
    options.checkChatToken = [&secret, chatAppId, clock](std::string_view token,
                                                         std::string_view userId) {
        TokenCheck check = verifyAuthToken(secret, token, userId, chatAppId, clock());
        // An empty string means the token is accepted; otherwise the text says why it was refused.
        return check == TokenCheck::Ok ? std::string{} : std::string(describe(check));
    };

    options.usersShareRoom = context.usersShareRoom;

    // Taken before the options are moved away: afterwards the url could read as empty, and the log
    // would report "outbox" for a server that uses SMTP.
    const std::string mailMode = options.smtp.url.empty() ? "outbox" : "smtp";
    const std::string storeName = describeStore(StoreChoice{config.store, config.dataDir});
    auto stack = std::make_shared<BackendStack>(std::move(options));
    // Every route holds the stack, so the store outlives the last request the listener serves.
    for (const auto& path : stack->backend()->paths()) {
        for (const char* method : {"POST", "GET", "PUT", "DELETE"}) {
            registry.addBlockingHttpRoute(method, path, [stack](const HttpRequest& r) {
                return stack->backend()->handle(r);
            });
        }
    }
    for (const char* method : {"GET", "POST"}) {
        registry.addBlockingHttpRoute(method, "/social/", [stack](const HttpRequest& r) {
            return stack->social()->handle(r);
        });
    }
    for (const char* method : {"GET", "POST"}) {
        registry.addBlockingHttpRoute(method, "/store/v1/", [stack](const HttpRequest& r) {
            return stack->shop()->handle(r);
        });
    }
    registry.addWebSocket("/chat", stack->chat());
    // Both installers need the finished stack, since they build on its store.
    installAdSandbox(registry, context, stack);
    installMatchLog(registry, context, stack);
    // The referee's match fees and prizes go to this backend's wallet.
    if (CoinWallet* wallet = stack->backend()->wallet()) {
        context.settlement->set(std::make_shared<QueuedSettlement>(*wallet, stack));
    }
    context.log.info("backend_installed",
                     {{"data_dir", config.dataDir}, {"store", storeName}, {"mail", mailMode}});
}

}  // namespace ludo::server
