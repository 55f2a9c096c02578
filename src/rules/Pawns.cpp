/*
 * Plays pawn moves on a board held as plain data. The board records a pawn on the path twice, in
 * its PawnState and in the occupant list of its square, and a change has to keep both in step.
 * checkMove() only reads; applyMove() calls it first, then shifts the pawns, asks decideLanding()
 * what happens on the square and carries out the answer. Before that, planMove() finds the pawns a
 * die value can move, and botChoice() ranks such a list with moveScore().
 */
#include "rules/Pawns.h"

#include <algorithm>

namespace ludo::rules {

ModeRules rulesOf(Mode mode) {
    switch (mode) {
        case Mode::Master:
            return {true, true, false};
        case Mode::Quick:
            return {false, true, true};
        // Classic shares the all-false result with any value outside the enum.
        case Mode::Classic:
            break;
    }
    return {false, false, false};
}

void SquareContents::add(Occupant occupant) {
    // A full square drops the newcomer without a signal, so the caller cannot tell from this call
    // that the pawn was not listed.
    if (count_ < kMostOnSquare) {
        items_[static_cast<std::size_t>(count_++)] = occupant;
    }
}

void SquareContents::remove(int seat, int pawn) {
    for (int i = 0; i < count_; ++i) {
        if (items_[static_cast<std::size_t>(i)].seat == seat &&
            items_[static_cast<std::size_t>(i)].pawn == pawn) {
            // Closes the gap by shifting later occupants down, which keeps arrival order.
            // checkMove() looks at front() and decideLanding() walks from the newest entry, so the
            // order matters. Entries from count_ on are stale and must not be read.
            std::copy(items_.begin() + i + 1, items_.begin() + count_, items_.begin() + i);
            --count_;
            return;
        }
    }
}

bool SquareContents::contains(int seat, int pawn) const {
    return std::any_of(begin(), end(),
                       [&](const Occupant& o) { return o.seat == seat && o.pawn == pawn; });
}

int SquareContents::countOf(int seat) const {
    return static_cast<int>(
        std::count_if(begin(), end(), [seat](const Occupant& o) { return o.seat == seat; }));
}

// Changes only the square's copy of the partner; the caller sets PawnState::partner itself.
void SquareContents::setPartner(int seat, int pawn, int partner) {
    for (int i = 0; i < count_; ++i) {
        Occupant& o = items_[static_cast<std::size_t>(i)];
        if (o.seat == seat && o.pawn == pawn) {
            o.partner = static_cast<std::int8_t>(partner);
        }
    }
}

// Maps a seat's own path index to a square number shared by the whole board, which is how pawns of
// different seats meet. A pawn in the base (-1) or an index past the path has no square and gives
// -1.
int BoardState::squareOf(int seat, int pathIndex) const {
    if (seat < 0 || seat >= seatCount || pathIndex < 0 || pathIndex >= kPathLength) {
        return -1;
    }
    return pathSquare(seats[static_cast<std::size_t>(seat)].boardPosition, pathIndex);
}

// The pointer refers into this board's own squares, so it is valid only while the board lives.
const SquareContents* BoardState::squareAt(int seat, int pathIndex) const {
    const int id = squareOf(seat, pathIndex);
    return id < 0 ? nullptr : &squares[static_cast<std::size_t>(id)];
}

BoardState newBoard(int seatCount, const std::array<int, kMostSeats>& boardPositions) {
    BoardState board;
    // The clamp keeps the loop inside the fixed seat arrays: a negative count gives a board
    // without seats.
    board.seatCount = std::clamp(seatCount, 0, kMostSeats);
    for (int s = 0; s < board.seatCount; ++s) {
        board.seats[static_cast<std::size_t>(s)].boardPosition =
            boardPositions[static_cast<std::size_t>(s)];
    }
    return board;
}

std::array<int, kMostSeats> boardPositionsFor(int seatCount) {
    if (seatCount == 2) {
        // With two seats, seat 1 takes board position 2 instead of 1. The last two entries are not
        // read by newBoard() for such a match.
        return {0, 2, 1, 3};
    }
    return {0, 1, 2, 3};
}

const char* toString(MoveCheck check) {
    switch (check) {
        case MoveCheck::Legal:
            return "legal";
        case MoveCheck::NoSuchPawn:
            return "no such pawn";
        case MoveCheck::NotADieValue:
            return "not a die value";
        case MoveCheck::BaseNeedsSix:
            return "only a six leaves the base";
        case MoveCheck::OddValueForJoint:
            return "a joint moves only with an even value";
        case MoveCheck::OntoJoint:
            return "cannot land on that joint";
        case MoveCheck::Blockade:
            return "blockade";
        case MoveCheck::AtHome:
            return "the pawn is home";
        case MoveCheck::PastHome:
            return "past home";
        case MoveCheck::HomeLocked:
            return "the home stretch needs a capture first";
    }
    return "?";
}

// The first rule that fails gives the reason, so the order of the steps decides what is reported.
// The die is validated before the pawn is looked at, and the base is settled first because a
// position of -1 has no square to walk from.
MoveCheck checkMove(const BoardState& board, const Move& move, bool homeNeedsCapture) {
    if (!board.hasPawn(move.seat, move.pawn)) {
        return MoveCheck::NoSuchPawn;
    }
    if (!isDieValue(move.die)) {
        return MoveCheck::NotADieValue;
    }
    const PawnState& pawn = board.pawnAt(move.seat, move.pawn);
    // 1. Out of the base with a 6 only, whatever stands on the start square.
    if (pawn.position < 0) {
        return leavesBase(move.die) ? MoveCheck::Legal : MoveCheck::BaseNeedsSix;
    }
    // 2. A joint moves as a pair over half the value.
    if (pawn.inJoint() && move.die % 2 != 0) {
        return MoveCheck::OddValueForJoint;
    }
    // A pawn on 10 with a 4 aims for 14, a joint for 12. The result may lie past the path;
    // squareAt() then gives null and the landing test is skipped.
    const int to = pawn.position + walkLength(move.die, pawn.inJoint());
    // 3. Landing on a joint: only another seat's joint may be landed on, and only by a joint.
    if (const SquareContents* there = board.squareAt(move.seat, to)) {
        if (there->size() == 2 && there->front().inJoint()) {
            if (!pawn.inJoint() || there->front().seat == move.seat) {
                return MoveCheck::OntoJoint;
            }
            // Answered here because the blockade loop includes the target square and would refuse
            // this landing.
            return MoveCheck::Legal;
        }
    }
    // 4. A joint blocks every pawn from passing or landing.
    for (int i = pawn.position + 1; i <= to && i < kPathLength; ++i) {
        // The loop's bound below kPathLength is what allows this dereference, since squareAt()
        // gives null beyond the path.
        const SquareContents& square = *board.squareAt(move.seat, i);
        if (square.size() >= 2 && square.front().inJoint()) {
            return MoveCheck::Blockade;
        }
    }
    // 5. Home is the end of the road.
    if (pawn.position == kHomeIndex) {
        return MoveCheck::AtHome;
    }
    // 6. Exact count home.
    if (to > kHomeIndex) {
        return MoveCheck::PastHome;
    }
    // 7. The home stretch stays locked until the seat has captured.
    if (to >= kHomeStretchStart && homeNeedsCapture &&
        !board.seats[static_cast<std::size_t>(move.seat)].canEnterHome) {
        return MoveCheck::HomeLocked;
    }
    return MoveCheck::Legal;
}

bool canSeatEverMove(const BoardState& board, int seat, bool homeNeedsCapture) {
    if (seat < 0 || seat >= board.seatCount) {
        return false;
    }
    for (int p = 0; p < kPawnsPerSeat; ++p) {
        // A six always releases a pawn from the base, whatever stands on the start square, so no
        // die needs trying.
        if (board.pawnAt(seat, p).position < 0) {
            return true;
        }
        for (int die = 1; die <= 6; ++die) {
            if (isLegalMove(board, Move{seat, p, die}, homeNeedsCapture)) {
                return true;
            }
        }
    }
    return false;
}

// Rates a move without testing its legality; botChoice() compares the scores, so only their
// relative size counts. The tests run in order and the first match wins: reaching a protected
// square from an unprotected one gives 400 even when an own pawn stands there, which would
// otherwise give 700.
int moveScore(const BoardState& board, const Move& move, bool quick, bool currentSeatCanEnterHome) {
    if (!board.hasPawn(move.seat, move.pawn)) {
        return 0;
    }
    const PawnState& pawn = board.pawnAt(move.seat, move.pawn);
    if (pawn.position < 0) {
        return leavesBase(move.die) ? 300 : 0;
    }
    if (quick && currentSeatCanEnterHome) {
        // Every pawn already on the path gets the same score here, so among those botChoice()
        // keeps the first listed.
        return 500;
    }
    const int to = pawn.position + walkLength(move.die, pawn.inJoint());
    if (to == kHomeIndex) {
        return 1000;
    }
    const int hereId = board.squareOf(move.seat, pawn.position);
    const int thereId = board.squareOf(move.seat, to);
    // A target past the path has no square, and this return keeps -1 from being used as an index
    // below.
    if (hereId < 0 || thereId < 0) {
        return 0;
    }
    const bool hereSafe = isProtectedSquare(hereId);
    if (!hereSafe && isProtectedSquare(thereId)) {
        return 400;
    }
    const SquareContents& there = board.squares[static_cast<std::size_t>(thereId)];
    if (there.countOf(move.seat) > 0) {
        return 700;
    }
    if (!there.empty()) {
        return 500;
    }
    // Leaving a protected square for a plain empty one is the only negative score, so a bot
    // prefers a neutral move of another pawn.
    return hereSafe ? -100 : 0;
}

Movable movablePawns(const BoardState& board, int seat, int die, bool homeNeedsCapture) {
    Movable movable;
    for (int p = 0; p < kPawnsPerSeat; ++p) {
        if (isLegalMove(board, Move{seat, p, die}, homeNeedsCapture)) {
            // Pawn numbers are stored in ascending order; planMove() relies on this when it takes
            // the first and last entries.
            movable.pawns[static_cast<std::size_t>(movable.count++)] = p;
        }
    }
    return movable;
}

MovePlan planMove(const BoardState& board, int seat, int die, bool homeNeedsCapture) {
    MovePlan plan;
    plan.movable = movablePawns(board, seat, die, homeNeedsCapture);
    const Movable& m = plan.movable;
    if (m.count == 0) {
        return plan;
    }
    const int last = m.pawns[static_cast<std::size_t>(m.count - 1)];
    const PawnState& lastPawn = board.pawnAt(seat, last);
    if (m.count == 2 && lastPawn.inJoint() && lastPawn.partner == m.pawns[0]) {
        // The two pawns of one joint: it moves at once, through its second pawn.
        plan.kind = MovePlan::Kind::Auto;
        // Picks the pawn of the pair that is not main: if pawns 1 and 3 are joined and 3 is main,
        // pawn 1 is played. applyMove() moves the partner along whichever of the two is named.
        plan.pawn = lastPawn.main ? lastPawn.partner : last;
        return plan;
    }
    if (m.count == 1) {
        plan.kind = MovePlan::Kind::Auto;
        plan.pawn = last;
        return plan;
    }
    plan.kind = MovePlan::Kind::Choose;
    return plan;
}

int botChoice(const BoardState& board, int seat, int die, const Movable& movable, bool quick) {
    const bool mayEnterHome = seat >= 0 && seat < board.seatCount &&
                              board.seats[static_cast<std::size_t>(seat)].canEnterHome;
    int chosen = -1;
    int best = 0;
    for (int i = 0; i < movable.count; ++i) {
        const int pawn = movable.pawns[static_cast<std::size_t>(i)];
        const int score = moveScore(board, Move{seat, pawn, die}, quick, mayEnterHome);
        // The test for a negative `chosen` lets the first pawn in even with a score of -100. The
        // strict comparison keeps the earlier pawn on a tie: scores of -100, 0 and 0 choose the
        // second one. An empty list gives -1.
        if (chosen < 0 || score > best) {
            chosen = pawn;
            best = score;
        }
    }
    return chosen;
}

// Only decides and changes nothing on the board. The square is expected to list the mover, and its
// partner if it has one, already; applyMove() adds them before calling.
Landing decideLanding(const SquareContents& square, Occupant mover, bool protectedSquare,
                      bool joints) {
    Landing landing;
    if (protectedSquare) {
        landing.splitJoint = mover.inJoint();
        return landing;
    }
    // What stands here as the landing goes on: captures take pawns off it.
    SquareContents now = square;
    bool moverInJoint = mover.inJoint();
    // Goes from the newest occupant to the oldest. `square` stays fixed as the loop runs, while
    // `now` shrinks with captures.
    for (int i = square.size() - 1; i >= 0; --i) {
        const Occupant other = square[i];
        const bool isMover =
            other.seat == mover.seat && (other.pawn == mover.pawn || other.pawn == mover.partner);
        // The second test skips the partner of a joint captured earlier in the loop, so a joint is
        // recorded once.
        if (isMover || !now.contains(other.seat, other.pawn)) {
            continue;
        }
        if (other.seat == mover.seat) {
            // Setting moverInJoint limits a landing to one new partner, even when several single
            // pawns of the seat stand here.
            if (joints && !moverInJoint && !other.inJoint()) {
                landing.jointWith = other.pawn;
                moverInJoint = true;
            }
            continue;
        }
        // Without joints, two pawns of one seat protect each other: if seat 1 has two here and
        // seat 2 has one, only seat 2's pawn is captured. With joints, any other seat's pawn here
        // is taken.
        if (now.countOf(other.seat) == 1 || joints) {
            landing.captured[static_cast<std::size_t>(landing.capturedCount++)] = other;
            now.remove(other.seat, other.pawn);
            if (other.inJoint()) {
                now.remove(other.seat, other.partner);
            }
        }
    }
    return landing;
}

namespace {

// The square is cleared first because resetting the PawnState wipes the position needed to find
// it. The reset also drops the partner link, so callers read that beforehand.
void sendToBase(BoardState& board, int seat, int pawn) {
    PawnState& p = board.pawnAt(seat, pawn);
    if (const int id = board.squareOf(seat, p.position); id >= 0) {
        board.squares[static_cast<std::size_t>(id)].remove(seat, pawn);
    }
    p = PawnState{};
}

// Frees one pawn only, in both its records; splitting a joint takes a call for each of the two.
void leaveJoint(BoardState& board, int seat, int pawn) {
    PawnState& p = board.pawnAt(seat, pawn);
    if (const int id = board.squareOf(seat, p.position); id >= 0) {
        board.squares[static_cast<std::size_t>(id)].setPartner(seat, pawn, -1);
    }
    p.partner = -1;
    p.main = false;
}

Occupant occupantOf(const BoardState& board, int seat, int pawn) {
    return Occupant{static_cast<std::int8_t>(seat), static_cast<std::int8_t>(pawn),
                    static_cast<std::int8_t>(board.pawnAt(seat, pawn).partner)};
}

}  // namespace

MoveOutcome applyMove(BoardState& board, const Move& move, ModeRules mode) {
    MoveOutcome outcome;
    outcome.check = checkMove(board, move, mode.homeNeedsCapture);
    // A refused move returns before anything is written, so the board is unchanged.
    if (outcome.check != MoveCheck::Legal) {
        return outcome;
    }
    SeatState& seat = board.seats[static_cast<std::size_t>(move.seat)];
    PawnState& pawn = board.pawnAt(move.seat, move.pawn);
    // Kept as a value because a split clears pawn.partner, and the count of pawns reaching home
    // still needs it.
    const int partner = pawn.partner;
    const int to = pawn.position < 0 ? 0 : pawn.position + walkLength(move.die, pawn.inJoint());
    // The partner walks first, as it does on the phones, so it is listed first where they land.
    if (partner >= 0) {
        PawnState& other = board.pawnAt(move.seat, partner);
        // The removal uses the old position, so it has to come before the assignment below.
        board.squares[static_cast<std::size_t>(board.squareOf(move.seat, other.position))].remove(
            move.seat, partner);
        other.position = to;
    }
    // A pawn leaving the base has no square to be removed from, hence the test.
    if (const int from = board.squareOf(move.seat, pawn.position); from >= 0) {
        board.squares[static_cast<std::size_t>(from)].remove(move.seat, move.pawn);
    }
    pawn.position = to;
    SquareContents& square = board.squares[static_cast<std::size_t>(board.squareOf(move.seat, to))];
    if (partner >= 0) {
        square.add(occupantOf(board, move.seat, partner));
    }
    square.add(occupantOf(board, move.seat, move.pawn));
    outcome.landedOn = to;

    // The joint's main pawn resolves the landing for both.
    const int lead = partner >= 0 && board.pawnAt(move.seat, partner).main ? partner : move.pawn;
    const Occupant leadOccupant = occupantOf(board, move.seat, lead);
    const int squareId = board.squareOf(move.seat, to);
    // Both movers are listed on the square by now, so decideLanding() recognises them by seat,
    // pawn and partner and passes over them.
    outcome.landing = decideLanding(square, leadOccupant, isProtectedSquare(squareId), mode.joints);
    const Landing& landing = outcome.landing;
    if (landing.splitJoint) {
        leaveJoint(board, move.seat, move.pawn);
        leaveJoint(board, move.seat, partner);
    }
    if (landing.jointWith >= 0) {
        PawnState& second = board.pawnAt(move.seat, landing.jointWith);
        PawnState& main = board.pawnAt(move.seat, lead);
        main.partner = landing.jointWith;
        main.main = true;
        second.partner = lead;
        second.main = false;
        // Repeats the new link in the square's entries; checkMove() detects a blocking joint from
        // those, not from PawnState.
        square.setPartner(move.seat, lead, landing.jointWith);
        square.setPartner(move.seat, landing.jointWith, lead);
    }
    for (int i = 0; i < landing.capturedCount; ++i) {
        const Occupant victim = landing.captured[static_cast<std::size_t>(i)];
        // Read before sendToBase() clears it. A captured joint is listed by one pawn, and this
        // link sends the other home too.
        const int victimPartner = board.pawnAt(victim.seat, victim.pawn).partner;
        sendToBase(board, victim.seat, victim.pawn);
        if (victimPartner >= 0) {
            sendToBase(board, victim.seat, victimPartner);
        }
        // One capture lifts the HomeLocked rule of checkMove() for this seat.
        seat.canEnterHome = true;
    }
    if (to == kHomeIndex) {
        // Home is protected, so a joint arriving there has split: both pawns count.
        outcome.pawnsReachedHome = partner >= 0 ? 2 : 1;
        seat.pawnsHome += outcome.pawnsReachedHome;
        outcome.seatFinished = seatFinished(seat.pawnsHome, mode.firstHomeFinishes);
    }
    // The first argument is false because a roll earned by a six is not counted here;
    // afterDieValue() reports that separately. A seat that has just finished earns no roll, even
    // with a capture or a pawn home.
    outcome.earnedRoll =
        !outcome.seatFinished &&
        anotherRollAfterLanding(false, landing.capturedCount > 0, outcome.pawnsReachedHome > 0);
    return outcome;
}

// Lowers the fill by the share of the turn that has passed: a fill of 1.0 after 5 of 20 seconds
// becomes 0.75. Elapsed time counts from the moment `fill` was measured, or the same seconds are
// subtracted twice.
float timerFillAfter(float fill, double elapsedSeconds, float turnSeconds) {
    // Avoids a division by zero; a turn without length counts as run out.
    if (turnSeconds <= 0) {
        return 0.0F;
    }
    const float drop = static_cast<float>(elapsedSeconds) / turnSeconds;
    return std::max(0.0F, fill - drop);
}

}  // namespace ludo::rules
