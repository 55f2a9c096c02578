#include "Server.h"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>
#include <vector>

#include "Listener.h"
#include "Secret.h"
#include "TlsBridge.h"

namespace ludo::server {

namespace net = boost::asio;

// Counts the CPUs this process may run on, which can be fewer than the machine has: pinned to 2 of
// 16, it returns 2. The fallback may report 0 for unknown, so the result is raised to at least 1.
unsigned availableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) {
            return static_cast<unsigned>(count);
        }
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware == 0 ? 1 : hardware;
}

// The joined label text is the key of the counter, so the fixed order of service, then reason
// keeps each pair in a single counter.
void countRefusal(Metrics& metrics, const std::string& service, const std::string& reason) {
    metrics.increment("ludo_refusals_total", "inputs refused, by service and reason",
                      metricLabel("service", service) + "," + metricLabel("reason", reason));
}

namespace {

// Descriptors the process needs besides its connections: the databases and their logs, the
// secret, the event loop, worker and relay sockets.
constexpr std::size_t kSpareDescriptors = 128;

// Raises the soft open-file limit to the hard one (a shell's default soft limit is often far
// below what max-connections needs); returns the soft limit now in force, 0 when unlimited.
std::size_t raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 0;
    }
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            limit = raised;
        }
    }
    return limit.rlim_cur == RLIM_INFINITY ? 0 : static_cast<std::size_t>(limit.rlim_cur);
}

// The connections the open-file limit leaves room for: a TLS connection holds three
// descriptors (the socket and the pair that hands it on), a plain one one.
std::size_t affordableConnections(std::size_t openFiles, bool tls) {
    if (openFiles == 0) {
        return std::numeric_limits<std::size_t>::max();
    }
    const std::size_t usable =
        openFiles > 2 * kSpareDescriptors ? openFiles - kSpareDescriptors : openFiles / 2;
    return std::max<std::size_t>(1, usable / (tls ? 3 : 1));
}

// A handler that throws loses its own connection (its state is released with the handler);
// the thread goes on serving everyone else.
void runIoThread(net::io_context& io, Logger& log) {
    while (true) {
        try {
            io.run();
            return;
        } catch (const std::exception& error) {
            log.error("io_handler_failed", {{"error", error.what()}});
        } catch (...) {
            log.error("io_handler_failed", {{"error", "unknown"}});
        }
    }
}

}  // namespace

struct Server::Impl {
    explicit Impl(std::ostream& out) : log(out) {}

    Logger log;
    Metrics metrics;
    ServerConfig config;
    std::string secret;
    std::vector<ServiceInstaller> installers;
    // One event loop per I/O thread: a connection lives on one loop, so its events never hand
    // work to another thread. The first loop also runs the acceptor and the timers.
    std::vector<std::unique_ptr<net::io_context>> loops;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> works;
    std::shared_ptr<Listener> listener;
    std::vector<std::shared_ptr<net::steady_timer>> timers;
    std::vector<std::thread> threads;
    std::uint16_t port = 0;
    bool running = false;

    // Connections of any loop hold the listener, whose acceptor is the first loop's: that loop
    // goes last, so every object a loop's pending handlers release still has its own loop.
    void closeLoops() {
        works.clear();
        while (!loops.empty()) {
            loops.pop_back();
        }
    }

    void every(std::chrono::milliseconds interval, std::function<void()> fn) {
        auto timer = std::make_shared<net::steady_timer>(*loops.front());
        timers.push_back(timer);
        auto tick = std::make_shared<std::function<void(boost::system::error_code)>>();
        std::weak_ptr<std::function<void(boost::system::error_code)>> weakTick = tick;
        *tick = [timer, interval, fn = std::move(fn), weakTick](boost::system::error_code ec) {
            if (ec) {
                return;
            }
            fn();
            if (auto next = weakTick.lock()) {
                timer->expires_after(interval);
                timer->async_wait(*next);
            }
        };
        ticks.push_back(tick);
        timer->expires_after(interval);
        timer->async_wait(*tick);
    }
    std::vector<std::shared_ptr<std::function<void(boost::system::error_code)>>> ticks;
};

Server::Server(std::ostream& logOut) : impl_(std::make_unique<Impl>(logOut)) {}

// A std::thread destroyed while joinable ends the program, so the pool is joined first. After an
// earlier stop() this does nothing.
Server::~Server() {
    stop();
}

void Server::addService(ServiceInstaller installer) {
    impl_->installers.push_back(std::move(installer));
}

std::uint16_t Server::start(const ServerConfig& config) {
    Impl& s = *impl_;
    if (s.running) {
        return s.port;
    }
    s.config = config;
    LogLevel level = LogLevel::Info;
    if (parseLogLevel(config.logLevel, level)) {
        s.log.setLevel(level);
    }
    s.secret = loadOrCreateSecret(config.dataDir);
    if (config.tlsCert.empty() != config.tlsKey.empty()) {
        throw std::runtime_error("tls-cert and tls-key go together: give both or neither");
    }
    // Before anything runs: a certificate that cannot be used stops the start.
    std::shared_ptr<boost::asio::ssl::context> tls;
    if (!config.tlsCert.empty()) {
        tls = makeServerTlsContext(config.tlsCert, config.tlsKey, s.log);
    }

    const unsigned threads = config.threads == 0 ? availableCpus() : config.threads;
    std::vector<net::io_context*> loops;
    for (unsigned i = 0; i < threads; ++i) {
        // A hint of 1: each loop is run by its one thread only, so Asio takes no locks for it.
        s.loops.push_back(std::make_unique<net::io_context>(1));
        s.works.push_back(net::make_work_guard(*s.loops.back()));
        loops.push_back(s.loops.back().get());
    }

    ListenerLimits limits;
    limits.maxConnections = config.maxConnections;
    const std::size_t openFiles = raiseOpenFileLimit();
    if (const std::size_t affordable = affordableConnections(openFiles, tls != nullptr);
        affordable < config.maxConnections) {
        // Past the descriptor limit accepts fail and every client waits, health checks
        // included: refuse cleanly at a limit the process can hold instead.
        limits.maxConnections = affordable;
        s.log.warn("max_connections_lowered",
                   {{"max_connections", std::to_string(config.maxConnections)},
                    {"open_file_limit", std::to_string(openFiles)},
                    {"effective_max_connections", std::to_string(affordable)},
                    {"advice",
                     "raise the open-file limit (LimitNOFILE, ulimit -n) or lower "
                     "max-connections"}});
    }
    limits.maxConnectionsPerAddress = config.maxConnectionsPerAddress;
    limits.maxTlsHandshakesPerAddress = config.maxTlsHandshakesPerAddress;
    // The reserve is never more than a tenth of the connections.
    limits.connectionReserve = std::min(config.connectionReserve, limits.maxConnections / 10);
    limits.maxHttpBodyBytes = config.maxHttpBodyBytes;
    limits.maxWsMessageBytes = config.realtime.maxFrameBytes;
    limits.httpTimeoutSeconds = config.httpTimeoutSeconds;
    limits.httpWorkers = config.httpWorkers;
    limits.maxQueuedBytes = config.maxQueuedBytes;
    limits.maxQueuedMessages = config.maxQueuedMessages;
    s.listener = std::make_shared<Listener>(std::move(loops), limits, s.log, s.metrics);
    if (tls) {
        s.listener->useTls(std::move(tls));
    }

    s.metrics.addGauge(
        "ludo_connection_limit",
        "connections accepted at once (max-connections, or less when the "
        "open-file limit is lower)",
        [&s] {
            return s.listener ? static_cast<double>(s.listener->limits().maxConnections) : 0.0;
        });
    s.metrics.addGauge("ludo_connections", "open TCP connections (HTTP and WebSocket)", [&s] {
        return s.listener ? static_cast<double>(s.listener->openConnections()) : 0.0;
    });
    s.metrics.addGauge("ludo_websocket_connections", "open WebSocket connections", [&s] {
        return s.listener ? static_cast<double>(s.listener->openWebSockets()) : 0.0;
    });
    s.listener->addHttpRoute("GET", "/api/v1/health", [](const HttpRequest&) {
        HttpResponse response;
        response.body = R"({"status":"ok"})";
        return response;
    });
    Metrics* metrics = &s.metrics;
    s.listener->addHttpRoute("GET", "/metrics", [metrics](const HttpRequest&) {
        HttpResponse response;
        response.contentType = "text/plain; version=0.0.4";
        response.body = metrics->render();
        return response;
    });

    ServiceContext context{s.config, s.secret, s.log, s.metrics,
                           [&s](std::chrono::milliseconds interval, std::function<void()> fn) {
                               s.every(interval, std::move(fn));
                           }};
    for (auto& install : s.installers) {
        install(*s.listener, context);
    }

    std::string host;
    std::uint16_t wanted = 0;
    splitHostPort(config.listen, host, wanted);
    try {
        s.port = s.listener->open(host, wanted);
    } catch (const boost::system::system_error& error) {
        s.listener.reset();
        s.timers.clear();
        s.ticks.clear();
        s.closeLoops();
        throw std::runtime_error("cannot listen on " + config.listen + ": " + error.what());
    }
    for (auto& loop : s.loops) {
        s.threads.emplace_back([io = loop.get(), log = &s.log] { runIoThread(*io, *log); });
    }
    s.running = true;
    s.log.info("server_started", {{"listen", host + ":" + std::to_string(s.port)},
                                  {"threads", std::to_string(threads)},
                                  {"tls", s.listener->usesTls() ? "on" : "off"},
                                  {"data_dir", config.dataDir}});
    return s.port;
}

void Server::stop() {
    Impl& s = *impl_;
    if (!s.running) {
        return;
    }
    s.running = false;
    s.log.info("server_stopping");
    s.listener->shutdown();
    net::post(*s.loops.front(), [&s] {
        for (auto& timer : s.timers) {
            timer->cancel();
        }
    });
    // Give the close frames a moment to leave, then stop whatever is left.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (s.listener->openWebSockets() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    s.works.clear();
    for (auto& loop : s.loops) {
        loop->stop();
    }
    for (auto& thread : s.threads) {
        thread.join();
    }
    s.threads.clear();
    s.timers.clear();
    s.ticks.clear();
    s.listener->releaseServices();
    s.listener.reset();
    s.closeLoops();
    s.log.info("server_stopped");
}

std::uint16_t Server::port() const {
    // Is 0 before the first successful start and keeps the last bound port after a stop.
    return impl_->port;
}
Logger& Server::logger() {
    return impl_->log;
}
Metrics& Server::metrics() {
    return impl_->metrics;
}
const std::string& Server::secret() const {
    return impl_->secret;
}
const ServerConfig& Server::config() const {
    return impl_->config;
}

}  // namespace ludo::server
