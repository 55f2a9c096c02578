#include "ServerServices.h"

#include <stdexcept>
#include <system_error>

#include "core/Config.h"
#include "core/Server.h"
#include "net/BackendNetClient.h"
#include "net/ChatNetClient.h"
#include "net/ChatTransport.h"
#include "net/RealtimeWsClient.h"
#include "net/SocialSandboxSdk.h"
#include "server/app/Services.h"

namespace ludo::platform::net {

namespace {

ServiceIds idsOf(const server::ServerConfig& config) {
    return {config.titleId, config.realtimeAppId, config.chatAppId, config.chatAppVersion};
}

// A phone hosts a handful of connections: two I/O threads and a few hashing workers are plenty.
server::ServerConfig embeddedConfig(const std::filesystem::path& dataDir) {
    server::ServerConfig config;
    config.listen = "127.0.0.1:0";
    config.dataDir = dataDir.string();
    config.threads = 2;
    config.httpWorkers = 4;
    config.logLevel = "info";
    return config;
}

}  // namespace

ServiceIds defaultServiceIds() {
    return idsOf(server::ServerConfig{});
}

EmbeddedServer::EmbeddedServer(const std::filesystem::path& dataDir) {
    std::error_code error;
    std::filesystem::create_directories(dataDir, error);
    if (error) {
        throw std::runtime_error("cannot create " + dataDir.string() + ": " + error.message());
    }
    log_.open(dataDir / "server.log", std::ios::app);
    if (!log_) {
        throw std::runtime_error("cannot write " + (dataDir / "server.log").string());
    }
    server_ = std::make_unique<server::Server>(log_);
    server::addAllServices(*server_);
    port_ = server_->start(embeddedConfig(dataDir));
}

EmbeddedServer::~EmbeddedServer() {
    server_->stop();
}

ServiceIds EmbeddedServer::ids() const {
    return idsOf(server_->config());
}

Services makeServerServices(Engine& engine, const std::string& host, std::uint16_t port,
                            const ServiceIds& ids, const std::filesystem::path& deviceDir) {
    Services services;
    RealtimeWsClient::Options realtime;
    realtime.host = host;
    realtime.port = port;
    services.realtime = std::make_unique<RealtimeWsClient>(engine, realtime);
    services.backend = std::make_unique<BackendNetClient>(makeHttpTransport(host, port),
                                                          engine.scheduler(), ids.titleId);
    services.makeChatClient = [host, port]() -> std::unique_ptr<ChatClient> {
        return std::make_unique<ChatNetClient>(makeChatWebSocketTransport(host, port));
    };
    std::error_code ignored;  // a missing folder only costs the sandbox account its memory
    std::filesystem::create_directories(deviceDir, ignored);
    services.social = std::make_unique<SocialSandboxSdk>(
        makeHttpTransport(host, port), engine.scheduler(),
        socialAccountFile((deviceDir / "social-sandbox-account").string()));
    return services;
}

}  // namespace ludo::platform::net
