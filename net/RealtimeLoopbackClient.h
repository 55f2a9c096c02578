#pragma once
// A realtime client over the server's own room logic in this process (no sockets): several
// phones in one process share one hub. Every message in either direction is delivered through
// the scheduler after the set latency, in order, so runs are deterministic.

#include <functional>
#include <memory>
#include <vector>

#include "RealtimeClientBase.h"
#include "realtime/LoopbackHub.h"

namespace ludo::platform::net {

class RealtimeLoopbackClient final : public RealtimeClientBase {
public:
    RealtimeLoopbackClient(Engine& engine, std::shared_ptr<realtime::LoopbackHub> hub,
                           double latencySeconds = 0.02);
    ~RealtimeLoopbackClient() override;

    void setLatency(double seconds) { latency_ = seconds; }
    double latency() const { return latency_; }
    void sendOutgoingCommands() override {}
    // A network stall: every message from the service is held for `seconds`, then all of them
    // are delivered at once, in order.
    void stallIncoming(double seconds);

    // The hub's shared room logic with the usual secret and application id, for tests and the
    // offline game. The secret never leaves the process.
    static std::shared_ptr<realtime::LoopbackHub> makeHub(const std::string& secret,
                                                          const std::string& appId);

protected:
    void openTransport() override;
    void transmit(std::string text) override;
    void closeTransport() override;

private:
    void later(std::function<void()> fn);
    void arrive(std::function<void()> delivery);
    void endStall();

    std::shared_ptr<realtime::LoopbackHub> hub_;
    double latency_;
    realtime::SessionId session_ = 0;
    bool stalled_ = false;
    std::vector<std::function<void()>> heldDeliveries_;
    // Messages already in flight belong to the session they were sent on.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::platform::net
