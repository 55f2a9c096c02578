#pragma once
// The match flow's events that wait for their turn: a phone already past this one (past the
// barrier, past a bot's turn this phone still plays, past a turn whose received moves still walk
// here) sends events this phone must play later, in the order they came.

#include <deque>
#include <optional>

#include "platform/RealtimeClient.h"

namespace ludo {

class GameGUIController;

class HeldTurnEvents {
public:
    explicit HeldTurnEvents(GameGUIController& flow) : flow_(flow) {}
    HeldTurnEvents(const HeldTurnEvents&) = delete;
    HeldTurnEvents& operator=(const HeldTurnEvents&) = delete;

    bool mustWaitForItsTurn(int code, int senderSeat) const;
    void holdEvent(int code, const platform::EventContent& content, int senderSeat);
    // A departure that waits behind the events its player sent before leaving.
    void holdDeparture(const platform::RealtimePlayer& player) {
        held_.push_back(HeldEvent{0, {}, -1, player});
    }
    // Plays the held events whose turn has come, in order.
    void releaseHeldEvents();
    bool empty() const { return held_.empty(); }
    void clear() { held_.clear(); }

private:
    struct HeldEvent {
        int code = 0;
        platform::EventContent content;
        int senderSeat = -1;
        std::optional<platform::RealtimePlayer> departure;  // set: a departure, not an event
    };

    GameGUIController& flow_;
    std::deque<HeldEvent> held_;
    bool releasingHeld_ = false;
};

}  // namespace ludo
