// Load tool for the backend: many concurrent clients on loopback, keep-alive HTTP, bounded
// in clients and seconds. Without --port it starts its own server process (the backend
// over a real SQLite file behind a small HTTP listener), optionally pinned to some CPUs.
//
//   backend_load [--port P] [--clients 64] [--seconds 5] [--rate R] [--server-cpus 0,1] [--data
//   DIR]
//   --rate R paces the clients to R requests/s in total (0: as fast as they can).
//   --scenarios new,existing,write,read,wallet,email,register picks what runs (default: all, in
//   that order; wallet needs a server with allow-dev-coins, as serve mode is). e-mail logins are
//   also held back by the per-e-mail attempt limit; registrations show what password hashing alone
//   allows. backend_load serve --data DIR [--max-seconds 600]      (prints "port N", serves)
//   backend_load acked --port P --ack-log FILE [--run NAME] [--clients 8] [--seconds 30]
//     writes flat out and appends every acknowledged write to FILE; a client whose server goes
//     away stops, so the run ends soon after the server is killed.
//   backend_load verify --port P --ack-log FILE
//     reads every player named in FILE and prints "acknowledged N found M lost L"; exit 1 when
//     an acknowledged write is missing.

#include <utility>  // before Asio: Boost 1.74 with g++ 12

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/backend/BackendService.h"
#include "server/mail/Mailer.h"
#include "server/store/SqliteStore.h"
#include "tools/figures/Percentile.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Looks for the name among the words after the program's own and returns the word behind it; the
// first match wins. The loop stops one word short of the end, so a flag given last without a value
// yields the fallback rather than a read past the arguments: with "--clients 8 --rate" the rate
// keeps its fallback.
std::string argValue(int argc, char** argv, const std::string& name, const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) {
            return argv[i + 1];
        }
    }
    return fallback;
}

// ---------------------------------------------------------------- server side

void serveConnection(tcp::socket socket, ludo::server::BackendService& backend) {
    beast::tcp_stream stream(std::move(socket));
    // Lives as long as the connection, since a read may take in bytes of the next request, and
    // these must still be there in the next round.
    beast::flat_buffer buffer;
    for (;;) {
        http::request<http::string_body> request;
        beast::error_code ec;
        http::read(stream, buffer, request, ec);
        // A client closing its connection also ends up here, as an end-of-stream error, so this is
        // a normal way out of the keep-alive loop.
        if (ec) {
            return;
        }
        ludo::server::HttpRequest in;
        in.method = std::string(request.method_string());
        in.path = std::string(request.target());
        in.body = std::move(request.body());
        in.remoteAddress = "127.0.0.1";
        for (const auto& field : request) {
            std::string name(field.name_string());
            // HTTP field names ignore case, so they are stored in lower case: "X-Session-Ticket"
            // is filed under "x-session-ticket". If a name comes twice, the later value stays. The
            // parameter is unsigned because tolower is undefined for negative char values.
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            in.headers[name] = std::string(field.value());
        }
        ludo::server::HttpResponse out = backend.handle(in);
        http::response<http::string_body> response{static_cast<http::status>(out.status), 11};
        response.set(http::field::content_type, out.contentType);
        response.keep_alive(request.keep_alive());
        response.body() = std::move(out.body);
        // Sets Content-Length from the body, so it has to follow the body; on a kept-open
        // connection the client needs that length to know where the response ends.
        response.prepare_payload();
        http::write(stream, response, ec);
        if (ec || !request.keep_alive()) {
            return;
        }
    }
}

// Serves until the process ends: the accept loop has no exit, so the stopper thread or a kill from
// outside is what stops it. That is why the detached connection threads may hold references to the
// locals here. Anything that made this function return would first have to stop and join those
// threads.
int serve(const std::filesystem::path& dataDir, int maxSeconds) {
    std::filesystem::create_directories(dataDir);
    auto quiet = [](ludo::server::EventLevel level, std::string_view component,
                    std::string_view message) {
        if (level >= ludo::server::EventLevel::Warning) {
            std::cerr << component << ": " << message << "\n";
        }
    };
    ludo::server::SqliteStore store({(dataDir / "ludo.sqlite").string(), 16, 1024});
    auto mailer = ludo::server::makeOutboxMailer(dataDir, quiet);
    ludo::server::BackendConfig config;
    config.loginsPerSecondPerAddress = 1e9;  // every client is 127.0.0.1 here
    config.loginBurstPerAddress = 1e9;
    config.callsPerSecondPerPlayer = 1e9;
    config.callBurstPerPlayer = 1e9;
    config.passwordAttemptsPerSecondPerEmail = 1e9;
    config.passwordAttemptBurstPerEmail = 1e9;
    config.wallet.allowDevCoins = true;  // the wallet scenario funds its players so
    ludo::server::BackendService backend(
        config, {store,
                 *mailer,
                 nullptr,
                 [](const std::string& p, const std::string& a, std::int64_t e) {
                     return p + "|" + a + "|" + std::to_string(e);
                 },
                 quiet,
                 ludo::server::systemUnixClock(),
                 {},
                 nullptr,
                 &store});
    asio::io_context io;
    // Port 0 lets the system pick a free port, so several runs can go side by side. The listener
    // is open before the port is printed, so a client may connect as soon as it has read the line.
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    // main() reads this line in the parent process with the format "port %d", so it must keep its
    // wording and come first on standard output. std::endl flushes it; with a plain newline it
    // could stay in the buffer, as the output is a pipe there.
    std::cout << "port " << acceptor.local_endpoint().port() << std::endl;
    std::thread stopper([maxSeconds] {
        std::this_thread::sleep_for(std::chrono::seconds(maxSeconds));
        std::_Exit(0);  // bounded: never outlives its run
    });
    stopper.detach();
    for (;;) {
        tcp::socket socket(io);
        beast::error_code ec;
        acceptor.accept(socket, ec);
        if (ec) {
            continue;
        }
        std::thread(serveConnection, std::move(socket), std::ref(backend)).detach();
    }
}

// ---------------------------------------------------------------- client side

class Connection {
public:
    explicit Connection(unsigned short port) : stream_(io_) {
        tcp::resolver resolver(io_);
        stream_.connect(resolver.resolve("127.0.0.1", std::to_string(port)));
        stream_.socket().set_option(tcp::no_delay(true));
    }
    // Sends one request and blocks until its response is in, so a Connection carries one request
    // at a time and belongs to one thread. A lost connection throws, while an HTTP error status is
    // returned for the caller to judge. A body that is not JSON comes back as a discarded value,
    // so check the status before reading fields.
    std::pair<int, json> post(const std::string& target, const json& body,
                              const std::string& ticket = "") {
        http::request<http::string_body> request{http::verb::post, target, 11};
        request.set(http::field::host, "127.0.0.1");
        request.set(http::field::content_type, "application/json");
        if (!ticket.empty()) {
            request.set("X-Session-Ticket", ticket);
        }
        request.keep_alive(true);
        request.body() = body.dump();
        request.prepare_payload();
        http::write(stream_, request);
        http::response<http::string_body> response;
        http::read(stream_, buffer_, response);
        return {static_cast<int>(response.result_int()),
                json::parse(response.body(), nullptr, false)};
    }

private:
    // Declared before the stream, which is built on it and must be destroyed first.
    asio::io_context io_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
};

// Result of one scenario. seconds is the measured length, which can exceed the requested one while
// the last requests finish; the percentiles cover successful requests only and stay 0 when there
// were none.
struct Figures {
    std::size_t ok = 0;
    std::size_t failed = 0;
    double seconds = 0;
    double p50ms = 0;
    double p99ms = 0;
};

// Runs `step` on `clients` threads until the time is up; step returns true on success.
double gRate = 0;  // requests per second over all clients; 0 = unpaced

// Each client thread opens its own connection and runs setup once, untimed; then all wait at a
// gate, so the work in setup does not count. step gets the state that setup returned, the client's
// number and a counter from 0, from which scenarios build unique ids. An exception from setup or
// step is not caught in the thread and ends the whole program.
template <class Setup, class Step>
Figures runScenario(unsigned short port, int clients, double seconds, Setup setup, Step step) {
    // One slot per client, sized before the threads start: each thread writes only to its own, so
    // no lock is needed, and the outer vectors never grow under them.
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
    std::vector<std::size_t> failures(static_cast<std::size_t>(clients), 0);
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    Clock::time_point start;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            Connection connection(port);
            auto state = setup(connection, c);
            ++ready;
            // start is a plain variable written just before go becomes true, and seeing go as true
            // makes that write visible here. Reading start above this loop would be a data race.
            while (!go) {
                std::this_thread::yield();
            }
            auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(seconds));
            // Paced clients start staggered, each sending every clients/rate seconds.
            double interval = gRate > 0 ? clients / gRate : 0;
            for (std::size_t i = 0; Clock::now() < deadline; ++i) {
                if (interval > 0) {
                    // Request i of client c is due interval * (i + c / clients) after the start.
                    // With 64 clients at 320 requests/s the interval is 0.2 s, so client 16 sends
                    // at 0.05 s, 0.25 s and so on. The times are fixed in advance: a client held
                    // up by a slow reply finds the next ones already due and sends without a pause
                    // until it has caught up.
                    auto due =
                        start +
                        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                            interval *
                            (static_cast<double>(i) + static_cast<double>(c) / clients)));
                    std::this_thread::sleep_until(due);
                    // The due time may lie past the deadline, and the loop's own check was made
                    // before the sleep.
                    if (Clock::now() >= deadline) {
                        break;
                    }
                }
                auto before = Clock::now();
                bool ok = step(connection, state, c, i);
                auto after = Clock::now();
                if (ok) {
                    latencies[static_cast<std::size_t>(c)].push_back(
                        std::chrono::duration<double, std::milli>(after - before).count());
                } else {
                    ++failures[static_cast<std::size_t>(c)];
                }
            }
        });
    }
    while (ready < clients) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    start = Clock::now();
    go = true;
    for (auto& thread : threads) {
        thread.join();
    }
    // Taken after the joins, so requests begun before the deadline and ended after it add both
    // their count and their time to the rate.
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    Figures figures;
    for (std::size_t c = 0; c < latencies.size(); ++c) {
        all.insert(all.end(), latencies[c].begin(), latencies[c].end());
        figures.failed += failures[c];
    }
    std::sort(all.begin(), all.end());
    figures.ok = all.size();
    figures.seconds = elapsed;
    if (!all.empty()) {
        figures.p50ms = ludo::figures::percentileOfSorted(all, 0.50);
        figures.p99ms = ludo::figures::percentileOfSorted(all, 0.99);
    }
    return figures;
}

void report(const std::string& name, const Figures& f) {
    std::printf("%-34s %9.0f /s   p50 %6.2f ms   p99 %6.2f ms   (%zu ok, %zu failed, %.1f s)\n",
                name.c_str(), static_cast<double>(f.ok) / f.seconds, f.p50ms, f.p99ms, f.ok,
                f.failed, f.seconds);
}

struct Session {
    std::string playerId;
    std::string ticket;
};

// Logs in by custom id and asks for the account to be made if needed, so setup code can call it
// with a new id. Any status other than 200 throws before the fields are read, as an error body
// need not have them.
Session guestLogin(Connection& connection, const std::string& customId) {
    auto [status, body] =
        connection.post("/api/v1/login/custom-id",
                        {{"titleId", "5E1A7"}, {"customId", customId}, {"createAccount", true}});
    if (status != 200) {
        throw std::runtime_error("login failed: " + body.dump());
    }
    return {body["playerId"], body["sessionTicket"]};
}

// Runs the chosen scenarios one after another in the fixed order below, whatever order the list
// has. The process id in the account names keeps runs against the same server apart. Failed
// requests show up in the printed figures, not in the return value.
int load(unsigned short port, int clients, double seconds, const std::string& scenarios) {
    std::string run = std::to_string(::getpid());
    auto wanted = [&scenarios](const std::string& name) {
        // Commas on both sides make whole names match: "read" is looked up as ",read," in
        // ",write,read,", while "mail" is not found in "email". Spaces in the list would break the
        // match.
        return ("," + scenarios + ",").find("," + name + ",") != std::string::npos;
    };
    if (wanted("new")) {
        report("custom-id login, new account",
               runScenario(
                   port, clients, seconds, [](Connection&, int) { return 0; },
                   [&](Connection& c, int&, int client, std::size_t i) {
                       return c.post("/api/v1/login/custom-id",
                                     {{"titleId", "5E1A7"},
                                      {"customId", "new-" + run + "-" + std::to_string(client) +
                                                       "-" + std::to_string(i)},
                                      {"createAccount", true}})
                                  .first == 200;
                   }));
    }
    if (wanted("existing")) {
        report("custom-id login, existing account",
               runScenario(
                   port, clients, seconds,
                   [&](Connection& c, int client) {
                       // Done before the clock starts, so the timed logins below meet an account
                       // that is already there.
                       guestLogin(c, "known-" + run + "-" + std::to_string(client));
                       return 0;
                   },
                   [&](Connection& c, int&, int client, std::size_t) {
                       return c.post("/api/v1/login/custom-id",
                                     {{"titleId", "5E1A7"},
                                      {"customId", "known-" + run + "-" + std::to_string(client)},
                                      {"createAccount", true}})
                                  .first == 200;
                   }));
    }
    if (wanted("write")) {
        report("user-data write (durable)",
               runScenario(
                   port, clients, seconds,
                   [&](Connection& c, int client) {
                       return guestLogin(c, "writer-" + run + "-" + std::to_string(client));
                   },
                   [](Connection& c, Session& s, int, std::size_t i) {
                       return c.post("/api/v1/user-data/update",
                                     {{"data", {{"Level", std::to_string(i)}}},
                                      {"permission", "Public"}},
                                     s.ticket)
                                  .first == 200;
                   }));
    }
    if (wanted("wallet")) {
        // Paid wheel spins: one ledger row and one balance write per request, each under its
        // own request id. The players are funded with the developer coins, so the server must
        // run with allow-dev-coins (serve mode does).
        report("wallet: paid spin (durable)",
               runScenario(
                   port, clients, seconds,
                   [&](Connection& c, int client) {
                       Session s = guestLogin(c, "spinner-" + run + "-" + std::to_string(client));
                       auto [status, body] = c.post("/api/v1/account/display-name",
                                                    {{"displayName", "Trick:GiveGold"}}, s.ticket);
                       if (status != 200) {
                           throw std::runtime_error("no developer coins (allow-dev-coins?): " +
                                                    body.dump());
                       }
                       return s;
                   },
                   [&](Connection& c, Session& s, int client, std::size_t i) {
                       return c.post("/api/v1/wallet/spin-wheel",
                                     {{"requestId", "r" + run + "-" + std::to_string(client) + "-" +
                                                        std::to_string(i)},
                                      {"paid", true}},
                                     s.ticket)
                                  .first == 200;
                   }));
    }
    if (wanted("read")) {
        report("user-data read",
               runScenario(
                   port, clients, seconds,
                   [&](Connection& c, int client) {
                       Session s = guestLogin(c, "reader-" + run + "-" + std::to_string(client));
                       // Gives the timed reads something to return; each client then reads its own
                       // player.
                       c.post(
                           "/api/v1/user-data/update",
                           {{"data",
                             {{"Level", "5000"}, {"PlayerName", "Reader"}, {"AvatarIndex", "3"}}}},
                           s.ticket);
                       return s;
                   },
                   [](Connection& c, Session& s, int, std::size_t) {
                       return c.post("/api/v1/user-data/read", {{"playerId", s.playerId}}, s.ticket)
                                  .first == 200;
                   }));
    }
    if (wanted("email")) {
        report("e-mail login (argon2id)",
               runScenario(
                   port, clients, seconds,
                   [&](Connection& c, int client) {
                       std::string email =
                           "bench" + run + "x" + std::to_string(client) + "@example.org";
                       // A busy server turns registrations away; the account must exist.
                       for (int attempt = 0; attempt < 600; ++attempt) {
                           int status = c.post("/api/v1/register", {{"titleId", "5E1A7"},
                                                                    {"email", email},
                                                                    {"password", "bench-password"}})
                                            .first;
                           // Only 429 is tried again, up to 600 times 50 ms apart, about 30 s of
                           // waiting in all. Every other status ends the loop, a success as well
                           // as a refusal. Clients that are done wait at the gate in
                           // runScenario(), so the timed logins begin after the last registration.
                           if (status != 429) {
                               break;
                           }
                           std::this_thread::sleep_for(std::chrono::milliseconds(50));
                       }
                       return email;
                   },
                   [](Connection& c, std::string& email, int, std::size_t) {
                       return c.post("/api/v1/login/email", {{"titleId", "5E1A7"},
                                                             {"email", email},
                                                             {"password", "bench-password"}})
                                  .first == 200;
                   }));
    }
    if (wanted("register")) {
        // One password hash per request with no per-address limit in the way.
        report("e-mail registration (argon2id)",
               runScenario(
                   port, clients, seconds, [](Connection&, int) { return 0; },
                   [&](Connection& c, int&, int client, std::size_t i) {
                       // Client and counter make the address new for every request, so none of
                       // them asks for an account that this run has already made.
                       std::string email = "reg" + run + "x" + std::to_string(client) + "x" +
                                           std::to_string(i) + "@example.org";
                       return c.post("/api/v1/register", {{"titleId", "5E1A7"},
                                                          {"email", email},
                                                          {"password", "bench-password"}})
                                  .first == 200;
                   }));
    }
    return 0;
}

// ---------------------------------------------------------------- acknowledged writes

// Every write sets "Seq" and one of kSlots keys to its sequence number, so any acknowledged
// write can be checked later: both keys must hold that number or a later one.
constexpr int kSlots = 64;

// Write 1 goes to K1, write 64 to K0 and write 65 to K1 again, so a slot keeps the newest of the
// writes that share it. ackedWrites() and verifyAcked() must agree on this mapping, so a changed
// kSlots does not fit logs written before.
std::string slotKey(std::size_t seq) {
    return "K" + std::to_string(seq % kSlots);
}

// Each client logs in as its own player and numbers its writes from 1. A write is logged only
// after the server answered 200, so a kill in between leaves an unlogged write, never a logged one
// that was not acknowledged. The log is appended to and the numbers restart with each run, so runs
// that share a log and a server need different --run names, or a later one overwrites values the
// log still vouches for.
int ackedWrites(unsigned short port, int clients, double seconds, const std::string& run,
                const std::string& ackLog) {
    const int fd = ::open(ackLog.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::cerr << "cannot open " << ackLog << "\n";
        return 1;
    }
    std::atomic<std::size_t> acked{0};
    std::atomic<std::size_t> refused{0};
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(seconds));
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            try {
                Connection connection(port);
                const Session session = guestLogin(connection, run + "-" + std::to_string(c));
                for (std::size_t seq = 1; Clock::now() < deadline; ++seq) {
                    const std::string value = std::to_string(seq);
                    const auto [status, body] = connection.post(
                        "/api/v1/user-data/update",
                        {{"data", {{"Seq", value}, {slotKey(seq), value}}}}, session.ticket);
                    // A refused write uses up its number, so gaps in the log are normal;
                    // verifyAcked() checks just the numbers that were logged.
                    if (status != 200) {
                        ++refused;
                        continue;
                    }
                    // One write() per line with O_APPEND: lines of different clients never mix.
                    const std::string line = session.playerId + " " + value + "\n";
                    // An acknowledged write missing from the log could never be checked, so a
                    // failed or short write stops the whole process at once.
                    if (::write(fd, line.data(), line.size()) !=
                        static_cast<ssize_t>(line.size())) {
                        std::cerr << "cannot record an acknowledged write\n";
                        std::_Exit(1);
                    }
                    ++acked;
                }
            } catch (const std::exception&) {
                // the server went away: this client is done
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    ::close(fd);
    std::printf("acked %zu refused %zu\n", acked.load(), refused.load());
    return 0;
}

// Groups the logged numbers by player, fetches each player's data once and checks every number
// against it. The reader logs in under a name of its own, so the check does not write to the
// players it examines. The exit code is 0 when all logged writes were found, which includes a log
// with no entries.
int verifyAcked(unsigned short port, const std::string& ackLog) {
    std::map<std::string, std::vector<std::size_t>> byPlayer;
    std::ifstream in(ackLog);
    std::string player;
    std::size_t seq = 0;
    while (in >> player >> seq) {
        byPlayer[player].push_back(seq);
    }
    Connection connection(port);
    const Session reader =
        guestLogin(connection, "durability-reader-" + std::to_string(::getpid()));
    std::size_t acknowledged = 0;
    std::size_t found = 0;
    for (const auto& [playerId, writes] : byPlayer) {
        const auto [status, body] =
            connection.post("/api/v1/user-data/read", {{"playerId", playerId}}, reader.ticket);
        // Gives the stored number for a key, or 0 when the read failed or the key is absent.
        // Numbers start at 1, so 0 fails every comparison and the write counts as lost. The
        // contains() checks have to come first, because operator[] on a const json object must not
        // be given a missing key.
        auto stored = [&, &data = body](const std::string& key) -> std::size_t {
            if (status != 200 || !data.contains("data") || !data["data"].contains(key)) {
                return 0;
            }
            return std::stoul(data["data"][key]["value"].get<std::string>());
        };
        const std::size_t last = stored("Seq");
        std::map<std::string, std::size_t> slots;
        for (std::size_t s : writes) {
            ++acknowledged;
            const std::string key = slotKey(s);
            if (!slots.count(key)) {
                slots[key] = stored(key);
            }
            // A later number is fine, as it means a newer write replaced this one. With Seq 70 and
            // K6 70, writes 6 and 70 both count as found. Were K6 still 6, write 70 would be lost
            // although Seq holds it, which Seq alone could not show.
            if (last >= s && slots[key] >= s) {
                ++found;
            } else {
                std::printf("lost: player %s write %zu (stored Seq %zu, %s %zu)\n",
                            playerId.c_str(), s, last, key.c_str(), slots[key]);
            }
        }
    }
    std::printf("acknowledged %zu found %zu lost %zu players %zu\n", acknowledged, found,
                acknowledged - found, byPlayer.size());
    return acknowledged == found ? 0 : 1;
}

// Turns "0,,2" into 0 and 2; empty text gives an empty list, which main() takes as no pinning. An
// item that does not start with a number makes stoi throw.
std::vector<int> parseCpus(const std::string& text) {
    std::vector<int> cpus;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (!item.empty()) {
            cpus.push_back(std::stoi(item));
        }
    }
    return cpus;
}

}  // namespace

int main(int argc, char** argv) {
    // Writing to a peer that is gone then fails with an error the code can handle instead of
    // ending the process; acked mode has to outlive a killed server to print its counts.
    std::signal(SIGPIPE, SIG_IGN);
    int clients = std::clamp(std::stoi(argValue(argc, argv, "--clients", "64")), 1, 256);
    double seconds = std::clamp(std::stod(argValue(argc, argv, "--seconds", "5")), 0.5, 60.0);
    std::filesystem::path dataDir = argValue(argc, argv, "--data", "");
    gRate = std::clamp(std::stod(argValue(argc, argv, "--rate", "0")), 0.0, 1e6);
    const std::string scenarios =
        argValue(argc, argv, "--scenarios", "new,existing,write,read,wallet,email,register");
    if (argc > 1 && std::string(argv[1]) == "serve") {
        return serve(
            dataDir.empty() ? std::filesystem::temp_directory_path() / "ludo-bench" : dataDir,
            std::stoi(argValue(argc, argv, "--max-seconds", "600")));
    }
    std::string portText = argValue(argc, argv, "--port", "");
    if (argc > 1 && (std::string(argv[1]) == "acked" || std::string(argv[1]) == "verify")) {
        const std::string ackLog = argValue(argc, argv, "--ack-log", "");
        if (portText.empty() || ackLog.empty()) {
            std::cerr << "backend_load " << argv[1] << ": --port and --ack-log are required\n";
            return 2;
        }
        const auto port = static_cast<unsigned short>(std::stoi(portText));
        if (std::string(argv[1]) == "verify") {
            return verifyAcked(port, ackLog);
        }
        return ackedWrites(port,
                           std::clamp(std::stoi(argValue(argc, argv, "--clients", "8")), 1, 256),
                           seconds, argValue(argc, argv, "--run", "acked"), ackLog);
    }
    // With a port given, the server was started elsewhere: it is not killed here, and no data
    // directory is removed.
    if (!portText.empty()) {
        return load(static_cast<unsigned short>(std::stoi(portText)), clients, seconds, scenarios);
    }

    // Own server process, in a fresh data directory, killed when the run ends.
    if (dataDir.empty()) {
        dataDir =
            std::filesystem::temp_directory_path() / ("ludo-bench-" + std::to_string(::getpid()));
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return 1;
    }
    // Parsed before the fork, so a bad number ends the tool while there is no child to clean up.
    auto cpus = parseCpus(argValue(argc, argv, "--server-cpus", ""));
    pid_t child = fork();
    if (child == 0) {
        // The child's standard output becomes the pipe, so the port line from serve() reaches the
        // parent.
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        if (!cpus.empty()) {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (int cpu : cpus) {
                CPU_SET(cpu, &set);
            }
            // Set before execl, since the CPU set survives the exec and the server's threads
            // inherit it. The clients in the parent are not affected.
            sched_setaffinity(0, sizeof set, &set);
        }
        std::string maxSeconds = std::to_string(static_cast<int>(seconds * 5 + 60));
        execl("/proc/self/exe", argv[0], "serve", "--data", dataDir.c_str(), "--max-seconds",
              maxSeconds.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves the stdio buffers copied from the parent
        // unflushed, and the closing pipe tells the parent that no port will come.
        _exit(127);
    }
    // The parent has to drop its copy of the write end: otherwise a child that dies early would
    // never cause an end-of-file, and the fscanf below would wait forever.
    close(pipeFds[1]);
    FILE* fromServer = fdopen(pipeFds[0], "r");
    int port = 0;
    if (!fromServer || std::fscanf(fromServer, "port %d", &port) != 1) {
        std::cerr << "server did not start\n";
        kill(child, SIGKILL);
        return 1;
    }
    std::printf(
        "backend on 127.0.0.1:%d, %d clients, %.1f s per scenario, rate %s, server CPUs: %s, data "
        "%s\n",
        port, clients, seconds,
        gRate > 0 ? (std::to_string(static_cast<long>(gRate)) + "/s").c_str() : "unpaced",
        cpus.empty() ? "any" : argValue(argc, argv, "--server-cpus", "").c_str(), dataDir.c_str());
    int rc = load(static_cast<unsigned short>(port), clients, seconds, scenarios);
    // serve() does not return by itself, so the child is killed. waitpid comes before the removal,
    // so the server is gone and cannot still be writing to the directory.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::error_code ignored;
    // This form reports errors instead of throwing, so a failed clean-up leaves the result of the
    // run untouched.
    std::filesystem::remove_all(dataDir, ignored);
    return rc;
}
