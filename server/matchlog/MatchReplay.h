#pragma once
// A kept match played again by the referee's rules, one event at a time: the board after each
// step, and the first event that the rules refuse. The bots' turns are played from the kept
// schedule between the events, as on every phone.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "referee/Referee.h"
#include "server/store/MatchLogStore.h"

namespace ludo::matchlog {

class MatchReplay {
public:
    explicit MatchReplay(server::MatchRecord match);
    // The referee reports the bots' turns to this very object.
    MatchReplay(const MatchReplay&) = delete;
    MatchReplay& operator=(const MatchReplay&) = delete;

    // Plays the next event; false at the end or once an event was refused (see error()).
    bool step();
    // Plays every event left; false when one was refused or the end differs from the kept one.
    bool playToEnd();
    // Starts again from the first event.
    void restart();

    std::size_t position() const { return next_; }  // events played
    std::size_t length() const { return match_.events.size(); }
    bool atEnd() const { return next_ >= match_.events.size(); }
    const std::string& error() const { return error_; }
    const server::MatchRecord& match() const { return match_; }
    const referee::Referee& referee() const { return *referee_; }
    // The event played last; none before the first step.
    const server::MatchLogEvent* lastEvent() const;

    // The bots' turns the last step (or the start) played, each with the board after it.
    struct BotTurn {
        int seat = 0;
        rules::BoardState board;
    };
    const std::vector<BotTurn>& botTurns() const { return botTurns_; }

private:
    void checkEnd();

    server::MatchRecord match_;
    std::unique_ptr<referee::Referee> referee_;
    std::size_t next_ = 0;
    std::string error_;
    std::vector<BotTurn> botTurns_;
};

// The seats' names in finishing order, one "1. name" line each.
std::string describeFinishingOrder(const server::MatchRecord& match, const std::vector<int>& order);

}  // namespace ludo::matchlog
