#pragma once
// The match's rules as plain data, in one place for every flow that plays a match (the game's
// match flow, the pawns, the dice, the simulator's bot flow, the server's referee): whose turn
// comes next, when a seat rolls again, where a die value takes a pawn, what the places pay, and how
// a match that nobody can move in any more is ranked. No engine, no scene: values in, values out.

#include <array>
#include <optional>
#include <vector>

#include "rules/Board.h"

namespace ludo::rules {

// --- turn order

// The next seat after `from` (wrapping) whose entry in `inPlay` is true; every other seat is
// visited before `from` itself. nullopt when no seat is in play.
std::optional<int> nextActiveSeat(int from, const std::vector<bool>& inPlay);

// --- rolling again

inline constexpr int kSixesThatLoseTheTurn = 3;

struct DieOutcome {
    bool anotherRoll = false;  // the value itself earns another roll (a six)
    int sixesInARow = 0;       // the count to carry to the next value of this turn
    bool turnLost = false;     // the third six in a row: no move, the turn ends
};

// A die value played within a turn that has already seen `sixesInARow` sixes in a row.
DieOutcome afterDieValue(int value, int sixesInARow);

// After a move has landed: a capture or a pawn reaching home earns another roll on top of what
// the die value gave.
constexpr bool anotherRollAfterLanding(bool fromDieValue, bool captured, bool reachedHome) {
    return fromDieValue || captured || reachedHome;
}

// --- pawns

// Squares a move of `dieValue` walks: half of it (rounded down) for a joint.
constexpr int walkLength(int dieValue, bool inJoint) {
    return inJoint ? dieValue / 2 : dieValue;
}

// Only a six brings a pawn out of its base.
constexpr bool leavesBase(int dieValue) {
    return dieValue == 6;
}

// The path index a die value takes a pawn to: the start square out of the base, otherwise the
// walk from where it stands. nullopt when the value cannot move it (no six in the base, an odd
// value for a joint, past home).
std::optional<int> destination(int position, int dieValue, bool inJoint,
                               int pathLength = kPathLength);

// Whether a seat has finished with `pawnsHome` of its pawns home.
constexpr bool seatFinished(int pawnsHome, bool quickMode) {
    return quickMode ? pawnsHome >= 1 : pawnsHome >= kPawnsPerSeat;
}

// --- prizes

struct Prizes {
    int first = 0;
    int second = 0;
};

// By the number of participants the match began with and the entry fee.
Prizes prizesFor(int participants, int fee);

// --- a match nobody can move in

struct SeatStanding {
    int seat = 0;
    std::array<int, kPawnsPerSeat> positions{};  // path indexes, -1 in the base
};

// Places for seats that can never move again: more pawns home first, then more progress along
// the path, then the order given. Pawns home are read off the positions, the same on every
// phone. Returns the seats in finishing order.
std::vector<int> rankStuckSeats(std::vector<SeatStanding> seats, int pathLength = kPathLength);

}  // namespace ludo::rules
