/*
 * Hosts ludo-server inside the calling process, or finds the game that already does, and builds
 * the clients that talk to a server. openEmbeddedServices first tries to construct an
 * EmbeddedServer; a lock on the data directory decides who hosts, and the loser polls the port
 * file that the winner publishes once its server has started. The resulting port and ids fit
 * makeServerServices, which wires the clients to one endpoint. The host touches the port file only
 * while it holds the lock.
 */
#include "ServerServices.h"

#include "AdsSandboxClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "core/Config.h"
#include "core/Server.h"
#include "net/BackendNetClient.h"
#include "net/ChatNetClient.h"
#include "net/ChatTransport.h"
#include "net/RealtimeWsClient.h"
#include "net/SandboxStorePurchases.h"
#include "net/SocialSandboxSdk.h"
#include "net/TlsClient.h"
#include "server/app/Services.h"

namespace ludo::platform::net {

namespace {

// Filled by position, and the four fields are all strings: a changed order in ServiceIds would
// still compile and swap the ids.
ServiceIds idsOf(const server::ServerConfig& config) {
    return {config.titleId, config.realtimeAppId, config.chatAppId, config.chatAppVersion};
}

// A phone hosts a handful of connections: two I/O threads and a few hashing workers are plenty.
server::ServerConfig embeddedConfig(const std::filesystem::path& dataDir) {
    server::ServerConfig config;
    // Port 0 lets the system pick a free port; the one actually bound is what start() returns.
    config.listen = "127.0.0.1:0";
    config.dataDir = dataDir.string();
    config.threads = 2;
    config.httpWorkers = 4;
    config.logLevel = "info";
    return config;
}

constexpr const char* kLockFile = "lock";
constexpr const char* kEndpointFile = "endpoint";

}  // namespace

// embeddedConfig leaves the ids at their defaults, so these also match a server that another game
// embeds.
ServiceIds defaultServiceIds() {
    return idsOf(server::ServerConfig{});
}

EmbeddedServer::EmbeddedServer(const std::filesystem::path& dataDir) : dataDir_(dataDir) {
    std::error_code error;
    std::filesystem::create_directories(dataDir, error);
    if (error) {
        throw std::runtime_error("cannot create " + dataDir.string() + ": " + error.message());
    }
    // Taken before the log is opened or a port bound, so a game that finds the directory busy
    // leaves the host's files alone.
    lockDirectory(dataDir);
    // A constructor that throws never gets its destructor run, so the catch below has to give the
    // lock back; otherwise the directory would stay locked while this process lives.
    try {
        log_.open(dataDir / "server.log", std::ios::app);
        if (!log_) {
            throw std::runtime_error("cannot write " + (dataDir / "server.log").string());
        }
        // log_ is declared before server_, so the stream is destroyed after the server that was
        // given it.
        server_ = std::make_unique<server::Server>(log_);
        server::addAllServices(*server_);
        port_ = server_->start(embeddedConfig(dataDir));
        // Comes last: a waiting game takes the file as a sign that the port can be tried.
        publishEndpoint();
    } catch (...) {
        ::close(lockFd_);
        throw;
    }
}

EmbeddedServer::~EmbeddedServer() {
    server_->stop();
    std::error_code ignored;
    // Removed while the lock is still held; after the unlock this could delete the file of the
    // next host.
    std::filesystem::remove(dataDir_ / kEndpointFile, ignored);
    ::close(lockFd_);  // releases the directory for the next game
}

void EmbeddedServer::lockDirectory(const std::filesystem::path& dataDir) {
    const auto lockPath = dataDir / kLockFile;
    // O_CLOEXEC keeps the descriptor out of programs this process starts, which would otherwise
    // hold the lock on after the game has closed it. The lock file itself stays on disk; only the
    // flock on it counts.
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) {
        throw std::runtime_error("cannot open " + lockPath.string() + ": " + std::strerror(errno));
    }
    // flock, not fcntl: it also keeps a second game in this same process out, as tests need.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close() may overwrite errno.
        const int why = errno;
        ::close(lockFd_);
        // Only a lock held elsewhere becomes EmbeddedServerBusy, the one error
        // openEmbeddedServices answers by waiting; other failures reach its caller.
        if (why == EWOULDBLOCK) {
            throw EmbeddedServerBusy("another game hosts the services of " + dataDir.string());
        }
        throw std::runtime_error("cannot lock " + lockPath.string() + ": " + std::strerror(why));
    }
    // What an earlier host left behind names a port nobody serves any more.
    std::error_code ignored;
    std::filesystem::remove(dataDir / kEndpointFile, ignored);
}

// Written whole or not at all, so a reader never sees half a port.
void EmbeddedServer::publishEndpoint() {
    const auto finalPath = dataDir_ / kEndpointFile;
    auto temporary = finalPath;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << port_ << '\n';
        // Flushed by hand so that a full disk shows up here; the stream's destructor would swallow
        // the error.
        if (!out.flush()) {
            throw std::runtime_error("cannot write " + temporary.string());
        }
    }
    // Both names lie in the same directory, so the rename replaces any old file in one step.
    std::filesystem::rename(temporary, finalPath);
}

namespace {

// Nothing for a missing, empty or unreadable file, and for numbers that are no port: 70000 is read
// into the wider unsigned and refused, where a direct cast to 16 bits would have made it 4464.
std::optional<std::uint16_t> publishedPort(const std::filesystem::path& dataDir) {
    std::ifstream in(dataDir / kEndpointFile);
    unsigned port = 0;
    if (!(in >> port) || port == 0 || port > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(port);
}

// Only tries to connect and hangs up again; no request is sent.
bool answersOnLoopback(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

}  // namespace

EmbeddedServices openEmbeddedServices(const std::filesystem::path& dataDir,
                                      std::chrono::milliseconds wait) {
    try {
        EmbeddedServices own;
        own.hosted = std::make_unique<EmbeddedServer>(dataDir);
        own.port = own.hosted->port();
        own.ids = own.hosted->ids();
        return own;
    } catch (const EmbeddedServerBusy&) {
        // The host may still be starting: its port appears once it listens.
        const auto deadline = std::chrono::steady_clock::now() + wait;
        // The body runs before the deadline is checked, so even a wait of zero gets one try. With
        // the default ten seconds and 50 ms pauses that makes at most about 200 tries.
        do {
            if (const auto port = publishedPort(dataDir); port && answersOnLoopback(*port)) {
                return {nullptr, *port, defaultServiceIds()};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < deadline);
        throw std::runtime_error("another game hosts the services of " + dataDir.string() +
                                 " but they do not answer");
    }
}

ServiceIds EmbeddedServer::ids() const {
    return idsOf(server_->config());
}

Services makeServerServices(Engine& engine, const ServerEndpoint& endpoint, const ServiceIds& ids,
                            const std::filesystem::path& deviceDir) {
    const std::string host = endpoint.host;
    const std::uint16_t port = endpoint.port;
    // One context, null for a plain endpoint, is shared by every client below, so they agree on
    // encryption and on the CA.
    const auto tls = endpoint.tls ? makeClientTlsContext(endpoint.caFile) : nullptr;
    constexpr double kHttpTimeout = 15;
    Services services;
    RealtimeWsClient::Options realtime;
    realtime.host = host;
    realtime.port = port;
    realtime.tls = tls;
    services.realtime = std::make_unique<RealtimeWsClient>(engine, realtime);
    // Kept in a local until the ads client has its raw pointer. Moving the unique_ptr into
    // services later leaves the object where it is, so that pointer stays good.
    auto backend = std::make_unique<BackendNetClient>(
        makeHttpTransport(host, port, kHttpTimeout, tls), engine.scheduler(), ids.titleId,
        passwordsMayTravelTo(endpoint));
    services.ads = std::make_unique<AdsSandboxClient>(
        engine, makeHttpTransport(host, port, kHttpTimeout, tls),
        [client = backend.get()] { return client->sessionTicket(); },
        std::string(endpoint.tls ? "https://" : "http://") +
            (host.find(':') == std::string::npos ? host : "[" + host + "]") + ":" +
            std::to_string(port));
    services.backend = std::move(backend);
    // Captures copies, because the factory is called after this function has returned.
    services.makeChatClient = [host, port, tls]() -> std::unique_ptr<ChatClient> {
        return std::make_unique<ChatNetClient>(
            makeChatWebSocketTransport(host, port, "/chat", tls));
    };
    std::error_code ignored;  // a missing folder only costs the sandbox account its memory
    std::filesystem::create_directories(deviceDir, ignored);
    services.social = std::make_unique<SocialSandboxSdk>(
        makeHttpTransport(host, port, kHttpTimeout, tls), engine.scheduler(),
        socialAccountFile((deviceDir / "social-sandbox-account").string()));
    auto purchases = std::make_unique<SandboxStorePurchases>(
        makeHttpTransport(host, port, kHttpTimeout, tls), engine.scheduler(),
        deviceDir / "purchases-pending.json", "en",
        [&engine](const std::string& line) { engine.log().write(line); });
    // The form lives in the purchases object, so the pointer outlives every call.
    purchases->setForm(screenPurchaseForm(engine, [store = purchases.get()](const std::string& id) {
        return store->productCoins(id);
    }));
    // Moved only now: the form above still needed the local pointer.
    services.purchases = std::move(purchases);
    return services;
}

Services makeServerServices(Engine& engine, const std::string& host, std::uint16_t port,
                            const ServiceIds& ids, const std::filesystem::path& deviceDir) {
    return makeServerServices(engine, ServerEndpoint{host, port, false, {}}, ids, deviceDir);
}

}  // namespace ludo::platform::net
