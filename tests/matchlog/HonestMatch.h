#pragma once
// Matches played through a room's referee by honest phones, and the records kept of them.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "realtime/RoomReferee.h"

namespace ludo::test {

struct KeptMatches : realtime::MatchLogSink {
    void keep(server::MatchRecord match) override { kept.push_back(std::move(match)); }
    std::vector<server::MatchRecord> kept;
};

struct HonestTable {
    nlohmann::json props;
    std::vector<std::string> humans;
    std::uint32_t seed = 1;
    // Events after which the human `leaver` (an index into humans) leaves; -1: nobody leaves.
    int leaveAfter = -1;
    int leaver = 0;
};

// Plays the table to its end through a fresh room referee kept in `sink`; returns the referee
// (still alive, so that a test may end it itself). `events` stops the play early when nonzero.
realtime::RoomReferee playHonestly(const HonestTable& table,
                                   const std::shared_ptr<realtime::MatchLogSink>& sink,
                                   int events = 0);

// A bot schedule of `values` die values and as many delays, drawn from `seed`.
std::string botSchedule(std::uint32_t seed, int values = 100);

}  // namespace ludo::test
