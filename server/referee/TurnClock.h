#pragma once
// The turn timer on the server: when a human seat has let its time pass, the referee plays the
// timer's expiry move for it (the seat loses the rest of its turn), so a match never waits for a
// phone that is gone or stalled. The phones' own timers run first: the clock allows for the
// phones' animations and the bots' thinking before it steps in, so an honest phone normally
// hands its turn on itself and the server's move only ever ends a turn nobody plays.

#include <optional>

namespace ludo::referee {

class Referee;

struct TurnTiming {
    double turnSeconds = 20;  // the phones' turn time, in game seconds
    // Game time runs this many times faster than real time, as on phones started with
    // --time-scale (tests and recordings). An operator's setting only: phones never choose it.
    double timeScale = 1;
    // Real seconds added for the network between a phone's expiry and the server's.
    double latencySeconds = 1;
};

class TurnClock {
public:
    explicit TurnClock(TurnTiming timing);

    // When the seat now due loses its turn, in the referee's seconds; nullopt while no human's
    // turn runs (not started, over, a bot's turn).
    std::optional<double> deadline(const Referee& referee) const;
    // Game seconds left on the phones' timer of the current turn (0 when none runs).
    double secondsLeft(const Referee& referee, double now) const;
    // Plays the expiry move when its time has come: the seat whose turn was handed on.
    std::optional<int> expireIfDue(Referee& referee, double now) const;

private:
    TurnTiming timing_;
};

}  // namespace ludo::referee
