#include "referee/TurnClock.h"

#include <algorithm>

#include "referee/Referee.h"

namespace ludo::referee {

namespace {

// Game seconds a phone spends on a turn beyond its timer: the roll's spin and the pawn's walk
// before the timer restarts.
constexpr double kAnimationShare = 0.25;
// Game seconds a phone spends showing one bot roll and its move before the next seat plays.
constexpr double kBotRollSeconds = 2;

}  // namespace

TurnClock::TurnClock(TurnTiming timing) : timing_(timing) {
    timing_.timeScale = std::max(timing_.timeScale, 1e-3);
    timing_.turnSeconds = std::max(timing_.turnSeconds, 0.0);
    timing_.latencySeconds = std::max(timing_.latencySeconds, 0.0);
}

std::optional<double> TurnClock::deadline(const Referee& referee) const {
    if (!referee.awaitsHuman()) {
        return std::nullopt;
    }
    const double gameSeconds = timing_.turnSeconds * (1 + kAnimationShare) +
                               referee.botSecondsBeforeTurn() +
                               kBotRollSeconds * referee.botRollsBeforeTurn();
    return referee.turnActivityAt() + gameSeconds / timing_.timeScale + timing_.latencySeconds;
}

double TurnClock::secondsLeft(const Referee& referee, double now) const {
    if (!referee.awaitsHuman()) {
        return 0;
    }
    const double spent = (now - referee.turnActivityAt()) * timing_.timeScale;
    return std::clamp(timing_.turnSeconds - spent, 0.0, timing_.turnSeconds);
}

std::optional<int> TurnClock::expireIfDue(Referee& referee, double now) const {
    const auto due = deadline(referee);
    if (!due || now < *due) {
        return std::nullopt;
    }
    const int seat = referee.currentSeat();
    referee.expireTurn(now);
    return seat;
}

}  // namespace ludo::referee
