// ludo-realtime-load: many realtime connections from one process against a running
// ludo-server on loopback. Bounded in connections and time; stops by itself.
//
//   events:   R rooms of P players, each room raising E events per second; delivered events per
//             second, raise-to-delivery latency percentiles, server CPU and memory.
//   idle:     N authenticated idle connections; server memory per connection.
//   capacity: rooms of P at E events per second, added in steps until p99 passes the limit.
//
// With --match every room plays a match the server's referee follows: a private room of four,
// its start event, then the rolls, moves and hand-ons the rules allow, each from the phone whose
// seat holds the turn. The tool keeps each room's board with the same referee to know what is
// legal; the content carries the send time after the fields the rules read.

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
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "core/AuthToken.h"
#include "referee/Referee.h"
#include "rules/MatchEvents.h"
#include "tools/figures/Percentile.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

// One connection takes one socket and so one file, which leaves about 1,000 of the 20,000 for
// everything else the process opens.
constexpr std::size_t kMaxConnections = 19000;  // this machine allows 20,000 files per process
// Compared with the elapsed time before each step in main, not inside a run: a step that begins at
// 599 s still plays to its end.
constexpr double kMaxSeconds = 600;

// The count has meaning only against other readings of the same steady clock. Sender and receiver
// are both in this process, so one reading subtracted from another is a latency with no clock to
// synchronise.
std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// The values here apply when the option is not given. The host has no command line option, and
// main refuses to run if it is not 127.0.0.1.
struct Options {
    std::string host = "127.0.0.1";
    std::uint16_t port = 8720;
    std::string dataDir;
    std::string appId = "7c0d5a8e-3b1f-4e62-9a57-2f4d8c1b6e90";
    std::string mode = "events";
    std::size_t rooms = 1000;
    std::size_t players = 4;
    double rate = 5;
    double seconds = 20;
    double warmup = 3;
    std::size_t idle = 19000;
    // The last step is the largest the connection bound admits with four players: 4750 * 4 =
    // 19000.
    std::vector<std::size_t> steps = {1000, 2000, 3000, 4000, 4750};
    double p99LimitMs = 10;
    // Zero means no process to sample; CPU and memory are then reported as 0.
    int serverPid = 0;
    unsigned threads = 4;
    bool match = false;
};

// Latency samples of one client thread.
struct Samples {
    // Guards ns alone: a client thread appends while the main thread clears or copies. The two
    // counters are atomic and need no lock.
    std::mutex mutex;
    std::vector<std::int64_t> ns;
    // Counts events that carry any content, timed or not, so it can be larger than the number of
    // samples in ns.
    std::atomic<std::uint64_t> delivered{0};
    std::atomic<std::uint64_t> refused{0};  // error replies: events the server refused
};

// One connection. Each pending operation holds a shared_ptr to the client, so the object outlives
// its handlers. After start, the stream, buffer and outbox are touched only on the thread that
// runs the client's io_context, which is why they have no lock; the main thread sees progress
// through stage and sends through post.
class Client : public std::enable_shared_from_this<Client> {
public:
    Client(asio::io_context& io, Samples& samples) : ws_(io), samples_(samples) {}

    // Polled by the main thread in waitStage. Whatever goes with a stage (roomName, failure) is
    // written first, so a thread that sees the new value can read it.
    std::atomic<int> stage{0};  // 0 connecting, 1 welcomed, 2 in a room, -1 failed
    std::string roomName;       // once in a room (stage 2)
    std::string failure;

    // Connect, upgrade and hello run as a chain of handlers, and the call returns at once. The
    // strings are stored before the first asynchronous call because the handlers use them later on
    // another thread.
    void start(const Options& o, tcp::endpoint endpoint, std::string hello) {
        hello_ = std::move(hello);
        host_ = o.host + ":" + std::to_string(o.port);
        ws_.next_layer().async_connect(endpoint, [self = shared_from_this()](beast::error_code ec) {
            if (ec) {
                return self->fail("connect: " + ec.message());
            }
            self->ws_.async_handshake(self->host_, "/realtime", [self](beast::error_code ec2) {
                if (ec2) {
                    return self->fail("handshake: " + ec2.message());
                }
                // The read loop starts before hello goes out, so a reader is already waiting for
                // the reply. Beast permits one read and one write to be pending together, which is
                // what happens here.
                self->read();
                self->send(self->hello_);
            });
        });
    }

    // Safe from any thread.
    void post(std::string text) {
        // Moves the work to the stream's own thread, where send may touch the outbox. The lambda
        // is mutable so that it can move its captured text on instead of copying it.
        asio::post(ws_.get_executor(),
                   [self = shared_from_this(), text = std::move(text)]() mutable {
                       self->send(std::move(text));
                   });
    }

    // Closes the TCP socket without a websocket closing handshake. Pending operations then
    // complete with an error and drop their hold on the client.
    void stop() {
        asio::post(ws_.get_executor(), [self = shared_from_this()] {
            beast::error_code ignored;
            self->ws_.next_layer().close(ignored);
        });
    }

private:
    void fail(const std::string& why) {
        // The reason goes in before the stage: waitStage reads it as soon as it sees -1.
        failure = why;
        stage = -1;
    }

    void send(std::string text) {
        outbox_.push_back(std::move(text));
        // Beast allows one write at a time. A size of one means that the queue was empty and
        // nothing is being written, so this message starts the chain; with three quick sends the
        // first starts it and the other two wait for the completion handler.
        if (outbox_.size() == 1) {
            write();
        }
    }

    void write() {
        // The buffer only points at the front string, which has to stay put until the write
        // completes. Appending to a deque does not move its elements; a growing vector could move
        // them in the middle of a write.
        ws_.async_write(asio::buffer(outbox_.front()),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            if (ec) {
                                return self->fail("write: " + ec.message());
                            }
                            // Removed only now that the bytes are written. The next write, if
                            // there is one, starts from here, so messages leave in the order they
                            // were queued.
                            self->outbox_.pop_front();
                            if (!self->outbox_.empty()) {
                                self->write();
                            }
                        });
    }

    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                // A connection that has already failed, for example on a refused join, keeps its
                // first reason. Otherwise the text of the websocket close frame is added to the
                // error.
                if (self->stage >= 0) {
                    self->fail("read: " + ec.message() + " " +
                               std::string(self->ws_.reason().reason.c_str()));
                }
                return;
            }
            self->onMessage(beast::buffers_to_string(self->buffer_.data()));
            // Without this the next message would be appended to the old one and both would be
            // handled again as a single text.
            self->buffer_.consume(self->buffer_.size());
            self->read();
        });
    }

    void onMessage(const std::string& text) {
        // Events are the hot path: read the timestamp without a JSON parse. It is the last field
        // of a text content; a match's hand-on (an integer) carries none.
        if (text.compare(0, 14, "{\"op\":\"event\",") == 0) {
            const auto at = text.find("\"content\":");
            if (at == std::string::npos) {
                return;  // a start event
            }
            // Relaxed order is enough, as this is a plain tally that no other data depends on.
            samples_.delivered.fetch_add(1, std::memory_order_relaxed);
            // The key with its quotes and colon is 10 characters long, so this is the first
            // character of the value. A value that does not open with a quote is an integer: it
            // has been counted as delivered but yields no latency.
            const auto open = at + 10;
            const auto close = text[open] == '"' ? text.find('"', open + 1) : std::string::npos;
            if (close != std::string::npos) {
                // Looks backwards from the closing quote for the last separator. In "a;b;900" the
                // time begins after the second semicolon. In "900" there is none inside the value,
                // and one found before the value belongs to another field, so the time begins
                // right after the opening quote.
                const auto field = text.rfind(';', close);
                const auto from = field == std::string::npos || field < open ? open + 1 : field + 1;
                const std::int64_t sent = std::stoll(text.substr(from, close - from));
                const std::int64_t latency = nowNs() - sent;
                // The latency is worked out before the lock is taken, so waiting for the lock does
                // not add to it.
                std::lock_guard lock(samples_.mutex);
                samples_.ns.push_back(latency);
            }
            return;
        }
        // Exceptions are turned off: text that is not JSON gives a value that is no object, op
        // stays empty and the message is ignored.
        const json message = json::parse(text, nullptr, false);
        const std::string op = message.is_object() ? message.value("op", "") : "";
        if (op == "error") {
            // A refused event is only counted. The connection stays usable and its stage does not
            // change.
            samples_.refused.fetch_add(1, std::memory_order_relaxed);
        } else if (op == "welcome") {
            stage = 1;
        } else if (op == "joinedRoom") {
            // The name others join a hidden room by; written before the stage that says so.
            roomName = message["room"].value("roomName", "");
            stage = 2;
        } else if (op == "authFailed" || op == "createRoomFailed" || op == "joinRoomFailed") {
            // The whole reply becomes the reason, so the error that waitStage throws shows what
            // the server answered.
            fail(text);
        }
    }

    websocket::stream<tcp::socket> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    std::string hello_;
    std::string host_;
    // Shared by the clients on the same io_context and owned by Load.
    Samples& samples_;
};

// Extraction stops at white space, so a newline at the end of the file is not part of the secret.
// Load calls this in its initialiser list, before it starts a thread, so a missing secret ends the
// run early.
std::string readSecret(const std::string& dataDir) {
    std::ifstream in(dataDir + "/secret");
    std::string secret;
    in >> secret;
    if (secret.empty()) {
        throw std::runtime_error("cannot read " + dataDir + "/secret");
    }
    return secret;
}

// The CPU time is a total since the process started. Only the difference of two samples says
// anything about a run, while the memory figure stands by itself.
struct ProcessSample {
    double cpuSeconds = 0;
    double rssKiB = 0;
};

ProcessSample sampleProcess(int pid) {
    ProcessSample s;
    if (pid <= 0) {
        return s;
    }
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The process name stands in parentheses and may itself contain spaces or a parenthesis, so
    // the fields are counted from the last one.
    const auto close = line.rfind(')');
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    std::vector<std::string> values;
    while (fields >> field) {
        values.push_back(field);
    }
    // The first value after the name is field 3 of the stat line, so values[11] and values[12] are
    // fields 14 and 15, user and system time in clock ticks. At 100 ticks per second, 250 and 50
    // ticks make 3 seconds.
    if (values.size() > 13) {
        const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
        s.cpuSeconds = (std::stod(values[11]) + std::stod(values[12])) / ticks;
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // The number is padded in front and followed by a unit; stod skips the blanks and
            // stops at the unit.
            s.rssKiB = std::stod(line.substr(6));
        }
    }
    return s;
}

// Owns the I/O threads and the clients, and is driven from one thread. Room r uses clients r *
// players up to r * players + players - 1, so connect must have opened them before fillRooms, and
// fillRooms must have run before raiseEvents. Rooms are numbered without gaps and later calls add
// to those already up.
class Load {
public:
    explicit Load(Options o) : o_(std::move(o)), secret_(readSecret(o_.dataDir)) {
        for (unsigned i = 0; i < o_.threads; ++i) {
            // One context for each thread; the hint of 1 tells Asio that no second thread will run
            // it. This gives each client a single thread without strands.
            ios_.push_back(std::make_unique<asio::io_context>(1));
            // Keeps run() from returning while the context has no connections yet.
            works_.emplace_back(asio::make_work_guard(*ios_.back()));
            samples_.push_back(std::make_unique<Samples>());
        }
        for (auto& io : ios_) {
            threads_.emplace_back([io = io.get()] { io->run(); });
        }
        endpoint_ = tcp::endpoint(asio::ip::make_address(o_.host), o_.port);
    }

    ~Load() {
        for (auto& c : clients_) {
            c->stop();
        }
        // The closes were only posted; this gives the I/O threads time to carry them out before
        // the contexts are stopped.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        works_.clear();
        for (auto& io : ios_) {
            io->stop();
        }
        // The threads must have ended before the members go: they use the contexts and samples,
        // and destroying a joinable std::thread terminates the program.
        for (auto& t : threads_) {
            t.join();
        }
    }

    // Opens `count` more authenticated connections, at most `inFlight` handshakes at once.
    void connect(std::size_t count) {
        // Wall clock time, because the expiry is in seconds since the epoch, which a steady clock
        // does not give. An hour outlasts the 600 seconds that kMaxSeconds sets.
        const auto expiry = std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count() +
                            3600;
        // Numbering goes on from the clients already open, so a later call gives new user ids and
        // leaves earlier ones alone.
        const std::size_t first = clients_.size();
        if (first + count > kMaxConnections) {
            throw std::runtime_error("more than " + std::to_string(kMaxConnections) +
                                     " connections");
        }
        const std::size_t inFlight = 256;
        for (std::size_t i = first; i < first + count; ++i) {
            // Clients are dealt to the threads in turn: with four threads, client 5 goes to thread
            // 1. The same index picks context and samples, so one Samples is filled by one thread.
            const std::size_t k = i % ios_.size();
            auto client = std::make_shared<Client>(*ios_[k], *samples_[k]);
            const std::string user = userOf(i);
            const std::string token =
                ludo::server::mintAuthToken(secret_, {user, o_.appId, expiry});
            client->start(o_, endpoint_,
                          json{{"op", "hello"},
                               {"v", 1},
                               {"appId", o_.appId},
                               {"userId", user},
                               {"params", {{"username", user}, {"Token", token}}}}
                              .dump());
            clients_.push_back(client);
            // A sliding window. When the 256th client has started, this waits for the first to be
            // welcomed, after the 257th for the second, and so on. A client counts as in flight
            // until its hello is answered, not just until it is connected.
            if (i + 1 - first >= inFlight) {
                waitStage(i + 1 - inFlight, i + 1 - inFlight + 1, 1, 30);
            }
        }
        // The loop waited for the older clients only; this covers the last ones still in the
        // window.
        waitStage(first, first + count, 1, 60);
    }

    // Rooms [firstRoom, lastRoom): the first player creates it, the others join. A match room
    // is a private one (its code in "pc"), started once everyone is in.
    void fillRooms(std::size_t firstRoom, std::size_t lastRoom) {
        const std::size_t p = o_.players;
        // The requests for all rooms are posted before the first wait, so the server works on them
        // together rather than one round trip at a time.
        for (std::size_t r = firstRoom; r < lastRoom; ++r) {
            const std::string name = "load-" + std::to_string(r);
            json options = {{"maxPlayers", p}, {"visible", false}};
            if (o_.match) {
                options["props"] = {{"pc", name}, {"md", "Classic"}};
            }
            clients_[r * p]->post(
                json{{"op", "createRoom"}, {"name", name}, {"options", options}}.dump());
        }
        // The creators must be in first: the joins below use roomName, which is set when the
        // creator's joinedRoom arrives.
        for (std::size_t r = firstRoom; r < lastRoom; ++r) {
            waitStage(r * p, r * p + 1, 2, 30);
        }
        for (std::size_t r = firstRoom; r < lastRoom; ++r) {
            for (std::size_t k = 1; k < p; ++k) {
                clients_[r * p + k]->post(
                    json{{"op", "joinRoom"}, {"name", clients_[r * p]->roomName}}.dump());
            }
        }
        waitStage(firstRoom * p, lastRoom * p, 2, 60);
        // Reached only when the whole range is in its rooms, so no player misses the start event.
        if (o_.match) {
            startMatches(firstRoom, lastRoom);
        }
    }

    struct Result {
        double seconds = 0;
        // Counted when an event is handed to its client, within the measured window.
        std::uint64_t raised = 0;
        // Counted at each receiving client, so one raised event can add several.
        std::uint64_t delivered = 0;
        double p50 = 0, p99 = 0, p999 = 0, max = 0;  // ms
        // The time of all the server's threads is added up, so a server busy on several cores goes
        // above 100.
        double serverCpu = 0;                        // percent of one core
        double serverRssMiB = 0;
        std::uint64_t refused = 0;      // error replies (the referee's refusals among them)
        std::uint64_t matchesOver = 0;  // rooms whose match ended during the run
    };

    // The master raises the private match's start; the server's referee and this tool's follow
    // the same four players, ordered by id as every phone orders them.
    void startMatches(std::size_t firstRoom, std::size_t lastRoom) {
        const std::size_t p = o_.players;
        for (std::size_t r = firstRoom; r < lastRoom; ++r) {
            ludo::referee::MatchSetup setup;
            // The ids are computed again with userOf, so they are the same ones that connect
            // logged in with.
            for (std::size_t k = 0; k < p; ++k) {
                setup.seatIds.push_back(userOf(r * p + k));
            }
            std::sort(setup.seatIds.begin(), setup.seatIds.end());
            setup.turnSeconds = 0;  // as the server's: a hand-on is taken when it comes
            // Appended in room order: matches_[r] belongs to room r only because fillRooms is
            // called with ranges that follow each other, starting from 0.
            matches_.push_back(std::make_unique<Match>(setup, r * p));
            matches_.back()->referee.start(0);
            // This raise has no content, and onMessage neither counts nor times an event without
            // content.
            clients_[r * p]->post(R"({"op":"raise","code":171,"reliable":true})");
        }
    }

    // The next event of room r's match (an empty text once it is over), from its sender.
    std::pair<std::size_t, std::string> nextMatchEvent(std::size_t r) {
        Match& match = *matches_[r];
        ludo::referee::Referee& referee = match.referee;
        // Seat and sender are settled before anything is offered, because an accepted event can
        // pass the turn to another seat.
        const int seat = referee.currentSeat();
        const std::size_t sender =
            match.firstClient + clientInRoom(referee, seat, match.firstClient);
        auto accepted = [&](const ludo::rules::MatchEvent& event) {
            const auto encoded = ludo::rules::encode(event);
            return referee.onEvent(seat, encoded.code, encoded.content, 0).accepted();
        };
        // Drawn on every call, even if the roll is then refused. A draw of 17 gives 17 % 6 + 1 =
        // 6.
        const int value = static_cast<int>(rng_() % 6) + 1;
        std::optional<ludo::rules::MatchEvent> event;
        // A refused roll leaves die as it was, so the moves below are tried with the value rolled
        // earlier.
        if (accepted(ludo::rules::DiceRollEvent{seat, value})) {
            match.die = value;
            event = ludo::rules::DiceRollEvent{seat, value};
        }
        // Ends at the first accepted move, so of several movable pawns the one with the lowest
        // number moves.
        for (int pawn = 0; !event && pawn < ludo::rules::kPawnsPerSeat; ++pawn) {
            const ludo::rules::PawnMoveEvent move{ludo::rules::Move{seat, pawn, match.die}};
            if (accepted(move)) {
                event = move;
            }
        }
        if (!event && accepted(ludo::rules::NextPlayerTurnEvent{seat})) {
            event = ludo::rules::NextPlayerTurnEvent{seat};
        }
        // The referee took neither roll, move nor hand-on. The empty text tells raiseEvents to
        // retire the room.
        if (!event) {
            return {sender, {}};
        }
        const auto encoded = ludo::rules::encode(*event);
        std::string text = "{\"op\":\"raise\",\"code\":" + std::to_string(encoded.code) +
                           ",\"reliable\":" + (encoded.reliable ? "true" : "false") +
                           ",\"content\":";
        // The send time becomes one more field at the end, where onMessage looks for it. An
        // integer content has no room for it and goes out as it is.
        if (const auto* fields = std::get_if<std::string>(&encoded.content)) {
            text += "\"" + *fields + ";" + std::to_string(nowNs()) + "\"";
        } else {
            text += std::to_string(std::get<std::int32_t>(encoded.content));
        }
        return {sender, text + "}"};
    }

    // Each of `rooms` rooms raises o_.rate events per second for `seconds`; the first `warmup`
    // seconds are not measured.
    Result raiseEvents(std::size_t rooms, double warmup, double seconds) {
        // A rate of 5 events per second gives 0.2 s between a room's events.
        const double interval = 1.0 / o_.rate;
        std::vector<double> next(rooms);
        std::vector<std::size_t> turn(rooms, 0);
        for (std::size_t r = 0; r < rooms; ++r) {
            // Spreads the rooms over one interval so they do not all raise at once. With 1000
            // rooms and 0.2 s between events, room 500 begins at 0.1 s.
            next[r] = interval * static_cast<double>(r) / static_cast<double>(rooms);
        }
        const auto start = Clock::now();
        bool measuring = false;
        Result result;
        ProcessSample before;
        Clock::time_point measureStart;
        std::uint64_t raised = 0;
        std::uint64_t matchesOver = 0;
        while (true) {
            const double t = std::chrono::duration<double>(Clock::now() - start).count();
            // What the warm-up raised and delivered is dropped here. The server is sampled at the
            // same moment, so its CPU difference leaves out the warm-up as well.
            if (!measuring && t >= warmup) {
                measuring = true;
                clearSamples();
                // A script that counts the server's system calls starts its window here.
                std::printf("measuring rooms=%zu seconds=%.1f\n", rooms, seconds);
                std::fflush(stdout);
                before = sampleProcess(o_.serverPid);
                measureStart = Clock::now();
                raised = 0;
            }
            // Uses the same t as the test above, so measuring has begun and measureStart is set
            // whenever the loop ends here.
            if (t >= warmup + seconds) {
                break;
            }
            for (std::size_t r = 0; r < rooms; ++r) {
                // Each event has a fixed due time and the next is counted from it, not from now.
                // If a pass comes 0.5 s late, the events missed at 0.2 s intervals are all raised
                // at once, so a slow pass does not lower the rate.
                while (next[r] <= t) {
                    next[r] += interval;
                    if (o_.match) {
                        auto [sender, text] = nextMatchEvent(r);
                        if (text.empty()) {
                            ++matchesOver;
                            // The loop ends as soon as t reaches this time, so the room is not
                            // looked at again and its match is counted once.
                            next[r] = warmup + seconds;  // this room's match is over
                            break;
                        }
                        clients_[sender]->post(std::move(text));
                    } else {
                        // The players of a room take turns: with four players the fifth event
                        // comes from the first player again.
                        const std::size_t sender = r * o_.players + (turn[r]++ % o_.players);
                        // The time is taken before the event is queued, so the latency includes
                        // any wait in this process's own outbox.
                        clients_[sender]->post(
                            "{\"op\":\"raise\",\"code\":51,\"reliable\":true,\"content\":\"" +
                            std::to_string(nowNs()) + "\"}");
                    }
                    ++raised;
                }
            }
            // Bounds how late an event is noticed without keeping a core busy.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let the last ones land
        // Read after the wait, so it covers the same span as the delivered count and the second
        // CPU sample.
        const double elapsed = std::chrono::duration<double>(Clock::now() - measureStart).count();
        const ProcessSample after = sampleProcess(o_.serverPid);
        std::vector<std::int64_t> all;
        for (auto& s : samples_) {
            // The I/O threads are still running and may append a late arrival during the copy.
            std::lock_guard lock(s->mutex);
            all.insert(all.end(), s->ns.begin(), s->ns.end());
        }
        std::sort(all.begin(), all.end());
        auto pct = [&](double q) {
            // Samples are in nanoseconds; a million of them make the millisecond that is reported.
            return static_cast<double>(ludo::figures::percentileOfSorted(all, q)) / 1e6;
        };
        result.seconds = elapsed;
        result.matchesOver = matchesOver;
        for (auto& s : samples_) {
            // Clearing the samples leaves this counter alone, so refusals during the warm-up are
            // included. The exchange sets it back to zero for the next step.
            result.refused += s->refused.exchange(0);
        }
        result.raised = raised;
        for (auto& s : samples_) {
            result.delivered += s->delivered.load();  // hand-ons carry no time: not all sampled
        }
        result.p50 = pct(0.50);
        result.p99 = pct(0.99);
        result.p999 = pct(0.999);
        result.max = all.empty() ? 0 : static_cast<double>(all.back()) / 1e6;
        // 30 CPU seconds over an elapsed 20 s give 150 percent.
        result.serverCpu =
            o_.serverPid > 0 ? (after.cpuSeconds - before.cpuSeconds) / elapsed * 100 : 0;
        result.serverRssMiB = after.rssKiB / 1024;
        return result;
    }

    // Keeps idle connections alive past the server's heartbeat timeout.
    void pingAll() {
        for (auto& c : clients_) {
            c->post(R"({"op":"ping"})");
        }
    }

    // Counts clients that have failed at any time, including those dropped after they had joined a
    // room.
    std::size_t failures() const {
        return static_cast<std::size_t>(std::count_if(clients_.begin(), clients_.end(),
                                                      [](const auto& c) { return c->stage < 0; }));
    }

private:
    // This tool's copy of one room's match. It is touched only by the thread that drives Load.
    struct Match {
        Match(ludo::referee::MatchSetup setup, std::size_t first)
            : referee(std::move(setup)), firstClient(first) {}
        ludo::referee::Referee referee;
        std::size_t firstClient;  // the room's clients are firstClient, firstClient + 1, ...
        int die = 0;              // the value last rolled
    };

    static std::string userOf(std::size_t client) {
        // Sixteen hexadecimal digits with leading zeros, counted from 1: client 25 becomes
        // 000000000000001A. The fixed width makes text order the same as client order, and the
        // buffer has room for the digits and the final zero.
        char user[24];
        std::snprintf(user, sizeof user, "%016zX", client + 1);
        return user;
    }

    // Which of the room's clients holds the seat.
    std::size_t clientInRoom(const ludo::referee::Referee& referee, int seat,
                             std::size_t firstClient) const {
        // Seats follow the referee's numbering, so they are looked up by user id rather than taken
        // as positions in the room.
        for (std::size_t k = 0; k < o_.players; ++k) {
            if (referee.seatOf(userOf(firstClient + k)) == seat) {
                return k;
            }
        }
        return 0;
    }

    void clearSamples() {
        for (auto& s : samples_) {
            std::lock_guard lock(s->mutex);
            // A cleared vector keeps its memory, so a later step reuses it instead of growing from
            // nothing.
            s->ns.clear();
            s->delivered = 0;
        }
    }

    void waitStage(std::size_t first, std::size_t last, int stage, double seconds) {
        // One deadline for the whole range, not one for each client.
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        for (std::size_t i = first; i < last; ++i) {
            // A later stage passes too, so a client that is already in a room satisfies a wait for
            // the welcome. A failed one is at -1, which keeps it in this loop until the check
            // below throws with its reason.
            while (clients_[i]->stage < stage) {
                if (clients_[i]->stage < 0) {
                    throw std::runtime_error("connection " + std::to_string(i) +
                                             " failed: " + clients_[i]->failure);
                }
                if (Clock::now() > deadline) {
                    throw std::runtime_error("connection " + std::to_string(i) + " timed out");
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
    }

    Options o_;
    std::string secret_;
    tcp::endpoint endpoint_;
    // Declared before the clients and so destroyed after them: a socket must not outlive its
    // context.
    std::vector<std::unique_ptr<asio::io_context>> ios_;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> works_;
    std::vector<std::unique_ptr<Samples>> samples_;
    std::vector<std::thread> threads_;
    std::vector<std::shared_ptr<Client>> clients_;
    std::vector<std::unique_ptr<Match>> matches_;  // by room, with --match
    // The seed is fixed, so each run draws the same numbers in the same order. All rooms share
    // this one generator.
    std::mt19937 rng_{20270103};
};

// Prints one line of key=value pairs for scripts to read. The rates divide by the measured time,
// not by the seconds asked for.
void printResult(const char* label, std::size_t rooms, const Load::Result& r) {
    std::printf(
        "%s rooms=%zu raised_per_s=%.0f delivered_per_s=%.0f p50_ms=%.3f p99_ms=%.3f "
        "p999_ms=%.3f max_ms=%.3f server_cpu_pct=%.1f server_rss_mib=%.1f refused=%llu "
        "matches_over=%llu\n",
        label, rooms, static_cast<double>(r.raised) / r.seconds,
        static_cast<double>(r.delivered) / r.seconds, r.p50, r.p99, r.p999, r.max, r.serverCpu,
        r.serverRssMiB, static_cast<unsigned long long>(r.refused),
        static_cast<unsigned long long>(r.matchesOver));
    // Output to a pipe is buffered; flushing lets a reader see each step as it ends.
    std::fflush(stdout);
}

}  // namespace

// Returns 2 for options that are refused after parsing, 1 for a failure during the run and 0
// otherwise, even when some connections have dropped.
int main(int argc, char** argv) {
    Options o;
    CLI::App cli{"ludo-realtime-load: load on a running ludo-server's /realtime (loopback only)"};
    cli.add_option("--port", o.port, "server port on 127.0.0.1")->required();
    cli.add_option("--data-dir", o.dataDir, "the server's data directory (for its token secret)")
        ->required();
    cli.add_option("--mode", o.mode, "events, idle or capacity")
        ->check(CLI::IsMember({"events", "idle", "capacity"}));
    cli.add_option("--rooms", o.rooms, "rooms (events mode)");
    cli.add_option("--players", o.players, "players per room")->check(CLI::Range(2, 16));
    cli.add_option("--rate", o.rate, "events per second per room")->check(CLI::Range(0.1, 1000.0));
    cli.add_option("--seconds", o.seconds, "measured seconds per run")
        ->check(CLI::Range(1.0, 120.0));
    cli.add_option("--warmup", o.warmup, "unmeasured seconds before each run")
        ->check(CLI::Range(0.0, 60.0));
    cli.add_option("--idle", o.idle, "idle connections (idle mode)");
    cli.add_option("--steps", o.steps, "room counts to try (capacity mode)")->delimiter(',');
    cli.add_option("--p99-limit", o.p99LimitMs, "p99 latency limit in ms (capacity mode)");
    cli.add_option("--server-pid", o.serverPid, "server process, for CPU and memory");
    cli.add_option("--threads", o.threads, "client I/O threads")->check(CLI::Range(1, 64));
    cli.add_option("--app-id", o.appId, "realtime application id");
    cli.add_flag("--match", o.match,
                 "rooms of 4 play a match the server's referee follows (legal rolls and moves)");
    CLI11_PARSE(cli, argc, argv);
    if (o.match && o.players != 4) {
        std::cerr << "--match plays four-player matches: --players 4\n";
        return 2;
    }
    if (o.host != "127.0.0.1") {
        std::cerr << "loopback only\n";
        return 2;
    }
    const auto started = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    try {
        // Lives inside the try block, so its destructor has closed the connections and joined the
        // threads before an error is printed.
        Load load(o);
        if (o.mode == "idle") {
            // Taken after Load has started its threads but before a connection is open, as the
            // baseline for the growth in memory.
            const ProcessSample before = sampleProcess(o.serverPid);
            load.connect(std::min(o.idle, kMaxConnections));
            load.pingAll();
            std::this_thread::sleep_for(std::chrono::seconds(2));
            const ProcessSample after = sampleProcess(o.serverPid);
            const double perConnection =
                (after.rssKiB - before.rssKiB) * 1024 / static_cast<double>(o.idle);
            std::printf(
                "idle connections=%zu server_rss_before_mib=%.1f server_rss_after_mib=%.1f "
                "bytes_per_connection=%.0f failures=%zu\n",
                o.idle, before.rssKiB / 1024, after.rssKiB / 1024, perConnection, load.failures());
            return 0;
        }
        // Events mode is treated as a capacity run with a single step, so both share the loop
        // below.
        const std::vector<std::size_t> steps =
            o.mode == "events" ? std::vector<std::size_t>{o.rooms} : o.steps;
        // Rooms stay open between steps and only the difference is added: going from 1000 to 2000
        // rooms of four opens 4000 more connections. A step smaller than an earlier one uses the
        // first rooms of those already up.
        std::size_t roomsUp = 0;
        for (std::size_t rooms : steps) {
            // With four players 4750 rooms still fit, while 4751 would need 19004 connections. The
            // later steps are dropped along with this one.
            if (rooms * o.players > kMaxConnections || elapsed() > kMaxSeconds) {
                std::printf("stopped: %zu rooms exceed the connection or time bound\n", rooms);
                break;
            }
            if (rooms > roomsUp) {
                load.connect((rooms - roomsUp) * o.players);
                load.fillRooms(roomsUp, rooms);
                roomsUp = rooms;
            }
            const auto result = load.raiseEvents(rooms, o.warmup, o.seconds);
            printResult(o.mode == "events" ? "events" : "capacity", rooms, result);
            // The first step over the limit ends the search; larger ones are not tried.
            if (o.mode == "capacity" && result.p99 > o.p99LimitMs) {
                std::printf("capacity: p99 passed %.1f ms at %zu rooms\n", o.p99LimitMs, rooms);
                break;
            }
            load.pingAll();
        }
        if (load.failures() > 0) {
            std::printf("failures=%zu\n", load.failures());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "load: %s\n", error.what());
        return 1;
    }
    return 0;
}
