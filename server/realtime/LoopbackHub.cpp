/*
 * Connects the room logic to in-process endpoints. Each public call passes its input to rooms_,
 * which answers through the private send and close; these only queue, and deliver then runs the
 * callbacks. Calls made from inside a callback join the same queue, so order is kept and callbacks
 * do not nest.
 */
#include "LoopbackHub.h"

namespace ludo::realtime {

LoopbackHub::LoopbackHub(RoomServiceOptions options) : rooms_(std::move(options), *this) {}

SessionId LoopbackHub::connect(Endpoint endpoint) {
    const SessionId id = ++nextSession_;
    // Ids start at 1 and are not reused.
    endpoints_[id] = std::move(endpoint);
    rooms_.open(id, now_);
    deliver();
    return id;
}

void LoopbackHub::send(SessionId session, std::string_view text) {
    if (endpoints_.count(session) == 0) {
        return;
    }
    rooms_.receive(session, text, now_);
    deliver();
}

void LoopbackHub::disconnect(SessionId session) {
    if (endpoints_.erase(session) == 0) {
        return;
    }
    rooms_.closed(session);
    deliver();
}

// An earlier time leaves the clock where it is, but the periodic work still runs.
void LoopbackHub::advanceTo(double now) {
    if (now > now_) {
        now_ = now;
    }
    rooms_.tick(now_);
    deliver();
}

void LoopbackHub::send(SessionId to, const std::string& text, bool) {
    pending_.push_back({to, text, false});
}

void LoopbackHub::close(SessionId to, const std::string& reason) {
    pending_.push_back({to, reason, true});
}

void LoopbackHub::deliver() {
    if (delivering_) {
        return;  // the outer call hands these out
    }
    delivering_ = true;
    // Indexed because callbacks may append to pending_ and move its storage; for the same reason
    // the entry is moved out first.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        Delivery delivery = std::move(pending_[i]);
        auto endpoint = endpoints_.find(delivery.to);
        if (endpoint == endpoints_.end()) {
            continue;
        }
        if (delivery.close) {
            Endpoint gone = std::move(endpoint->second);
            // Erased before the callback, so a disconnect from inside onClosed finds nothing to
            // do.
            endpoints_.erase(endpoint);
            if (gone.onClosed) {
                gone.onClosed(delivery.text);
            }
        } else if (endpoint->second.onText) {
            // Copy: the callback may disconnect this endpoint.
            auto onText = endpoint->second.onText;
            onText(delivery.text);
        }
    }
    pending_.clear();
    delivering_ = false;
}

}  // namespace ludo::realtime
