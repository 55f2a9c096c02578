/*
 * Walks a recorded match one step at a time and hands its state to QML as maps and lists. A step
 * is either the next logged event or one of the bot turns that came with the last event, so
 * replay_'s position and botTurnShown_ together say where the show stands. play() starts a chain
 * in which scheduleNext() arms the timer and advance() takes a step and arms it again, until
 * atEnd() holds. The getters work out their answers from that shared state when asked, so each
 * change to it is followed by changed().
 */
#include "replay/ReplayController.h"

#include <algorithm>
#include <array>
#include <map>

#include "rules/MatchEvents.h"

namespace ludo::app {

namespace {

// speedIndex_ points into this table, slowest first, and faster() and slower() move one place
// along it. The header's starting index 2 picks the entry 1, so reordering the table changes the
// speed a replay opens with.
constexpr std::array<double, ReplayController::kSpeedCount> kSpeeds = {0.25, 0.5, 1,  2,
                                                                       4,    8,   16, 32};
// The kept pace holds the phones' waits; a long one is shortened so the replay keeps moving.
constexpr double kLongestWaitMs = 2500;
constexpr double kShortestWaitMs = 16;
constexpr double kBotTurnMs = 1500;

}  // namespace

// The replay opens paused on the first board, and the timer stays idle until play().
ReplayController::ReplayController(server::MatchRecord match, QObject* parent)
    : QObject(parent), replay_(std::move(match)) {
    startAtTheFirstBoard();
    // Single shot, because the wait differs from step to step and scheduleNext() sets it anew each
    // time.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &ReplayController::advance);
}

// Bots who move first have played already: their turns are shown from the empty board.
void ReplayController::startAtTheFirstBoard() {
    const int seats = replay_.referee().seatCount();
    // The seat count comes from the referee, so replay_ must already stand at its start when this
    // board is built.
    boardBeforeBots_ = rules::newBoard(seats, rules::boardPositionsFor(seats));
    botTurnShown_ = -1;
}

double ReplayController::speed() const {
    return kSpeeds[static_cast<std::size_t>(speedIndex_)];
}

QString ReplayController::mode() const {
    return QString::fromStdString(replay_.match().mode);
}

QString ReplayController::problem() const {
    return QString::fromStdString(replay_.error());
}

QString ReplayController::seatName(int seat) const {
    const auto& seats = replay_.match().seats;
    return seat >= 0 && seat < static_cast<int>(seats.size())
               ? QString::fromStdString(seats[static_cast<std::size_t>(seat)].name)
               : QString();
}

// Null means the event itself is shown. The other getters test this first, since a shown bot turn
// takes precedence over the event and the referee.
const matchlog::MatchReplay::BotTurn* ReplayController::shownBotTurn() const {
    const auto& turns = replay_.botTurns();
    return botTurnShown_ >= 0 && botTurnShown_ < static_cast<int>(turns.size())
               ? &turns[static_cast<std::size_t>(botTurnShown_)]
               : nullptr;
}

// A shown bot turn brings its own board. With bot turns waiting but none shown yet, the kept
// earlier board is used, and an event without bot turns shows the referee's board.
const rules::BoardState& ReplayController::shownBoard() const {
    if (const auto* turn = shownBotTurn()) {
        return turn->board;
    }
    return replay_.botTurns().empty() ? replay_.referee().board() : boardBeforeBots_;
}

// With two bot turns this holds at -1 and 0 and turns false at 1, when the second is on show.
bool ReplayController::botTurnsLeft() const {
    return botTurnShown_ + 1 < static_cast<int>(replay_.botTurns().size());
}

// The last logged event is not the end while its bot turns are still to be shown. An error ends
// the replay at once, whatever is left.
bool ReplayController::atEnd() const {
    return (replay_.atEnd() && !botTurnsLeft()) || !replay_.error().empty();
}

// Counts the bots up to and including this seat. For player, bot, player, bot, seat 1 gets 1, seat
// 3 gets 2, and seats 0 and 2 get 0, as does a seat out of range.
int ReplayController::botNumber(int seat) const {
    const auto& seats = replay_.match().seats;
    if (seat < 0 || seat >= static_cast<int>(seats.size()) ||
        !seats[static_cast<std::size_t>(seat)].bot) {
        return 0;
    }
    int number = 0;
    for (int s = 0; s <= seat; ++s) {
        number += seats[static_cast<std::size_t>(s)].bot ? 1 : 0;
    }
    return number;
}

QVariantList ReplayController::seats() const {
    const referee::Referee& referee = replay_.referee();
    const auto* botTurn = shownBotTurn();
    const auto& order = referee.finishingOrder();
    QVariantList list;
    for (int s = 0; s < referee.seatCount(); ++s) {
        // The place is the index in the finishing order plus one: with the order 2, 0, seat 2 is
        // first, seat 0 second, and a seat not in it gets 0.
        const auto placed = std::find(order.begin(), order.end(), s);
        bool left = false;
        // Read afresh from the events played so far, so a seat that left counts as present again
        // after a restart.
        for (std::size_t i = 0; i < replay_.position(); ++i) {
            const auto& event = replay_.match().events[i];
            left = left || (event.left && event.seat == s);
        }
        list.append(QVariantMap{
            {QStringLiteral("name"), seatName(s)},
            {QStringLiteral("botNumber"), botNumber(s)},
            {QStringLiteral("bot"), replay_.match().seats[static_cast<std::size_t>(s)].bot},
            {QStringLiteral("boardPosition"),
             referee.board().seats[static_cast<std::size_t>(s)].boardPosition},
            {QStringLiteral("current"), botTurn != nullptr
                                            ? botTurn->seat == s
                                            : !referee.over() && referee.currentSeat() == s},
            {QStringLiteral("place"),
             placed == order.end() ? 0 : static_cast<int>(placed - order.begin()) + 1},
            {QStringLiteral("left"), left},
        });
    }
    return list;
}

QVariantList ReplayController::pawns() const {
    const rules::BoardState& board = shownBoard();
    // Pawns that share a square stand side by side: each learns its place in the row.
    std::map<int, int> onSquare;
    // This first pass only counts, so that the first pawn listed on a square already knows the
    // full stackSize. Counting by squareOf() lets pawns of different seats share a stack.
    for (int s = 0; s < board.seatCount; ++s) {
        for (int p = 0; p < rules::kPawnsPerSeat; ++p) {
            const int position = board.pawnAt(s, p).position;
            if (position >= 0) {
                ++onSquare[board.squareOf(s, position)];
            }
        }
    }
    std::map<int, int> placed;
    QVariantList list;
    for (int s = 0; s < board.seatCount; ++s) {
        for (int p = 0; p < rules::kPawnsPerSeat; ++p) {
            const int position = board.pawnAt(s, p).position;
            // Two pawns on one square get stackIndex 0 and 1, both with stackSize 2. Pawns in the
            // base have no common square, so each is reported as a stack of one.
            const int square = position < 0 ? -1 : board.squareOf(s, position);
            list.append(QVariantMap{
                {QStringLiteral("seat"), s},
                {QStringLiteral("pawn"), p},
                {QStringLiteral("boardPosition"),
                 board.seats[static_cast<std::size_t>(s)].boardPosition},
                {QStringLiteral("square"), square},
                {QStringLiteral("home"), position == rules::kHomeIndex},
                {QStringLiteral("stackIndex"), square < 0 ? 0 : placed[square]++},
                {QStringLiteral("stackSize"), square < 0 ? 1 : onSquare[square]},
            });
        }
    }
    return list;
}

QVariantMap ReplayController::lastEvent() const {
    if (const auto* turn = shownBotTurn()) {
        return {{QStringLiteral("kind"), QStringLiteral("bot")},
                {QStringLiteral("seat"), turn->seat},
                {QStringLiteral("name"), seatName(turn->seat)},
                {QStringLiteral("botNumber"), botNumber(turn->seat)},
                {QStringLiteral("value"), 0},
                {QStringLiteral("pawn"), 0}};
    }
    const server::MatchLogEvent* event = replay_.lastEvent();
    if (event == nullptr) {
        return {{QStringLiteral("kind"), QStringLiteral("none")}};
    }
    QVariantMap map{{QStringLiteral("seat"), event->seat},
                    {QStringLiteral("name"), seatName(event->seat)},
                    {QStringLiteral("botNumber"), botNumber(event->seat)},
                    {QStringLiteral("value"), 0},
                    {QStringLiteral("pawn"), 0}};
    // Leaving is a flag on the log entry, so it is settled before the entry's code and content are
    // parsed.
    if (event->left) {
        map[QStringLiteral("kind")] = QStringLiteral("left");
        return map;
    }
    const auto parsed = rules::parse(event->code, event->content);
    if (!parsed) {
        map[QStringLiteral("kind")] = QStringLiteral("other");
    } else if (const auto* roll = std::get_if<rules::DiceRollEvent>(&*parsed)) {
        map[QStringLiteral("kind")] = QStringLiteral("roll");
        map[QStringLiteral("value")] = roll->value;
    } else if (const auto* move = std::get_if<rules::PawnMoveEvent>(&*parsed)) {
        map[QStringLiteral("kind")] = QStringLiteral("move");
        map[QStringLiteral("value")] = move->move.die;
        // Counted from 1 here, because 0 stands for no pawn in this map; pawns() numbers the same
        // pawn from 0.
        map[QStringLiteral("pawn")] = move->move.pawn + 1;
    } else if (std::holds_alternative<rules::NextPlayerTurnEvent>(*parsed)) {
        map[QStringLiteral("kind")] = QStringLiteral("handOn");
    } else if (std::holds_alternative<rules::FinishedGameEvent>(*parsed)) {
        map[QStringLiteral("kind")] = QStringLiteral("finish");
    } else if (std::holds_alternative<rules::ChatMessageEvent>(*parsed) ||
               std::holds_alternative<rules::ChatEmojiEvent>(*parsed)) {
        map[QStringLiteral("kind")] = QStringLiteral("chat");
    } else {
        map[QStringLiteral("kind")] = QStringLiteral("other");
    }
    return map;
}

// The restart has to come first: at the end scheduleNext() would clear playing_ again at once.
void ReplayController::play() {
    if (atEnd()) {
        restart();
    }
    playing_ = true;
    scheduleNext();
    emit changed();
}

void ReplayController::pause() {
    playing_ = false;
    timer_.stop();
    emit changed();
}

void ReplayController::togglePlay() {
    playing_ ? pause() : play();
}

// Pausing first stops the pending timeout, which would otherwise play a further step on its own.
void ReplayController::step() {
    pause();
    advanceOne();
    emit changed();
}

// Shows the next bot turn of the last event, or plays the next event.
void ReplayController::advanceOne() {
    if (botTurnsLeft()) {
        ++botTurnShown_;
        return;
    }
    // The board must be copied before replay_.step() changes it, as shownBoard() shows this copy
    // while the new event's bot turns wait. advanceOne() does not emit changed(); its callers do.
    boardBeforeBots_ = replay_.referee().board();
    replay_.step();
    botTurnShown_ = -1;
}

// Keeps playing_ as it is, so a running replay carries on from the start and a paused one stays
// paused.
void ReplayController::restart() {
    timer_.stop();
    replay_.restart();
    startAtTheFirstBoard();
    if (playing_) {
        scheduleNext();
    }
    emit changed();
}

// Rescheduling lets the new speed count at once. The running wait is dropped and a whole new one
// begins; at the fastest entry the index stays put.
void ReplayController::faster() {
    speedIndex_ = std::min(speedIndex_ + 1, kSpeedCount - 1);
    if (playing_) {
        scheduleNext();
    }
    emit changed();
}

void ReplayController::slower() {
    speedIndex_ = std::max(speedIndex_ - 1, 0);
    if (playing_) {
        scheduleNext();
    }
    emit changed();
}

// Arms the timer for one step, or ends playing when nothing is left. That check also guards the
// lookup below: past it, with no bot turns left, there is a next event to read.
void ReplayController::scheduleNext() {
    if (atEnd()) {
        playing_ = false;
        timer_.stop();
        return;
    }
    const auto& events = replay_.match().events;
    const std::size_t next = replay_.position();
    // A bot's turn takes the time a phone gives it; an event comes as it came.
    const double gap = botTurnsLeft() ? kBotTurnMs
                       : next == 0    ? 0
                                   : static_cast<double>(events[next].atMs - events[next - 1].atMs);
    // A gap of 4000 ms is cut to 2500 and at speed 2 waits 1250 ms; a bot turn at 32 waits 46 ms.
    // The outer limits apply after the division, so a zero or negative gap waits 16 ms and slow
    // speeds stop at 2500.
    const double wait =
        std::clamp(std::min(gap, kLongestWaitMs) / speed(), kShortestWaitMs, kLongestWaitMs);
    timer_.start(static_cast<int>(wait));
}

// Scheduling follows the step because it reads the new position, and changed() comes last so that
// listeners already see playing_ false at the end.
void ReplayController::advance() {
    advanceOne();
    scheduleNext();
    emit changed();
}

}  // namespace ludo::app
