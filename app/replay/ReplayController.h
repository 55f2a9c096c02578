#pragma once
// A kept match shown again in the window: the board after each event, played at the kept pace
// times a speed, paused, stepped or started over. The rules library plays it; QML draws what
// this exposes and words it in the player's language.

#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

#include "server/matchlog/MatchReplay.h"

namespace ludo::app {

class ReplayController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int position READ position NOTIFY changed)
    Q_PROPERTY(int length READ length CONSTANT)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(bool atEnd READ atEnd NOTIFY changed)
    Q_PROPERTY(double speed READ speed NOTIFY changed)
    Q_PROPERTY(QString mode READ mode CONSTANT)
    Q_PROPERTY(qint64 fee READ fee CONSTANT)
    // Why the replay stopped short: an event the rules refuse. Empty while it plays.
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    // {name, bot, botNumber (1, 2, ... for the bots; 0 for a player), boardPosition, current,
    // place (0: none yet), left}, in seat order.
    Q_PROPERTY(QVariantList seats READ seats NOTIFY changed)
    // {seat, pawn, boardPosition, square (-1: in the base), home, stackIndex and stackSize (its
    // place among the pawns on its square)}, every pawn of the match.
    Q_PROPERTY(QVariantList pawns READ pawns NOTIFY changed)
    // The event played last: {kind ("none", "roll", "move", "handOn", "finish", "chat", "left",
    // "bot" (a bot's turn), "other"), seat, name, botNumber, value, pawn}.
    Q_PROPERTY(QVariantMap lastEvent READ lastEvent NOTIFY changed)

public:
    explicit ReplayController(server::MatchRecord match, QObject* parent = nullptr);

    int position() const { return static_cast<int>(replay_.position()); }
    int length() const { return static_cast<int>(replay_.length()); }
    bool playing() const { return playing_; }
    bool atEnd() const;
    double speed() const;
    QString mode() const;
    qint64 fee() const { return replay_.match().fee; }
    QString problem() const;
    QVariantList seats() const;
    QVariantList pawns() const;
    QVariantMap lastEvent() const;

    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void step();
    Q_INVOKABLE void restart();
    Q_INVOKABLE void faster();
    Q_INVOKABLE void slower();

    static constexpr int kSpeedCount = 8;

signals:
    void changed();

private:
    void scheduleNext();
    void advance();
    void advanceOne();
    void startAtTheFirstBoard();
    QString seatName(int seat) const;
    // 1, 2, ... for the bots in seat order; 0 for a player.
    int botNumber(int seat) const;
    // The bot's turn shown, if one is: each bot's turn after an event is a step of its own.
    const matchlog::MatchReplay::BotTurn* shownBotTurn() const;
    const rules::BoardState& shownBoard() const;
    bool botTurnsLeft() const;

    matchlog::MatchReplay replay_;
    QTimer timer_;
    bool playing_ = false;
    int speedIndex_ = 2;  // 1x
    // Which of the last event's bot turns is shown; -1: the event itself, on the board as it
    // was before the bots played.
    int botTurnShown_ = -1;
    rules::BoardState boardBeforeBots_;
};

}  // namespace ludo::app
