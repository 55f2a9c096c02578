#pragma once
// The room logic in-process: each endpoint is a session fed directly, without sockets. Used by
// the loopback realtime client (several phones in one process) and by tests.
// Single-threaded. Deliveries are handed out after the call that caused them returns, so a
// receiver may call back into the hub.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "RoomService.h"

namespace ludo::realtime {

class LoopbackHub : public Outbox {
public:
    struct Endpoint {
        std::function<void(const std::string& text)> onText;
        std::function<void(const std::string& reason)> onClosed;  // the service ended the session
    };

    explicit LoopbackHub(RoomServiceOptions options);

    SessionId connect(Endpoint endpoint);
    void send(SessionId session, std::string_view text);
    // The client side goes away; no close notice is delivered to it.
    void disconnect(SessionId session);

    // The hub's clock, in seconds; drives heartbeats. Advancing it runs the periodic work.
    void advanceTo(double now);
    double now() const { return now_; }

    RoomServiceStats stats() const { return rooms_.stats(); }
    const server::RealtimeSettings& limits() const { return rooms_.limits(); }

private:
    void send(SessionId to, const std::string& text, bool droppable) override;
    void close(SessionId to, const std::string& reason) override;
    void deliver();

    struct Delivery {
        SessionId to;
        std::string text;
        bool close;
    };

    RoomService rooms_;
    std::unordered_map<SessionId, Endpoint> endpoints_;
    std::vector<Delivery> pending_;
    SessionId nextSession_ = 0;
    double now_ = 0;
    bool delivering_ = false;
};

}  // namespace ludo::realtime
