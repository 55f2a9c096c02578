// The chat service as clients drive it: three connections; a token "ok:<user>" is good for that
// user. Each input line is one step:
//   <1|2|3><frame>  a text frame from that connection
//   x<1|2|3>        that connection closes
// Every frame the service sends is a JSON object with an op, the sender of a private or channel
// message is the user signed in on the connection that sent it, and no frame is handled by the
// catch-all that guards against gaps in the field checks.

#include <map>
#include <memory>
#include <set>

#include "FuzzSupport.h"
#include "server/chat/ChatService.h"

namespace {

using ludo::fuzz::require;
using nlohmann::json;

struct Connection final : ludo::server::WsConnection {
    explicit Connection(std::uint64_t n) : number(n) {}
    std::uint64_t id() const override { return number; }
    std::string remoteAddress() const override { return "127.0.0.1"; }
    void sendText(std::string text) override {
        require(!closed, "nothing is sent on a closed connection");
        const json frame = json::parse(text, nullptr, false);
        require(frame.is_object() && frame.contains("op") && frame["op"].is_string(),
                "every frame is an object with an op");
        const std::string op = frame["op"];
        if (op == "connected") {
            require(frame.contains("userId") && frame["userId"].is_string(), "connected names");
            user = frame["userId"].get<std::string>();
        }
        if ((op == "private" || op == "message") && expectedSender != nullptr) {
            require(frame.value("sender", std::string{}) == *expectedSender,
                    "the sender is the signed-in user who sent it");
        }
    }
    void close(std::string reason) override {
        require(!reason.empty(), "a close says why");
        closed = true;
    }

    std::uint64_t number;
    std::string user;
    bool closed = false;
    const std::string* expectedSender = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ludo::server::ChatConfig config;
    config.maxConnectionsPerUser = 2;
    config.maxFollowedPerConnection = 8;
    config.maxChannelsPerConnection = 4;
    auto checkToken = [](std::string_view token, std::string_view userId) -> std::string {
        return token == "ok:" + std::string(userId) ? std::string{} : std::string("bad token");
    };
    auto log = [](ludo::server::EventLevel level, std::string_view, std::string_view message) {
        if (level == ludo::server::EventLevel::Error) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
        }
        require(level != ludo::server::EventLevel::Error, "no frame escapes the field checks");
    };
    auto chat = std::make_shared<ludo::server::ChatService>(
        config, checkToken, ludo::server::everyonesPresenceVisible(), log);

    std::vector<std::shared_ptr<Connection>> connections;
    for (std::uint64_t n = 1; n <= 3; ++n) {
        connections.push_back(std::make_shared<Connection>(n));
        chat->onOpen(connections.back());
    }
    std::set<std::uint64_t> ended;
    for (std::string_view line : ludo::fuzz::linesOf(ludo::fuzz::textOf(data, size))) {
        if (line.size() < 2) {
            continue;
        }
        if (line[0] == 'x' && line[1] >= '1' && line[1] <= '3') {
            const std::size_t n = static_cast<std::size_t>(line[1] - '1');
            if (ended.insert(n).second) {
                chat->onClose(connections[n]);
            }
            continue;
        }
        if (line[0] < '1' || line[0] > '3') {
            continue;
        }
        const std::size_t n = static_cast<std::size_t>(line[0] - '1');
        const std::string sender = connections[n]->user;
        for (auto& c : connections) {
            c->expectedSender = sender.empty() ? nullptr : &sender;
        }
        chat->onMessage(connections[n], line.substr(1));
        for (auto& c : connections) {
            c->expectedSender = nullptr;
        }
        if (connections[n]->closed && ended.insert(n).second) {
            chat->onClose(connections[n]);
        }
    }
    for (std::size_t n = 0; n < connections.size(); ++n) {
        if (ended.insert(n).second) {
            chat->onClose(connections[n]);
        }
    }
    require(chat->onlineUsers() == 0, "nobody stays online once every connection closed");
    return 0;
}
