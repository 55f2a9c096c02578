/*
 * Computes turn order, repeat rolls, destinations, prizes and final ranking from the arguments
 * alone. Nothing is stored, so the caller carries results forward, such as the count of sixes from
 * one afterDieValue() call to the next. Seats and path indexes count from zero.
 */
#include "rules/MatchRules.h"

#include <algorithm>

namespace ludo::rules {

std::optional<int> nextActiveSeat(int from, const std::vector<bool>& inPlay) {
    const int count = static_cast<int>(inPlay.size());
    for (int step = 1; step <= count; ++step) {
        // The second modulo keeps a negative `from` in range: with 4 seats, -1 tries seat 0 first.
        const int seat = (((from + step) % count) + count) % count;
        if (inPlay[static_cast<std::size_t>(seat)]) {
            return seat;
        }
    }
    return std::nullopt;
}

DieOutcome afterDieValue(int value, int sixesInARow) {
    if (value != 6) {
        return {false, 0, false};
    }
    const int sixes = sixesInARow + 1;
    if (sixes >= kSixesThatLoseTheTurn) {
        return {false, sixes, true};
    }
    return {true, sixes, false};
}

std::optional<int> destination(int position, int dieValue, bool inJoint, int pathLength) {
    if (position < 0) {
        return leavesBase(dieValue) ? std::optional<int>(0) : std::nullopt;
    }
    if (inJoint && dieValue % 2 != 0) {
        return std::nullopt;
    }
    // A joint on 10 with a 4 walks two squares, to 12.
    const int to = position + walkLength(dieValue, inJoint);
    if (to > pathLength - 1) {
        return std::nullopt;
    }
    return to;
}

Prizes prizesFor(int participants, int fee) {
    switch (participants) {
        // With a fee of 100 this pays 300 and 100, the whole pot of 400.
        case 4:
            return {3 * fee, fee};
        case 3:
            return {2 * fee, fee};
        case 2:
            return {2 * fee, 0};
        default:
            return {fee, 0};
    }
}

std::vector<int> rankStuckSeats(std::vector<SeatStanding> seats, int pathLength) {
    auto home = [pathLength](const SeatStanding& s) {
        return std::count(s.positions.begin(), s.positions.end(), pathLength - 1);
    };
    auto progress = [](const SeatStanding& s) {
        int sum = 0;
        for (int position : s.positions) {
            // The added 1 makes a pawn in the base (-1) count as 0 and one on the start square as
            // 1.
            sum += position + 1;
        }
        return sum;
    };
    std::stable_sort(seats.begin(), seats.end(), [&](const SeatStanding& a, const SeatStanding& b) {
        const auto homeA = home(a);
        const auto homeB = home(b);
        return homeA != homeB ? homeA > homeB : progress(a) > progress(b);
    });
    std::vector<int> order;
    order.reserve(seats.size());
    for (const auto& s : seats) {
        order.push_back(s.seat);
    }
    return order;
}

}  // namespace ludo::rules
