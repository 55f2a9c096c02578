#include "replay/ReplayController.h"

#include <algorithm>
#include <array>

#include "rules/MatchEvents.h"

namespace ludo::app {

namespace {

constexpr std::array<double, ReplayController::kSpeedCount> kSpeeds = {0.25, 0.5, 1,  2,
                                                                       4,    8,   16, 32};
// The kept pace holds the phones' waits; a long one is shortened so the replay keeps moving.
constexpr double kLongestWaitMs = 2500;
constexpr double kShortestWaitMs = 16;

}  // namespace

ReplayController::ReplayController(server::MatchRecord match, QObject* parent)
    : QObject(parent), replay_(std::move(match)) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &ReplayController::advance);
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

QVariantList ReplayController::seats() const {
    const referee::Referee& referee = replay_.referee();
    const auto& order = referee.finishingOrder();
    QVariantList list;
    for (int s = 0; s < referee.seatCount(); ++s) {
        const auto placed = std::find(order.begin(), order.end(), s);
        bool left = false;
        for (std::size_t i = 0; i < replay_.position(); ++i) {
            const auto& event = replay_.match().events[i];
            left = left || (event.left && event.seat == s);
        }
        list.append(QVariantMap{
            {QStringLiteral("name"), seatName(s)},
            {QStringLiteral("bot"), replay_.match().seats[static_cast<std::size_t>(s)].bot},
            {QStringLiteral("boardPosition"),
             referee.board().seats[static_cast<std::size_t>(s)].boardPosition},
            {QStringLiteral("current"), !referee.over() && referee.currentSeat() == s},
            {QStringLiteral("place"),
             placed == order.end() ? 0 : static_cast<int>(placed - order.begin()) + 1},
            {QStringLiteral("left"), left},
        });
    }
    return list;
}

QVariantList ReplayController::pawns() const {
    const rules::BoardState& board = replay_.referee().board();
    QVariantList list;
    for (int s = 0; s < board.seatCount; ++s) {
        for (int p = 0; p < rules::kPawnsPerSeat; ++p) {
            const int position = board.pawnAt(s, p).position;
            list.append(QVariantMap{
                {QStringLiteral("seat"), s},
                {QStringLiteral("pawn"), p},
                {QStringLiteral("boardPosition"),
                 board.seats[static_cast<std::size_t>(s)].boardPosition},
                {QStringLiteral("square"), position < 0 ? -1 : board.squareOf(s, position)},
                {QStringLiteral("home"), position == rules::kHomeIndex},
            });
        }
    }
    return list;
}

QVariantMap ReplayController::lastEvent() const {
    const server::MatchLogEvent* event = replay_.lastEvent();
    if (event == nullptr) {
        return {{QStringLiteral("kind"), QStringLiteral("none")}};
    }
    QVariantMap map{{QStringLiteral("seat"), event->seat},
                    {QStringLiteral("name"), seatName(event->seat)},
                    {QStringLiteral("value"), 0},
                    {QStringLiteral("pawn"), 0}};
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

void ReplayController::step() {
    pause();
    replay_.step();
    emit changed();
}

void ReplayController::restart() {
    timer_.stop();
    replay_.restart();
    if (playing_) {
        scheduleNext();
    }
    emit changed();
}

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

void ReplayController::scheduleNext() {
    if (atEnd()) {
        playing_ = false;
        timer_.stop();
        return;
    }
    const auto& events = replay_.match().events;
    const std::size_t next = replay_.position();
    const double gap =
        next == 0 ? 0 : static_cast<double>(events[next].atMs - events[next - 1].atMs);
    const double wait =
        std::clamp(std::min(gap, kLongestWaitMs) / speed(), kShortestWaitMs, kLongestWaitMs);
    timer_.start(static_cast<int>(wait));
}

void ReplayController::advance() {
    replay_.step();
    scheduleNext();
    emit changed();
}

}  // namespace ludo::app
