// The realtime room service as clients drive it: three connections, the first two already
// signed in as U1 and U2, the third not. Each input line is one step:
//   <1|2|3><message>  a text message from that connection
//   ~<digit>          the clock moves on by (digit + 1) seconds, and the service ticks
//   x<1|2|3>          that connection drops
// Whatever arrives, every reply is a JSON object with an "op", nothing goes to a session the
// service closed, and its counts stay consistent.

#include <set>

#include "FuzzSupport.h"
#include "core/AuthToken.h"
#include "realtime/RoomService.h"

namespace {

using ludo::fuzz::require;
using ludo::realtime::SessionId;
using nlohmann::json;

constexpr const char* kSecret = "realtime-fuzz-secret-0123456789abcdef";
constexpr const char* kApp = "fuzz-app";
constexpr std::int64_t kNow = 1'800'000'000;

class CheckingOutbox final : public ludo::realtime::Outbox {
public:
    void send(SessionId to, const std::string& text, bool) override {
        require(closed_.count(to) == 0, "nothing is sent to a closed session");
        const json message = json::parse(text, nullptr, false);
        require(message.is_object() && message.contains("op") && message["op"].is_string(),
                "every reply is an object with an op");
    }
    void close(SessionId to, const std::string& reason) override {
        require(!reason.empty(), "a close says why");
        closed_.insert(to);
    }
    bool isClosed(SessionId id) const { return closed_.count(id) != 0; }

private:
    std::set<SessionId> closed_;
};

std::string hello(const std::string& user) {
    return json{{"op", "hello"},
                {"v", 1},
                {"appId", kApp},
                {"userId", user},
                {"params",
                 {{"username", user},
                  {"Token", ludo::server::mintAuthToken(kSecret, {user, kApp, kNow + 3600})}}}}
        .dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ludo::realtime::RoomServiceOptions options;
    options.secret = kSecret;
    options.appId = kApp;
    options.unixNow = [] { return kNow; };
    options.limits.maxRooms = 4;  // small enough that a fuzzed run reaches server_full
    options.limits.maxPlayersPerRoom = 4;
    CheckingOutbox outbox;
    ludo::realtime::RoomService service(options, outbox);

    double now = 0;
    for (SessionId id = 1; id <= 3; ++id) {
        service.open(id, now);
    }
    service.receive(1, hello("U1"), now);
    service.receive(2, hello("U2"), now);
    std::set<SessionId> gone;

    for (std::string_view line : ludo::fuzz::linesOf(ludo::fuzz::textOf(data, size))) {
        if (line.size() < 2) {
            continue;
        }
        const char head = line[0];
        const SessionId id = static_cast<SessionId>(line[1] - '0');
        if (head == '~') {
            now += 1 + (static_cast<unsigned char>(line[1]) % 10);
            service.tick(now);
        } else if (head == 'x' && id >= 1 && id <= 3 && gone.insert(id).second) {
            service.closed(id);
        } else if (head >= '1' && head <= '3') {
            now += 0.01;
            service.receive(static_cast<SessionId>(head - '0'), line.substr(1), now);
        }
        const auto stats = service.stats();
        require(stats.authenticated <= stats.sessions && stats.inLobby <= stats.authenticated,
                "lobby members are signed in sessions");
        require(stats.playersInRooms <= stats.authenticated, "players are signed in sessions");
        require(stats.rooms <= options.limits.maxRooms, "no more rooms than allowed");
        require(stats.rooms <= stats.playersInRooms, "no empty room is kept");
    }
    for (SessionId id = 1; id <= 3; ++id) {
        if (!gone.count(id) && !outbox.isClosed(id)) {
            service.closed(id);
        }
    }
    require(service.stats().sessions == 0 && service.stats().rooms == 0,
            "every session and room is gone with its connections");
    return 0;
}
