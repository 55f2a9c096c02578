/*
 * Follows a match on its own board and judges the events the players send: an event is parsed and
 * checked, then a handler either refuses it and changes nothing, or applies it. A turn waits for a
 * roll, then for a move if the die allows one, then for another roll or for its end. When a turn
 * passes on, bots' turns are played at once until a human is up. Seats drop out of play by
 * finishing or leaving, and the match ends when one or none is left or nobody can ever move. Turn
 * events are refused until start() has run, and the time is what the caller hands in.
 */
#include "referee/Referee.h"

#include <algorithm>
#include <utility>

namespace ludo::referee {

namespace {

// A seat is a bot's when its id contains this text anywhere, not just at the end.
constexpr std::string_view kBotIdMarker = "_BOT";

Verdict refuse(Refusal refusal, std::string detail) {
    return Verdict{refusal, std::move(detail)};
}

Verdict accept() {
    return Verdict{};
}

}  // namespace

const char* toString(Refusal refusal) {
    switch (refusal) {
        case Refusal::None:
            return "accepted";
        case Refusal::BadEvent:
            return "bad_event";
        case Refusal::NotYourTurn:
            return "not_your_turn";
        case Refusal::IllegalMove:
            return "illegal_move";
        case Refusal::MoveOwed:
            return "move_owed";
        case Refusal::RollOwed:
            return "roll_owed";
        case Refusal::FalseFinish:
            return "false_finish";
        case Refusal::WrongSender:
            return "wrong_sender";
        case Refusal::MatchOver:
            return "match_over";
        case Refusal::ChosenRoll:
            return "chosen_roll";
    }
    return "?";
}

// Seats beyond rules::kMostSeats are cut off first, and the board and the per-seat flags are then
// sized to the seats that remain, so one seat index fits them all.
Referee::Referee(MatchSetup setup) : setup_(std::move(setup)), mode_(rules::rulesOf(setup_.mode)) {
    const int seats = std::min(static_cast<int>(setup_.seatIds.size()), rules::kMostSeats);
    setup_.seatIds.resize(static_cast<std::size_t>(seats));
    board_ = rules::newBoard(seats, rules::boardPositionsFor(seats));
    placed_.assign(static_cast<std::size_t>(seats), false);
    left_.assign(static_cast<std::size_t>(seats), false);
    finishAnnounced_.assign(static_cast<std::size_t>(seats), false);
}

bool Referee::isBot(int seat) const {
    return seat >= 0 && seat < seatCount() &&
           setup_.seatIds[static_cast<std::size_t>(seat)].find(kBotIdMarker) != std::string::npos;
}

// Gives the first seat with this id, or -1 when no seat has it; callers must rule out -1 before
// they use it as an index.
int Referee::seatOf(std::string_view id) const {
    for (int s = 0; s < seatCount(); ++s) {
        if (setup_.seatIds[static_cast<std::size_t>(s)] == id) {
            return s;
        }
    }
    return -1;
}

// Answers false for a seat out of range, so it can be asked about any number.
bool Referee::inPlay(int seat) const {
    return seat >= 0 && seat < seatCount() && !placed_[static_cast<std::size_t>(seat)] &&
           !left_[static_cast<std::size_t>(seat)];
}

void Referee::start(double now) {
    if (started_) {
        return;
    }
    started_ = true;
    // Seats may have left before the start: with one or none in play the match is over without a
    // turn.
    if (endIfDecided()) {
        return;
    }
    // A first seat out of range becomes seat 0. If the chosen seat has already left, the turn goes
    // to the next one in play.
    int first = setup_.firstSeat >= 0 && setup_.firstSeat < seatCount() ? setup_.firstSeat : 0;
    if (!inPlay(first)) {
        std::vector<bool> playing(static_cast<std::size_t>(seatCount()));
        for (int s = 0; s < seatCount(); ++s) {
            playing[static_cast<std::size_t>(s)] = inPlay(s);
        }
        first = rules::nextActiveSeat(first, playing).value_or(first);
    }
    beginTurn(first, now);
}

void Referee::seatLeft(int seat, double now) {
    if (seat < 0 || seat >= seatCount() || left_[static_cast<std::size_t>(seat)]) {
        return;
    }
    // Read before the flag is set, because inPlay() is false for the seat from then on.
    const bool wasPlaying = inPlay(seat);
    left_[static_cast<std::size_t>(seat)] = true;
    // endIfDecided() stands last because it changes state: it can place the last seat and end the
    // match, which must not happen before the start. The seat that left in play gets no place
    // itself.
    if (!started_ || over_ || !wasPlaying || endIfDecided()) {
        return;
    }
    if (seat == current_) {
        endTurn(now);
    }
}

// Does not compare times: the caller decides that the turn is overdue. Before the start, after the
// end or on a bot's turn the call does nothing.
void Referee::expireTurn(double now) {
    if (awaitsHuman()) {
        endTurn(now);
    }
}

bool Referee::awaitsHuman() const {
    return started_ && !over_ && inPlay(current_) && !isBot(current_);
}

// --- turns

void Referee::markActivity(double now) {
    // The time and the bots' counters are reset together, since the counters add up what bots have
    // used since this moment.
    lastActivity_ = now;
    botSeconds_ = 0;
    botRolls_ = 0;
}

void Referee::beginTurn(int seat, double now) {
    current_ = seat;
    // Has to come before the loop: playBotTurn() adds the bots' delays to the counters, and a
    // reset afterwards would lose them.
    markActivity(now);
    // Bots play on every phone without events: their turns are played here at once, in the
    // same order, until a human's turn comes.
    // A schedule under which bots alone can never end the match must not hang the caller.
    constexpr int kMostBotTurnsInARow = 10000;
    for (int botTurns = 0; !over_; ++botTurns) {
        // Counts 0 to 10000 are let through, so 10001 bot turns are played before the match is
        // ended. The seats still in play then get no place.
        if (botTurns > kMostBotTurnsInARow) {
            over_ = true;
            return;
        }
        phase_ = Phase::AwaitRoll;
        sixes_ = 0;
        // The stuck check runs before each turn, a human's too. For a human the loop stops here
        // with the phase already at AwaitRoll.
        if (endIfNobodyCanMove() || !isBot(current_)) {
            return;
        }
        playBotTurn();
        // Called before current_ moves on, so the watcher is given the seat that has just played.
        if (botTurnWatcher_) {
            botTurnWatcher_(current_, board_);
        }
        // Also true when the bot's own finish has already ended the match inside place().
        if (endIfDecided()) {
            return;
        }
        std::vector<bool> playing(static_cast<std::size_t>(seatCount()));
        for (int s = 0; s < seatCount(); ++s) {
            playing[static_cast<std::size_t>(s)] = inPlay(s);
        }
        current_ = rules::nextActiveSeat(current_, playing).value_or(current_);
    }
}

// Passes the turn on whatever the phase, dropping a roll or move still owed; whether that is
// allowed is for the caller to check.
void Referee::endTurn(double now) {
    std::vector<bool> playing(static_cast<std::size_t>(seatCount()));
    for (int s = 0; s < seatCount(); ++s) {
        playing[static_cast<std::size_t>(s)] = inPlay(s);
    }
    beginTurn(rules::nextActiveSeat(current_, playing).value_or(current_), now);
}

// Plays one whole bot turn from the schedule. The cursor runs on across turns and bots, one step
// for a roll and one more for a choice between pawns. From cursor 4, a roll reads delay 4, steps
// to 5 and reads its value for 5; a choice then reads delay 5 and steps to 6. One step too many or
// too few would shift the bot rolls that follow.
void Referee::playBotTurn() {
    const auto delays = static_cast<int>(setup_.botDelays.size());
    const auto values = static_cast<int>(setup_.botDice.size());
    while (true) {
        if (delays == 0 || values == 0) {
            phase_ = Phase::TurnOver;  // the phones hand an unscheduled bot's turn on
            return;
        }
        botSeconds_ += botDelayAt(botCursor_);
        ++botRolls_;
        ++botCursor_;  // the roll's thinking delay
        const int value = rules::clampDieValue(setup_.botDice[static_cast<std::size_t>(
            rules::botValueIndex(botCursor_, delays, values))]);
        playDieValue(value);
        // The die lost the turn or left no pawn to move.
        if (phase_ != Phase::AwaitMove) {
            return;
        }
        // The board has not changed since playDieValue() planned the same value, so a pawn can
        // move here; the plan is made again to learn which.
        const rules::MovePlan plan =
            rules::planMove(board_, current_, value, mode_.homeNeedsCapture);
        int pawn = plan.pawn;
        if (plan.kind == rules::MovePlan::Kind::Choose) {
            pawn = rules::botChoice(board_, current_, value, plan.movable, mode_.firstHomeFinishes);
            botSeconds_ += botDelayAt(botCursor_);
            ++botCursor_;  // the choice's thinking delay
        }
        afterMove(rules::applyMove(board_, rules::Move{current_, pawn, value}, mode_));
        if (phase_ != Phase::AwaitRoll || !inPlay(current_)) {
            return;
        }
    }
}

// A schedule's delay as the turn timer allows for it: a negative or endless one cannot move the
// server's expiry out of reach.
double Referee::botDelayAt(int cursor) const {
    constexpr float kLongestBotDelay = 30;
    const int count = static_cast<int>(setup_.botDelays.size());
    if (count == 0) {
        return 0;
    }
    // The index goes through botDelayIndex(), so the cursor itself may grow past the end of the
    // list.
    const float delay =
        setup_.botDelays[static_cast<std::size_t>(rules::botDelayIndex(cursor, count))];
    // A delay of 45 counts as 30 and one of -2 as 0. The comparison is false for NaN, which
    // therefore counts as 0 too.
    return delay > 0 ? std::min(delay, kLongestBotDelay) : 0.0;
}

// Serves human and bot rolls alike. It keeps the run of sixes and whether the die grants another
// roll, which afterMove() reads once the move is made. A lost turn returns before any move is
// planned. A die that no pawn can use ends the turn, even if it would have granted another roll.
void Referee::playDieValue(int value) {
    die_ = value;
    const rules::DieOutcome outcome = rules::afterDieValue(value, sixes_);
    sixes_ = outcome.sixesInARow;
    rollFromDie_ = outcome.anotherRoll;
    if (outcome.turnLost) {
        phase_ = Phase::TurnOver;
        return;
    }
    const rules::MovePlan plan = rules::planMove(board_, current_, value, mode_.homeNeedsCapture);
    phase_ = plan.kind == rules::MovePlan::Kind::None ? Phase::TurnOver : Phase::AwaitMove;
}

// A finish is looked at first, so a seat that is done gets no further roll. Otherwise a roll from
// the die and one earned by the move count as one, not two.
void Referee::afterMove(const rules::MoveOutcome& outcome) {
    if (outcome.seatFinished) {
        phase_ = Phase::TurnOver;
        place(current_);
        return;
    }
    phase_ = rollFromDie_ || outcome.earnedRoll ? Phase::AwaitRoll : Phase::TurnOver;
}

// The seat is entered before endIfDecided() runs, as that may add the last one: with seats 0 and 1
// in play, a finish by 1 gives the order 1, 0.
void Referee::place(int seat) {
    placed_[static_cast<std::size_t>(seat)] = true;
    finishingOrder_.push_back(seat);
    endIfDecided();
}

// Asked like a question, but it ends the match when at most one seat is in play and gives that
// seat the next place. With seat 1 placed and seat 0 gone, seat 2 is added behind 1. With nobody
// in play the order stays as it is. Once the match is over it returns at once, so nobody is placed
// twice.
bool Referee::endIfDecided() {
    if (over_) {
        return true;
    }
    int playing = 0;
    int last = -1;
    for (int s = 0; s < seatCount(); ++s) {
        if (inPlay(s)) {
            ++playing;
            last = s;
        }
    }
    if (playing > 1) {
        return false;
    }
    if (last >= 0) {
        placed_[static_cast<std::size_t>(last)] = true;
        finishingOrder_.push_back(last);
    }
    over_ = true;
    return true;
}

// Ends the match when no seat in play can ever move again. A single seat that still can returns
// false before anything is changed, so past the loop the list holds each seat in play.
bool Referee::endIfNobodyCanMove() {
    std::vector<rules::SeatStanding> stuck;
    for (int s = 0; s < seatCount(); ++s) {
        if (!inPlay(s)) {
            continue;
        }
        if (rules::canSeatEverMove(board_, s, mode_.homeNeedsCapture)) {
            return false;
        }
        rules::SeatStanding standing{s, {}};
        for (int p = 0; p < rules::kPawnsPerSeat; ++p) {
            standing.positions[static_cast<std::size_t>(p)] = board_.pawnAt(s, p).position;
        }
        stuck.push_back(standing);
    }
    // With nobody in play there is nothing to rank, and the match is not ended from here.
    if (stuck.empty()) {
        return false;
    }
    // The ranked seats go behind those that finished earlier.
    for (int seat : rules::rankStuckSeats(std::move(stuck))) {
        placed_[static_cast<std::size_t>(seat)] = true;
        finishingOrder_.push_back(seat);
    }
    over_ = true;
    return true;
}

// --- events

Verdict Referee::onEvent(int senderSeat, int code, const rules::EventContent& content, double now) {
    const std::optional<rules::MatchEvent> event = rules::parse(code, content);
    if (!event) {
        return refuse(Refusal::BadEvent,
                      rules::isMatchEventCode(code)
                          ? std::string("unreadable ") + rules::nameOf(rules::EventCode{code})
                          : "event " + std::to_string(code) + " is no match event");
    }
    if (const rules::EventCheck check = rules::check(*event, seatCount());
        check != rules::EventCheck::Ok) {
        return refuse(Refusal::BadEvent, std::string(rules::nameOf(rules::codeOf(*event))) + ": " +
                                             rules::toString(check));
    }
    // Only these events need a running match; the others reach their handlers before the start and
    // after the end as well.
    const bool turnEvent =
        rules::isBoardEventCode(code) || code == static_cast<int>(rules::EventCode::NextPlayerTurn);
    if (turnEvent && over_) {
        return refuse(Refusal::MatchOver, "the match is over");
    }
    if (turnEvent && !started_) {
        return refuse(Refusal::NotYourTurn, "the match has not started");
    }
    if (const auto* roll = std::get_if<rules::DiceRollEvent>(&*event)) {
        return onDiceRoll(senderSeat, *roll, now);
    }
    if (const auto* move = std::get_if<rules::PawnMoveEvent>(&*event)) {
        return onPawnMove(senderSeat, move->move, now);
    }
    if (std::holds_alternative<rules::PawnRemoveEvent>(*event)) {
        return refuse(Refusal::IllegalMove, "a pawn goes back to its base only when captured");
    }
    if (const auto* pass = std::get_if<rules::NextPlayerTurnEvent>(&*event)) {
        return onNextPlayerTurn(senderSeat, *pass, now);
    }
    if (const auto* finish = std::get_if<rules::FinishedGameEvent>(&*event)) {
        return onFinishedGame(senderSeat, *finish);
    }
    if (const auto* chat = std::get_if<rules::ChatMessageEvent>(&*event)) {
        return fromSender(senderSeat, chat->userId);
    }
    if (const auto* emoji = std::get_if<rules::ChatEmojiEvent>(&*event)) {
        return fromSender(senderSeat, emoji->userId);
    }
    if (const auto* friendRequest = std::get_if<rules::AddFriendEvent>(&*event)) {
        return fromSender(senderSeat, friendRequest->senderId);
    }
    // Events without a handler above touch no state and pass, whoever sent them.
    return accept();
}

Verdict Referee::fromSender(int sender, std::string_view namedId) const {
    // A negative sender is refused first: seatOf() gives -1 for an unknown id, which would
    // otherwise equal a sender of -1.
    if (sender < 0 || seatOf(namedId) != sender) {
        return refuse(Refusal::WrongSender, "the message names " + std::string(namedId));
    }
    return accept();
}

Verdict Referee::onDiceRoll(int sender, const rules::DiceRollEvent& event, double now) {
    // The sender must hold the turn and also name his own seat; one without the other is refused.
    if (sender != current_ || event.seat != current_) {
        return refuse(Refusal::NotYourTurn, "seat " + std::to_string(current_) + " rolls now");
    }
    if (phase_ == Phase::AwaitMove) {
        return refuse(Refusal::MoveOwed, "the " + std::to_string(die_) + " owes a move");
    }
    if (phase_ == Phase::TurnOver) {
        return refuse(Refusal::NotYourTurn,
                      "the turn of seat " + std::to_string(current_) + " is over: no roll is due");
    }
    playDieValue(event.value);
    // Only an accepted roll or move restarts the clock, so refused events do not lengthen a turn.
    markActivity(now);
    return accept();
}

Verdict Referee::onPawnMove(int sender, const rules::Move& move, double now) {
    if (sender != current_ || move.seat != current_) {
        return refuse(Refusal::NotYourTurn, "seat " + std::to_string(current_) + " moves now");
    }
    if (phase_ == Phase::AwaitRoll) {
        return refuse(Refusal::RollOwed, "no die has been rolled for this move");
    }
    if (phase_ == Phase::TurnOver) {
        return refuse(Refusal::IllegalMove, "no move is due: the turn is over");
    }
    // The move is applied with the die it names, so that must be the value playDieValue() stored.
    if (move.die != die_) {
        return refuse(Refusal::IllegalMove, "the die shows " + std::to_string(die_) + ", not " +
                                                std::to_string(move.die));
    }
    const rules::MoveCheck check = rules::checkMove(board_, move, mode_.homeNeedsCapture);
    if (check != rules::MoveCheck::Legal) {
        return refuse(Refusal::IllegalMove, "pawn " + std::to_string(move.pawn) + " with a " +
                                                std::to_string(move.die) + ": " +
                                                rules::toString(check));
    }
    afterMove(rules::applyMove(board_, move, mode_));
    markActivity(now);
    return accept();
}

Verdict Referee::onNextPlayerTurn(int sender, const rules::NextPlayerTurnEvent& event, double now) {
    if (sender != current_ || event.seat != current_) {
        return refuse(Refusal::NotYourTurn, "seat " + std::to_string(current_) + " holds the turn");
    }
    // A seat whose time is up loses the rest of its turn.
    if (phase_ == Phase::AwaitMove && !timeIsUp(now)) {
        return refuse(Refusal::MoveOwed, "the " + std::to_string(die_) + " owes a move");
    }
    if (phase_ == Phase::AwaitRoll && !timeIsUp(now)) {
        return refuse(Refusal::RollOwed, "seat " + std::to_string(current_) + " still rolls");
    }
    // Reached at any time once the turn is over, and with a roll or move still owed only when
    // timeIsUp(now) holds.
    endTurn(now);
    return accept();
}

// Confirms a place already given and never gives one. The last seat left is placed by
// endIfDecided(), so its announcement passes without all its pawns home. Each seat can announce
// once.
Verdict Referee::onFinishedGame(int sender, const rules::FinishedGameEvent& event) {
    const int seat = seatOf(event.userId);
    // The check for -1 also keeps an unknown id from being used as an index below.
    if (seat < 0 || seat != sender) {
        return refuse(Refusal::FalseFinish, "the finish names " + event.userId);
    }
    if (!placed_[static_cast<std::size_t>(seat)]) {
        return refuse(Refusal::FalseFinish,
                      "seat " + std::to_string(seat) + " has " +
                          std::to_string(board_.seats[static_cast<std::size_t>(seat)].pawnsHome) +
                          " pawns home");
    }
    if (finishAnnounced_[static_cast<std::size_t>(seat)]) {
        return refuse(Refusal::FalseFinish, "seat " + std::to_string(seat) + " already finished");
    }
    finishAnnounced_[static_cast<std::size_t>(seat)] = true;
    return accept();
}

}  // namespace ludo::referee
