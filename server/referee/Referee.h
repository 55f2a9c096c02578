#pragma once
// The referee of one online match: it follows the match's events as the phones send them, keeps
// the board by the same rules the phones play, plays the bots' turns from the room's schedule
// exactly as every phone does, and answers for each event whether it is accepted or refused, and
// why. It holds no connection and no clock of its own: the caller passes who sent an event and
// when, so it runs the same in the room service, in tests and in tools.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/MatchEvents.h"
#include "rules/Pawns.h"

namespace ludo::referee {

struct MatchSetup {
    // Participant order, as every phone builds it: all ids (bots included) sorted byte by byte.
    std::vector<std::string> seatIds;
    rules::Mode mode = rules::Mode::Classic;
    // The participant who moves first ("fp").
    int firstSeat = 0;
    // The bots' schedule ("bt"): die values and thinking delays.
    std::vector<int> botDice;
    std::vector<float> botDelays;
    // Seconds a seat has for each decision; after them it may hand its turn on without moving.
    double turnSeconds = 20.0;
};

// Why an event was refused; the names travel in the server's error replies and its metric.
enum class Refusal {
    None,
    BadEvent,     // unreadable, or its numbers name no seat, pawn or die value
    NotYourTurn,  // the sender does not hold the current seat, or names another seat
    IllegalMove,  // the rules do not allow that move for the drawn die
    MoveOwed,     // a roll or a hand-on while the drawn die still owes a move
    RollOwed,     // a move or a hand-on while the seat owes a roll
    FalseFinish,  // a finish that is not one
    WrongSender,  // a message that names another player as its sender
    MatchOver,    // a board event after the match has ended
    ChosenRoll,   // a roll whose value the phone chose where the server draws the dice
};
const char* toString(Refusal refusal);

struct Verdict {
    Refusal refusal = Refusal::None;
    std::string detail;  // what was refused, for the sender and the log
    bool accepted() const { return refusal == Refusal::None; }
};

class Referee {
public:
    explicit Referee(MatchSetup setup);

    // Starts the match at `now` (seconds on the caller's clock): the first seat's turn, bots'
    // turns played at once.
    void start(double now);
    // An event from the phone of `senderSeat` (-1: a sender who holds no seat). Only the match
    // events' codes are the referee's (rules::isMatchEventCode); any other is refused as a bad
    // event, so the caller hands it the match events and relays the room's own ones itself.
    Verdict onEvent(int senderSeat, int code, const rules::EventContent& content, double now);
    // The phone of `seat` has left the room: it takes no more turns.
    void seatLeft(int seat, double now);
    // The turn timer's expiry move for the current seat: it loses the rest of its turn.
    void expireTurn(double now);

    // A human seat's turn runs: its phone (or the turn timer) plays next.
    bool awaitsHuman() const;
    // When the current seat last rolled or moved, or its turn began.
    double turnActivityAt() const { return lastActivity_; }
    // The bots' thinking (schedule seconds) and rolls the phones show before the current turn.
    double botSecondsBeforeTurn() const { return botSeconds_; }
    int botRollsBeforeTurn() const { return botRolls_; }

    bool over() const { return over_; }
    const MatchSetup& setup() const { return setup_; }
    // Called with the board after each bot's turn, which the referee plays at once: a replay
    // shows them one by one.
    using BotTurnWatcher = std::function<void(int seat, const rules::BoardState& board)>;
    void watchBotTurns(BotTurnWatcher watcher) { botTurnWatcher_ = std::move(watcher); }
    // The state a phone coming back into the match rebuilds its board from.
    int dieOwed() const { return phase_ == Phase::AwaitMove ? die_ : 0; }
    bool rollDue() const { return phase_ == Phase::AwaitRoll; }
    int sixesInARow() const { return sixes_; }
    int botCursor() const { return botCursor_; }
    bool hasLeft(int seat) const {
        return seat >= 0 && seat < seatCount() && left_[static_cast<std::size_t>(seat)];
    }
    bool hasPlace(int seat) const {
        return seat >= 0 && seat < seatCount() && placed_[static_cast<std::size_t>(seat)];
    }
    double turnSeconds() const { return setup_.turnSeconds; }
    const std::vector<int>& finishingOrder() const { return finishingOrder_; }
    const rules::BoardState& board() const { return board_; }
    int currentSeat() const { return current_; }
    int seatCount() const { return static_cast<int>(setup_.seatIds.size()); }
    bool isBot(int seat) const;
    // The participant index of an id; -1 for none.
    int seatOf(std::string_view id) const;

private:
    enum class Phase {
        AwaitRoll,  // the current seat rolls
        AwaitMove,  // the drawn die owes a move
        TurnOver,   // nothing more to play: the seat hands its turn on
    };

    Verdict onDiceRoll(int sender, const rules::DiceRollEvent& event, double now);
    Verdict onPawnMove(int sender, const rules::Move& move, double now);
    Verdict onNextPlayerTurn(int sender, const rules::NextPlayerTurnEvent& event, double now);
    Verdict onFinishedGame(int sender, const rules::FinishedGameEvent& event);
    Verdict fromSender(int sender, std::string_view namedId) const;

    // Plays a die value for the current seat: the rule on sixes, then whether a move is owed.
    void playDieValue(int value);
    // After a move: another roll, the seat's finish, or the end of its turn.
    void afterMove(const rules::MoveOutcome& outcome);
    void beginTurn(int seat, double now);
    void endTurn(double now);
    void playBotTurn();
    void place(int seat);
    bool inPlay(int seat) const;
    bool endIfDecided();
    bool endIfNobodyCanMove();
    bool timeIsUp(double now) const { return now - lastActivity_ >= setup_.turnSeconds; }
    void markActivity(double now);
    double botDelayAt(int cursor) const;

    MatchSetup setup_;
    rules::ModeRules mode_;
    rules::BoardState board_;
    std::vector<bool> placed_;
    std::vector<bool> left_;
    std::vector<bool> finishAnnounced_;
    std::vector<int> finishingOrder_;
    int current_ = 0;
    Phase phase_ = Phase::AwaitRoll;
    int die_ = 0;
    int sixes_ = 0;
    bool rollFromDie_ = false;
    int botCursor_ = 0;
    double lastActivity_ = 0;
    double botSeconds_ = 0;
    int botRolls_ = 0;
    bool started_ = false;
    bool over_ = false;
    BotTurnWatcher botTurnWatcher_;
};

}  // namespace ludo::referee
