#pragma once
// A TCP proxy that puts network faults between clients and one server: latency and jitter,
// stalls, cuts (RST or FIN) and half-open connections (nothing forwarded, nothing closed), by
// schedule, at random from a seed, or on command while it runs. Everything runs on the
// io_context it is given.

#include <utility>  // before Asio: Boost 1.74 with g++ 12

#include <boost/asio.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "FaultCommand.h"

namespace ludo::faultproxy {

struct ProxyOptions {
    boost::asio::ip::tcp::endpoint listen;
    boost::asio::ip::tcp::endpoint target;
    std::optional<boost::asio::ip::tcp::endpoint> control;  // line commands, one reply a line
    std::chrono::milliseconds latency{0};
    std::chrono::milliseconds jitter{0};
    std::vector<Rule> rules;
    // Each new connection gets, with this probability, one random fault at a random moment of
    // its first `randomWindow`; drawn from `seed`, so a run can be repeated.
    double randomFaultRate = 0;
    std::chrono::milliseconds randomWindow{10000};
    std::uint32_t seed = 1;
    std::function<void(const std::string&)> log;
};

class Link;

class FaultProxy {
public:
    FaultProxy(boost::asio::io_context& io, ProxyOptions options);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    std::uint16_t port() const;
    std::uint16_t controlPort() const;  // 0 without a control socket

    // One control line; the reply starts with "ok" or "error". Call on the io_context's thread.
    std::string handleLine(const std::string& line);

    // What the proxy does to new data now; the links read it for every chunk.
    std::chrono::milliseconds delayForNextChunk();
    void log(const std::string& line) const;

private:
    void accept();
    void acceptControl();
    void startLink(boost::asio::ip::tcp::socket client);
    void scheduleRules(const std::shared_ptr<Link>& link);
    std::string execute(const Command& command);
    std::vector<std::shared_ptr<Link>> matching(const Target& target);
    std::string listing();

    boost::asio::io_context& io_;
    ProxyOptions options_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::optional<boost::asio::ip::tcp::acceptor> controlAcceptor_;
    std::vector<std::weak_ptr<Link>> links_;  // by index - 1
    std::mt19937 random_;
};

}  // namespace ludo::faultproxy
