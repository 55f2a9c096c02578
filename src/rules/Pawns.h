#pragma once
// The pawns' rules over a plain board: the legal-move test for a pawn and a die value, the bot's
// preference and choice, the landing (joints, captures, protected squares), reaching home and
// finishing, and a whole move applied to the board. Values in, values out: the game's components
// pass in what their scene holds, the referee keeps a board of its own.

#include <array>
#include <cstdint>
#include <optional>

#include "rules/Board.h"
#include "rules/MatchRules.h"

namespace ludo::rules {

// The modes' numbers as they travel between phones (Classic, Master, Quick).
enum class Mode : std::int32_t { Classic = 0, Master = 1, Quick = 2 };

struct ModeRules {
    // Pawns of one seat pair up into joints, and a capture takes every opponent pawn there.
    bool joints = false;
    // A pawn enters its home stretch only after its seat has captured.
    bool homeNeedsCapture = false;
    // A seat is done when its first pawn is home (otherwise when all four are).
    bool firstHomeFinishes = false;
};
ModeRules rulesOf(Mode mode);

// A move: seat `seat` plays die value `die` with its pawn `pawn`.
struct Move {
    int seat = 0;
    int pawn = 0;
    int die = 0;
    friend bool operator==(const Move&, const Move&) = default;
};

// A pawn as listed on a square.
struct Occupant {
    std::int8_t seat = 0;
    std::int8_t pawn = 0;
    std::int8_t partner = -1;  // the other pawn of its joint, -1 when single
    bool inJoint() const { return partner >= 0; }
};

inline constexpr int kMostOnSquare = kMostSeats * kPawnsPerSeat;

// The pawns standing on one square, in order of arrival (the rules look at the first one).
class SquareContents {
public:
    int size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Occupant& operator[](int i) const { return items_[static_cast<std::size_t>(i)]; }
    Occupant& operator[](int i) { return items_[static_cast<std::size_t>(i)]; }
    const Occupant& front() const { return items_[0]; }
    const Occupant* begin() const { return items_.data(); }
    const Occupant* end() const { return items_.data() + count_; }
    // A square never holds more than every pawn of the board; a further one is dropped.
    void add(Occupant occupant);
    // The first listing of that pawn; nothing when it is not listed.
    void remove(int seat, int pawn);
    bool contains(int seat, int pawn) const;
    int countOf(int seat) const;
    void setPartner(int seat, int pawn, int partner);

private:
    std::array<Occupant, kMostOnSquare> items_{};
    int count_ = 0;
};

struct PawnState {
    int position = -1;  // path index, -1 in the base
    int partner = -1;   // the other pawn of its joint, -1 when single
    bool main = false;  // the joint's leading pawn
    bool inJoint() const { return partner >= 0; }
};

struct SeatState {
    int boardPosition = 0;  // which of the four paths its pawns walk
    bool canEnterHome = false;
    int pawnsHome = 0;
    std::array<PawnState, kPawnsPerSeat> pawns{};
};

// A board: the seats' pawns, and what stands on each square (by square id).
struct BoardState {
    int seatCount = 0;
    std::array<SeatState, kMostSeats> seats{};
    std::array<SquareContents, kSquareCount> squares{};

    bool hasPawn(int seat, int pawn) const {
        return seat >= 0 && seat < seatCount && pawn >= 0 && pawn < kPawnsPerSeat;
    }
    const PawnState& pawnAt(int seat, int pawn) const {
        return seats[static_cast<std::size_t>(seat)].pawns[static_cast<std::size_t>(pawn)];
    }
    PawnState& pawnAt(int seat, int pawn) {
        return seats[static_cast<std::size_t>(seat)].pawns[static_cast<std::size_t>(pawn)];
    }
    // Square id of the seat's path index; -1 off the path.
    int squareOf(int seat, int pathIndex) const;
    const SquareContents* squareAt(int seat, int pathIndex) const;
};

// A new board with every pawn in its base; seat i walks the path of boardPositions[i].
BoardState newBoard(int seatCount, const std::array<int, kMostSeats>& boardPositions);
// The board positions every phone gives the seats, seen from seat 0: two seats sit opposite.
std::array<int, kMostSeats> boardPositionsFor(int seatCount);

// --- the legal-move test

enum class MoveCheck {
    Legal,
    NoSuchPawn,
    NotADieValue,
    BaseNeedsSix,
    OddValueForJoint,
    OntoJoint,  // a single pawn, or a joint onto its own seat's joint
    Blockade,   // a joint stands in the way
    AtHome,
    PastHome,
    HomeLocked,  // the home stretch needs a capture first
};
const char* toString(MoveCheck check);

MoveCheck checkMove(const BoardState& board, const Move& move, bool homeNeedsCapture);
inline bool isLegalMove(const BoardState& board, const Move& move, bool homeNeedsCapture) {
    return checkMove(board, move, homeNeedsCapture) == MoveCheck::Legal;
}
// Whether any die value could ever move one of the seat's pawns: false only when all of them are
// out of the base and none has a legal move for any value.
bool canSeatEverMove(const BoardState& board, int seat, bool homeNeedsCapture);

// --- the bot's preference and choice

// `currentSeatCanEnterHome`: in Quick every pawn of a seat that may enter home scores alike.
int moveScore(const BoardState& board, const Move& move, bool quick, bool currentSeatCanEnterHome);

struct Movable {
    std::array<int, kPawnsPerSeat> pawns{};  // in pawn order
    int count = 0;
};
Movable movablePawns(const BoardState& board, int seat, int die, bool homeNeedsCapture);

// What a die value leads to once the rule on sixes has let it be played.
struct MovePlan {
    enum class Kind {
        None,    // nothing can move: the turn is handed on
        Auto,    // one pawn, or the two pawns of one joint: it moves at once, no choice
        Choose,  // the player (or the bot, with its thinking delay) picks among `movable`
    };
    Kind kind = Kind::None;
    int pawn = -1;  // Auto: the pawn that moves (a joint moves through its second pawn)
    Movable movable;
};
MovePlan planMove(const BoardState& board, int seat, int die, bool homeNeedsCapture);

// The bot's pick among the movable pawns: the first with the highest score.
int botChoice(const BoardState& board, int seat, int die, const Movable& movable, bool quick);

// --- landing

// What happens when a pawn (with its joint partner, if any) ends its move on a square: the square
// lists the other pawns that stood there before it arrived, followed by the mover (and partner).
struct Landing {
    bool splitJoint = false;  // a joint landed on a protected square
    int jointWith = -1;       // a pawn of the mover's seat that pairs with it
    std::array<Occupant, kMostOnSquare> captured{};  // latest arrival first
    int capturedCount = 0;
};
Landing decideLanding(const SquareContents& square, Occupant mover, bool protectedSquare,
                      bool joints);

// --- a whole move, for a board kept as values

struct MoveOutcome {
    MoveCheck check = MoveCheck::Legal;
    Landing landing;
    int landedOn = -1;  // path index
    int pawnsReachedHome = 0;
    bool seatFinished = false;
    // A capture or a pawn reaching home (a six is the die's own, see afterDieValue).
    bool earnedRoll = false;
};
// Applies a legal move (walk, landing, home); an illegal one leaves the board as it was.
MoveOutcome applyMove(BoardState& board, const Move& move, ModeRules mode);

// --- the bot schedule, read the same way on every phone by one cursor
// A bot's roll waits delays[botDelayIndex(c)] and advances the cursor; it then rolls
// values[botValueIndex(c)] of the advanced cursor; a choice among pawns waits
// delays[botDelayIndex(c)] again and advances the cursor once more.

inline int botDelayIndex(int cursor, int delayCount) {
    return delayCount <= 0 ? 0 : (cursor + 1) % delayCount;
}
// Both lists are read with the delays' length; a shorter value list wraps on its own length.
inline int botValueIndex(int cursor, int delayCount, int valueCount) {
    return valueCount <= 0 ? 0 : botDelayIndex(cursor, delayCount) % valueCount;
}
// A schedule value outside 1..6 plays as the nearest die value.
constexpr int clampDieValue(int value) {
    return value < 1 ? 1 : (value > 6 ? 6 : value);
}
constexpr bool isDieValue(int value) {
    return value >= 1 && value <= 6;
}

// --- the turn timer
// The ring empties in the turn time; a quarter left sounds the warning; when it is empty the
// seat loses the rest of its turn (the turn is handed on, no move is made for it).

inline constexpr float kTimerWarningFill = 0.25F;
float timerFillAfter(float fill, double elapsedSeconds, float turnSeconds);
constexpr bool timerWarns(float fill) {
    return fill < kTimerWarningFill;
}
constexpr bool timerExpired(float fill) {
    return fill <= 0.0F;
}

}  // namespace ludo::rules
