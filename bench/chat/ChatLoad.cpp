// ludo-chat-load: presence load on a running ludo-server's /chat, on loopback.
//
//   seed:     writes N accounts and their friend lists into a data directory (before the server
//             starts there): each user's list holds the F users nearest him on a ring, so every
//             friendship goes both ways and the server's presence rule lets them follow each other.
//   presence: N users connect and follow their F friends; then status changes are raised one after
//             another and each must reach all F followers. Reports per-delivery and
//             reached-all-friends latency percentiles, and the server's memory per connection.
//
// Bounded in connections and time; stops by itself.

#include <sys/resource.h>
#include <unistd.h>

#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "core/AuthToken.h"
#include "store/StoreFactory.h"
#include "tools/figures/Percentile.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr std::size_t kMaxConnections = 18000;  // this machine allows 20,000 files per process

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

struct Options {
    std::string host = "127.0.0.1";
    std::uint16_t port = 8720;
    std::string dataDir;
    std::string appId = "b3e9f1d2-6a4c-4f0b-8e7d-5c2a9f3e1b74";
    std::string appVersion = "1.4";
    std::string mode = "presence";
    std::size_t users = 10000;
    std::size_t friends = 50;
    std::size_t changes = 400;
    double changesPerSecond = 50;
    int serverPid = 0;
    unsigned threads = 4;
};

// The id of user i (1-based), as the seed writes it.
std::string userId(std::size_t i) {
    char id[24];
    std::snprintf(id, sizeof id, "%016zX", i);
    return id;
}

// The F users nearest user i on the ring of N: F/2 on each side.
std::vector<std::size_t> friendsOf(std::size_t i, std::size_t n, std::size_t f) {
    std::vector<std::size_t> out;
    for (std::size_t k = 1; k <= f / 2; ++k) {
        out.push_back((i - 1 + k) % n + 1);
        out.push_back((i - 1 + n - k) % n + 1);
    }
    return out;
}

// Deliveries of one status change: when it was raised and when each follower saw it.
struct Change {
    std::int64_t raisedNs = 0;
    std::vector<std::int64_t> seenNs;
};

struct Deliveries {
    std::mutex mutex;
    std::map<std::int64_t, Change> byStamp;
    std::atomic<std::uint64_t> statusFrames{0};
};

class Client : public std::enable_shared_from_this<Client> {
public:
    Client(asio::io_context& io, Deliveries& deliveries) : ws_(io), deliveries_(deliveries) {}

    std::atomic<int> stage{0};  // 0 connecting, 1 authenticated, -1 failed
    std::atomic<std::size_t> statuses{0};
    std::string failure;

    void start(tcp::endpoint endpoint, std::string host, std::string auth) {
        auth_ = std::move(auth);
        host_ = std::move(host);
        ws_.next_layer().async_connect(endpoint, [self = shared_from_this()](beast::error_code ec) {
            if (ec) {
                return self->fail("connect: " + ec.message());
            }
            self->ws_.async_handshake(self->host_, "/chat", [self](beast::error_code ec2) {
                if (ec2) {
                    return self->fail("handshake: " + ec2.message());
                }
                self->read();
                self->send(self->auth_);
            });
        });
    }

    void post(std::string text) {
        asio::post(ws_.get_executor(),
                   [self = shared_from_this(), text = std::move(text)]() mutable {
                       self->send(std::move(text));
                   });
    }

    void stop() {
        asio::post(ws_.get_executor(), [self = shared_from_this()] {
            beast::error_code ignored;
            self->ws_.next_layer().close(ignored);
        });
    }

private:
    void fail(const std::string& why) {
        failure = why;
        stage = -1;
    }

    void send(std::string text) {
        outbox_.push_back(std::move(text));
        if (outbox_.size() == 1) {
            write();
        }
    }

    void write() {
        ws_.async_write(asio::buffer(outbox_.front()),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            if (ec) {
                                return self->fail("write: " + ec.message());
                            }
                            self->outbox_.pop_front();
                            if (!self->outbox_.empty()) {
                                self->write();
                            }
                        });
    }

    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                if (self->stage >= 0) {
                    self->fail("read: " + ec.message());
                }
                return;
            }
            self->onMessage(beast::buffers_to_string(self->buffer_.data()));
            self->buffer_.consume(self->buffer_.size());
            self->read();
        });
    }

    void onMessage(const std::string& text) {
        const std::int64_t at = nowNs();
        const json frame = json::parse(text, nullptr, false);
        const std::string op = frame.is_object() ? frame.value("op", "") : "";
        if (op == "status") {
            ++statuses;
            deliveries_.statusFrames.fetch_add(1, std::memory_order_relaxed);
            const std::string message = frame.value("message", "");
            if (!message.empty()) {
                const std::int64_t stamp = std::stoll(message);
                std::lock_guard lock(deliveries_.mutex);
                auto it = deliveries_.byStamp.find(stamp);
                if (it != deliveries_.byStamp.end()) {
                    it->second.seenNs.push_back(at);
                }
            }
        } else if (op == "connected") {
            stage = 1;
        } else if (op == "error") {
            fail(text);
        }
    }

    websocket::stream<tcp::socket> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    std::string auth_;
    std::string host_;
    Deliveries& deliveries_;
};

std::string readSecret(const std::string& dataDir) {
    std::ifstream in(dataDir + "/secret");
    std::string secret;
    in >> secret;
    if (secret.empty()) {
        throw std::runtime_error("cannot read " + dataDir + "/secret");
    }
    return secret;
}

double rssKiB(int pid) {
    if (pid <= 0) {
        return 0;
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6));
        }
    }
    return 0;
}

int seed(const Options& o) {
    auto store = ludo::server::openStore(ludo::server::StoreChoice{"", o.dataDir});
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    for (std::size_t i = 1; i <= o.users; ++i) {
        const std::string id = userId(i);
        auto made = store->loginOrCreate(
            ludo::server::LoginKind::CustomId, "chat-load-" + id, true, [&id] { return id; }, now);
        if (made.playerId != id) {
            std::fprintf(stderr, "seed: account %s came out as %s\n", id.c_str(),
                         made.playerId.c_str());
            return 1;
        }
    }
    // Writes are committed in batches: several writers let them group.
    std::atomic<std::size_t> next{1};
    std::vector<std::thread> writers;
    for (int w = 0; w < 16; ++w) {
        writers.emplace_back([&] {
            for (std::size_t i = next++; i <= o.users; i = next++) {
                for (std::size_t f : friendsOf(i, o.users, o.friends)) {
                    store->addFriend(userId(i), userId(f), now);
                }
            }
        });
    }
    for (auto& w : writers) {
        w.join();
    }
    std::printf("seeded users=%zu friends_each=%zu in %s\n", o.users, o.friends, o.dataDir.c_str());
    return 0;
}

int presence(const Options& o) {
    if (o.users > kMaxConnections) {
        throw std::runtime_error("more than " + std::to_string(kMaxConnections) +
                                 " connections in one process");
    }
    const auto started = Clock::now();
    const std::string secret = readSecret(o.dataDir);
    std::vector<std::unique_ptr<asio::io_context>> ios;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> works;
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < o.threads; ++i) {
        ios.push_back(std::make_unique<asio::io_context>(1));
        works.emplace_back(asio::make_work_guard(*ios.back()));
    }
    for (auto& io : ios) {
        threads.emplace_back([io = io.get()] { io->run(); });
    }
    Deliveries deliveries;
    std::vector<std::shared_ptr<Client>> clients;
    const tcp::endpoint endpoint(asio::ip::make_address(o.host), o.port);
    const std::string host = o.host + ":" + std::to_string(o.port);
    const auto expiry = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count() +
                        3600;
    auto waitFor = [&](auto done, double seconds, const char* what) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (Clock::now() > deadline) {
                throw std::runtime_error(std::string("timed out waiting for ") + what);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    const double rssBefore = rssKiB(o.serverPid);

    // Connect, a bounded number of handshakes at once.
    for (std::size_t i = 1; i <= o.users; ++i) {
        auto client = std::make_shared<Client>(*ios[i % ios.size()], deliveries);
        const std::string id = userId(i);
        const std::string token = ludo::server::mintAuthToken(secret, {id, o.appId, expiry});
        client->start(endpoint, host,
                      json{{"op", "auth"},
                           {"userId", id},
                           {"appId", o.appId},
                           {"appVersion", o.appVersion},
                           {"authType", "custom"},
                           {"authParameters", {{"username", id}, {"Token", token}}}}
                          .dump());
        clients.push_back(client);
        if (i > 256) {
            auto& waited = clients[i - 257];
            waitFor([&] { return waited->stage != 0; }, 60, "a connection");
            if (waited->stage < 0) {
                throw std::runtime_error("connection failed: " + waited->failure);
            }
        }
    }
    for (auto& c : clients) {
        waitFor([&] { return c->stage != 0; }, 60, "the connections");
        if (c->stage < 0) {
            throw std::runtime_error("connection failed: " + c->failure);
        }
    }
    // Everyone online, then everyone follows his friends.
    for (auto& c : clients) {
        c->post(R"({"op":"setStatus","status":2})");
    }
    for (std::size_t i = 1; i <= o.users; ++i) {
        json users = json::array();
        for (std::size_t f : friendsOf(i, o.users, o.friends)) {
            users.push_back(userId(f));
        }
        clients[i - 1]->post(json{{"op", "addFriends"}, {"users", users}}.dump());
    }
    for (auto& c : clients) {
        waitFor([&] { return c->statuses >= o.friends || c->stage < 0; }, 120, "the friend lists");
        if (c->stage < 0) {
            throw std::runtime_error("connection failed: " + c->failure);
        }
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double rssAfter = rssKiB(o.serverPid);

    // Status changes one after another, spread over the users.
    const auto interval = std::chrono::duration<double>(1.0 / o.changesPerSecond);
    std::vector<std::int64_t> stamps;
    for (std::size_t k = 0; k < o.changes; ++k) {
        const std::size_t who = (k * 7919) % o.users;
        const std::int64_t stamp = nowNs();
        {
            std::lock_guard lock(deliveries.mutex);
            deliveries.byStamp[stamp].raisedNs = stamp;
        }
        stamps.push_back(stamp);
        clients[who]->post(json{
            {"op", "setStatus"}, {"status", k % 2 == 0 ? 3 : 2}, {"message", std::to_string(stamp)}}
                               .dump());
        std::this_thread::sleep_for(interval);
    }
    const auto settle = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < settle) {
        std::size_t complete = 0;
        {
            std::lock_guard lock(deliveries.mutex);
            for (auto& [stamp, change] : deliveries.byStamp) {
                complete += change.seenNs.size() >= o.friends ? 1 : 0;
            }
        }
        if (complete == stamps.size()) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::vector<double> each;
    std::vector<double> all;
    std::size_t incomplete = 0;
    {
        std::lock_guard lock(deliveries.mutex);
        for (auto& [stamp, change] : deliveries.byStamp) {
            std::int64_t last = 0;
            for (std::int64_t seen : change.seenNs) {
                each.push_back(static_cast<double>(seen - change.raisedNs) / 1e6);
                last = std::max(last, seen);
            }
            if (change.seenNs.size() < o.friends) {
                ++incomplete;
            } else {
                all.push_back(static_cast<double>(last - change.raisedNs) / 1e6);
            }
        }
    }
    const double perConnection = (rssAfter - rssBefore) * 1024 / static_cast<double>(o.users);
    std::printf(
        "presence users=%zu friends_each=%zu changes=%zu deliveries=%zu incomplete=%zu "
        "delivery_p50_ms=%.3f delivery_p99_ms=%.3f all_friends_p50_ms=%.3f "
        "all_friends_p99_ms=%.3f all_friends_max_ms=%.3f server_rss_before_mib=%.1f "
        "server_rss_after_mib=%.1f bytes_per_connection=%.0f elapsed_s=%.1f\n",
        o.users, o.friends, stamps.size(), each.size(), incomplete,
        ludo::figures::percentile(each, 0.5), ludo::figures::percentile(each, 0.99),
        ludo::figures::percentile(all, 0.5), ludo::figures::percentile(all, 0.99),
        all.empty() ? 0.0 : *std::max_element(all.begin(), all.end()), rssBefore / 1024,
        rssAfter / 1024, perConnection,
        std::chrono::duration<double>(Clock::now() - started).count());
    std::fflush(stdout);
    for (auto& c : clients) {
        c->stop();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    works.clear();
    for (auto& io : ios) {
        io->stop();
    }
    for (auto& t : threads) {
        t.join();
    }
    return incomplete == 0 ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App cli{"ludo-chat-load: presence load on a running ludo-server's /chat (loopback only)"};
    cli.add_option("mode", o.mode, "seed (before the server starts) or presence")
        ->check(CLI::IsMember({"seed", "presence"}));
    cli.add_option("--data-dir", o.dataDir, "the server's data directory")->required();
    cli.add_option("--port", o.port, "server port on 127.0.0.1");
    cli.add_option("--users", o.users, "chat users (one connection each)")
        ->check(CLI::Range(std::size_t{2}, kMaxConnections));
    cli.add_option("--friends", o.friends, "friends per user (even)")
        ->check(CLI::Range(std::size_t{2}, std::size_t{1000}));
    cli.add_option("--changes", o.changes, "status changes measured");
    cli.add_option("--rate", o.changesPerSecond, "status changes per second")
        ->check(CLI::Range(0.1, 10000.0));
    cli.add_option("--server-pid", o.serverPid, "server process, for its memory");
    cli.add_option("--threads", o.threads, "client I/O threads")->check(CLI::Range(1, 64));
    cli.add_option("--app-id", o.appId, "chat application id");
    CLI11_PARSE(cli, argc, argv);
    if (o.friends % 2 != 0 || o.friends >= o.users) {
        std::cerr << "--friends must be even and below --users\n";
        return 2;
    }
    try {
        return o.mode == "seed" ? seed(o) : presence(o);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "chat load: %s\n", error.what());
        return 1;
    }
}
