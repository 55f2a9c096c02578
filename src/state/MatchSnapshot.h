#pragma once
// The server's view of a running match, as a phone coming back into it receives it: every pawn,
// whose turn and the time left on it, the finishing order so far, the die that owes a move and
// the bot schedule's cursor. Read from the rejoin answer's text; anything out of range refuses
// the whole snapshot, so a phone never builds a board it cannot play.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ludo {

struct MatchSnapshot {
    static constexpr int kPawns = 4;
    struct Seat {
        std::string id;
        bool bot = false;
        std::array<int, kPawns> pawns{-1, -1, -1, -1};     // path indexes, -1 in the base
        std::array<int, kPawns> partners{-1, -1, -1, -1};  // the joint's other pawn
        std::array<bool, kPawns> leads{};                  // the pawn leads its joint
        int home = 0;
        bool canEnterHome = false;
        bool left = false;
    };
    std::vector<Seat> seats;
    std::vector<int> finished;  // seats in finishing order
    bool over = false;
    int turn = 0;
    bool rollDue = true;
    int die = 0;
    int sixes = 0;
    int botCursor = 0;
    double timeLeft = 0;

    // nullopt, with the reason in `why`, for text that is no snapshot of a 2 to 4 seat match.
    static std::optional<MatchSnapshot> parse(std::string_view text, std::string* why = nullptr);
    // The seat of a participant id; -1 for none.
    int seatOf(std::string_view id) const;
    // 1 for the winner; 0 for a seat without a place yet.
    int placeOf(int seat) const;
};

}  // namespace ludo
