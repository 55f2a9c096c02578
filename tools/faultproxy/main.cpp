// ludo-faultproxy: a TCP proxy that adds latency, stalls, cuts and half-open connections between
// clients and a ludo-server. See docs/faultproxy.md.

#include <utility>  // before Asio: Boost 1.74 with g++ 12

#include <boost/asio.hpp>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <future>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "FaultProxy.h"

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using namespace ludo::faultproxy;

namespace {

constexpr const char* kUsage =
    R"(ludo-faultproxy --target HOST:PORT [options]
  --listen HOST:PORT       where clients connect (default 127.0.0.1:0, a free port)
  --control HOST:PORT      a control socket: one command a line, one reply a line
  --stdin                  read commands from stdin as well, replies on stdout
  --latency MS             added to every chunk each way (default 0)
  --jitter MS              plus or minus up to this much, never reordering bytes (default 0)
  --at "CONN SECONDS ACTION"  a scheduled fault: CONN is 1, 2, ... or *, SECONDS after accept
                           (repeatable); ACTION is one of the commands' actions below
  --random-faults RATE     each connection gets one random fault with this probability (0-1)
  --random-window SECONDS  ... at a random moment of its first SECONDS (default 10)
  --seed N                 seed of jitter and random faults (default 1)
Commands: cut TARGET rst|fin, half-open TARGET, stall TARGET MS, resume TARGET,
          latency MS JITTER_MS, list.  TARGET: N, all or path=/prefix.
)";

std::string timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%H:%M:%S", &utc);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03d", text, static_cast<int>(ms));
    return out;
}

[[noreturn]] void usageError(const std::string& message) {
    std::cerr << "ludo-faultproxy: " << message << "\n" << kUsage;
    std::exit(2);
}

tcp::endpoint endpoint(const std::string& option, const std::string& text) {
    const auto colon = text.rfind(':');
    unsigned port = 0;
    const char* end = text.data() + text.size();
    if (colon == std::string::npos ||
        std::from_chars(text.data() + colon + 1, end, port).ptr != end || port > 65535) {
        usageError(option + ": expected HOST:PORT, got \"" + text + "\"");
    }
    try {
        asio::io_context io;
        tcp::resolver resolver(io);
        const auto results = resolver.resolve(text.substr(0, colon), std::to_string(port));
        return *results.begin();
    } catch (const std::exception& error) {
        usageError(option + ": cannot resolve \"" + text + "\": " + error.what());
    }
}

long whole(const std::string& option, const std::string& text, long max) {
    long value = -1;
    const char* end = text.data() + text.size();
    if (std::from_chars(text.data(), end, value).ptr != end || value < 0 || value > max) {
        usageError(option + ": expected a whole number from 0 to " + std::to_string(max));
    }
    return value;
}

double fraction(const std::string& option, const std::string& text, double max) {
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        if (used == text.size() && value >= 0 && value <= max) {
            return value;
        }
    } catch (const std::exception&) {
    }
    usageError(option + ": expected a number from 0 to " + std::to_string(max));
}

}  // namespace

int main(int argc, char** argv) {
    ProxyOptions options;
    options.listen = tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0);
    bool haveTarget = false;
    bool commandsOnStdin = false;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (name == "--stdin") {
            commandsOnStdin = true;
            continue;
        }
        if (i + 1 >= argc) {
            usageError(name.rfind("--", 0) == 0 ? name + ": needs a value"
                                                : "unknown option \"" + name + "\"");
        }
        const std::string value = argv[++i];
        if (name == "--listen") {
            options.listen = endpoint(name, value);
        } else if (name == "--target") {
            options.target = endpoint(name, value);
            haveTarget = true;
        } else if (name == "--control") {
            options.control = endpoint(name, value);
        } else if (name == "--latency") {
            options.latency = std::chrono::milliseconds(whole(name, value, 600000));
        } else if (name == "--jitter") {
            options.jitter = std::chrono::milliseconds(whole(name, value, 600000));
        } else if (name == "--at") {
            auto parsed = parseRule(value);
            if (!parsed.rule) {
                usageError("--at: " + parsed.error);
            }
            options.rules.push_back(*parsed.rule);
        } else if (name == "--random-faults") {
            options.randomFaultRate = fraction(name, value, 1.0);
        } else if (name == "--random-window") {
            options.randomWindow =
                std::chrono::milliseconds(std::lround(fraction(name, value, 86400) * 1000));
        } else if (name == "--seed") {
            options.seed = static_cast<std::uint32_t>(whole(name, value, 4294967295L));
        } else {
            usageError("unknown option \"" + name + "\"");
        }
    }
    if (!haveTarget) {
        usageError("--target HOST:PORT is required");
    }
    options.log = [](const std::string& line) {
        std::cerr << timestamp() << " faultproxy " << line << std::endl;
    };

    asio::io_context io;
    std::optional<FaultProxy> proxy;
    try {
        proxy.emplace(io, options);
    } catch (const std::exception& error) {
        std::cerr << "ludo-faultproxy: cannot listen: " << error.what() << "\n";
        return 1;
    }
    asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&io](boost::system::error_code, int) { io.stop(); });
    // One write: whoever waits for this line (scripts, tests) must never read half of it.
    std::ostringstream started;
    started << timestamp() << " faultproxy_started listen=" << options.listen.address() << ":"
            << proxy->port() << " control="
            << (options.control ? options.control->address().to_string() + ":" +
                                      std::to_string(proxy->controlPort())
                                : std::string("-"))
            << " target=" << options.target << "\n";
    std::cerr << started.str() << std::flush;

    if (commandsOnStdin) {
        // Lines are handed to the proxy's thread; the reply comes back before the next is read.
        std::thread([&io, &proxy] {
            for (std::string line; std::getline(std::cin, line);) {
                std::promise<std::string> reply;
                asio::post(io, [&] { reply.set_value(proxy->handleLine(line)); });
                std::cout << reply.get_future().get() << std::endl;
            }
        }).detach();
    }
    io.run();
    std::cerr << timestamp() << " faultproxy_stopped" << std::endl;
    std::_Exit(0);  // the stdin reader may still be blocked in getline
}
