// The match flow's events that wait for their turn.

#include "match/HeldTurnEvents.h"

#include "match/GameGUIController.h"
#include "online/RoomEvents.h"

namespace ludo {

namespace {
// Events that wait for their turn: a bot's turn is short, so a long queue means a faulty sender.
constexpr std::size_t kMostHeldEvents = 256;
}  // namespace

// A phone that is past the barrier, or past a bot's turn that this phone still plays, or past a
// turn whose received moves still walk here, sends the events of the turns after it; they wait
// here for those turns, in the order they came.
bool HeldTurnEvents::mustWaitForItsTurn(int /*code*/, int senderSeat) const {
    if (!held_.empty()) {
        return true;
    }
    if (flow_.phase_ == GameGUIController::Phase::AtBarrier || flow_.turnStartWaiting_) {
        return true;
    }
    return flow_.phase_ == GameGUIController::Phase::Playing && flow_.botTurnInProgress() &&
           senderSeat >= 0;
}

void HeldTurnEvents::holdEvent(int code, const platform::EventContent& content, int senderSeat) {
    if (held_.size() >= kMostHeldEvents) {
        flow_.log("Refused event " + std::to_string(code) +
                  ": too many events wait for their turn");
        return;
    }
    if (code == eventCode(EnumRoomlink::FinishedGame)) {
        const auto id = parseFinishedGame(content);
        flow_.log("Held finish of " + id.value_or("?") + " until the bot's turn is over");
    } else {
        flow_.log("Held event " + std::to_string(code) + " from seat " +
                  std::to_string(senderSeat) + " until its turn");
    }
    held_.push_back(HeldEvent{code, content, senderSeat, std::nullopt});
}

void HeldTurnEvents::releaseHeldEvents() {
    if (releasingHeld_) {
        return;  // the outer release goes on in order
    }
    releasingHeld_ = true;
    while (!held_.empty() && flow_.phase_ == GameGUIController::Phase::Playing &&
           !flow_.botTurnInProgress() && !flow_.turnStartWaiting_) {
        HeldEvent next = std::move(held_.front());
        held_.pop_front();
        if (next.departure) {
            flow_.end_->departAfterRemoteMoves(*next.departure);
        } else {
            flow_.dispatchTurnEvent(next.code, next.content, next.senderSeat);
        }
    }
    releasingHeld_ = false;
}

}  // namespace ludo
