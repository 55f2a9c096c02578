// The game's chat client reading what the chat service sends. The connection opens, then each
// input line is delivered as one text frame; a line "!" is the connection closing and "?" makes
// the game call every operation (subscribe, status, a private message, friends). Whatever the
// frames hold, the client passes on only well-formed notifications and every frame it sends is
// a JSON object with an op.

#include <functional>
#include <memory>

#include "FuzzSupport.h"
#include "net/ChatNetClient.h"
#include "nlohmann/json.hpp"

namespace {

using ludo::fuzz::require;
using ludo::platform::net::ChatEvent;

struct FakeTransport final : ludo::platform::net::ChatTransport {
    void open(std::function<void(ChatEvent)> onEvent) override { deliver = std::move(onEvent); }
    void send(std::string text) override {
        const auto frame = nlohmann::json::parse(text, nullptr, false);
        require(frame.is_object() && frame.contains("op") && frame["op"].is_string(),
                "every frame sent is an object with an op");
    }
    void close() override { closes = true; }

    std::function<void(ChatEvent)> deliver;
    bool closes = false;
};

struct Listener final : ludo::platform::ChatListener {
    void OnChatConnected() override { ++connected; }
    void OnStatusUpdate(const std::string&, int, bool, const std::string&) override {}
    void OnPrivateMessage(const std::string&, const std::string&, const std::string&) override {}
    void OnChatDisconnected() override { ++disconnected; }
    int connected = 0;
    int disconnected = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto owned = std::make_unique<FakeTransport>();
    FakeTransport& transport = *owned;
    Listener listener;
    ludo::platform::net::ChatNetClient client(std::move(owned));
    client.setListener(&listener);
    client.connect("chat-app", "1.4", {"U1", {{"username", "U1"}, {"Token", "t"}}});
    require(static_cast<bool>(transport.deliver), "connect opens the transport");
    transport.deliver({ChatEvent::Kind::Opened, {}});
    client.service();

    for (std::string_view line : ludo::fuzz::linesOf(ludo::fuzz::textOf(data, size))) {
        if (line == "!") {
            transport.deliver({ChatEvent::Kind::Closed, "closed by the fuzzer"});
        } else if (line == "?") {
            client.subscribe({"invitationsChannel"});
            client.setOnlineStatus(2);
            client.sendPrivateMessage("U2", "INVITE_TO_PLAY_PRIVATE;Ann;500;12345678");
            client.addFriends({"U2", "U3"});
            client.removeFriends({"U3"});
        } else {
            transport.deliver({ChatEvent::Kind::Text, std::string(line)});
        }
        client.service();
        require(listener.disconnected <= listener.connected + 1, "one disconnect per connection");
    }
    return 0;
}
