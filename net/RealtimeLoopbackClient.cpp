/*
 * Runs the realtime protocol against a hub in the same process, with a set delay in each
 * direction. Outgoing texts wait in later() before reaching the hub; replies pass through
 * arrive(), which also holds them back during a stall. Each connection has its own alive_ flag,
 * which delayed work checks so that leftovers of a closed connection do nothing.
 */
#include "RealtimeLoopbackClient.h"

namespace ludo::platform::net {

namespace {
constexpr double kPingSeconds = 2.0;
}

RealtimeLoopbackClient::RealtimeLoopbackClient(Engine& engine,
                                               std::shared_ptr<realtime::LoopbackHub> hub,
                                               double latencySeconds)
    : RealtimeClientBase(engine), hub_(std::move(hub)), latency_(latencySeconds) {}

RealtimeLoopbackClient::~RealtimeLoopbackClient() {
    *alive_ = false;
    // The hub is shared and may outlive this client, so the session whose callbacks capture this
    // object must end here.
    if (session_ != 0) {
        hub_->disconnect(session_);
    }
}

std::shared_ptr<realtime::LoopbackHub> RealtimeLoopbackClient::makeHub(const std::string& secret,
                                                                       const std::string& appId) {
    realtime::RoomServiceOptions options;
    options.secret = secret;
    options.appId = appId;
    options.serverDrawsDice = false;
    return std::make_shared<realtime::LoopbackHub>(std::move(options));
}

void RealtimeLoopbackClient::later(std::function<void()> fn) {
    inOwner(
        [&] { engine().scheduler().invoke(this, "RealtimeLoopback", latency_, std::move(fn)); });
}

void RealtimeLoopbackClient::arrive(std::function<void()> delivery) {
    later([this, delivery = std::move(delivery)]() mutable {
        // Tested when the delay is over, so a text already on its way when the stall began is held
        // too.
        if (stalled_) {
            heldDeliveries_.push_back(std::move(delivery));
        } else {
            delivery();
        }
    });
}

void RealtimeLoopbackClient::stallIncoming(double seconds) {
    inOwner([&] {
        stalled_ = true;
        engine().scheduler().invoke(this, "RealtimeStall", seconds, [this] { endStall(); });
    });
}

void RealtimeLoopbackClient::endStall() {
    stalled_ = false;
    std::vector<std::function<void()>> held;
    // The list is emptied before the first delivery runs, and held texts keep their order.
    held.swap(heldDeliveries_);
    for (auto& delivery : held) {
        delivery();
    }
}

void RealtimeLoopbackClient::openTransport() {
    *alive_ = false;
    // Callbacks of an earlier connection hold the old flag weakly and find it gone or false.
    alive_ = std::make_shared<bool>(true);
    std::weak_ptr<bool> alive = alive_;
    auto& scheduler = engine().scheduler();
    realtime::LoopbackHub::Endpoint endpoint;
    endpoint.onText = [this, alive](const std::string& text) {
        arrive([this, alive, text] {
            if (auto live = alive.lock(); live && *live) {
                receive(text);
            }
        });
    };
    endpoint.onClosed = [this, alive](const std::string& reason) {
        arrive([this, alive, reason] {
            if (auto live = alive.lock(); live && *live) {
                session_ = 0;  // the hub has already forgotten it
                // Comes before transportClosed(): a listener may reconnect from OnDisconnected(),
                // and closing afterwards would cut the new connection.
                closeTransport();
                transportClosed(reason);
            }
        });
    };
    // Brings the hub up to the present first, so the new session does not start at an outdated
    // time.
    hub_->advanceTo(scheduler.unscaledTime());
    session_ = hub_->connect(std::move(endpoint));
    // The hub's clock follows this phone's; pings keep the session alive like a real client.
    inOwner([&] {
        scheduler.addFrameUpdate(
            this, [this](double) { hub_->advanceTo(engine().scheduler().unscaledTime()); });
        scheduler.invokeRepeating(this, "RealtimePing", kPingSeconds, kPingSeconds,
                                  [this] { transmit(R"({"op":"ping"})"); });
    });
}

void RealtimeLoopbackClient::transmit(std::string text) {
    // Taken now and not when the delay ends, so a text queued in one session cannot go out in the
    // next.
    const realtime::SessionId session = session_;
    std::weak_ptr<bool> alive = alive_;
    later([this, alive, session, text = std::move(text)] {
        if (auto live = alive.lock(); live && *live) {
            hub_->send(session, text);
        }
    });
}

void RealtimeLoopbackClient::closeTransport() {
    *alive_ = false;
    auto& scheduler = engine().scheduler();
    scheduler.removeFrameUpdates(this);
    scheduler.cancelInvoke(this, "RealtimePing");
    // Drops texts still waiting in either direction, including a request made just before
    // disconnect().
    scheduler.cancelInvoke(this, "RealtimeLoopback");
    if (session_ != 0) {
        hub_->disconnect(session_);
        session_ = 0;
    }
}

}  // namespace ludo::platform::net
