#pragma once
// A multi-phone table: several phones in one process on the loopback room service, each with the
// real game scene, humans played by an autoplayer that presses the controls a player presses.
// Every phone's board is compared with the others' at the start of every turn.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "state/Enums.h"

namespace ludo::sim {

struct TableConfig {
    int players = 4;  // 2 or 4 seats
    int humans = 2;   // phones, 1..players; the other seats are bots
    MyGameMode mode = MyGameMode::Classic;
    std::uint64_t seed = 1;
    double latencySeconds = 0.02;
    int entryFee = 500;
    int startCoins = 1000000;
    // Human phone `phone` leaves the room when its turn count reaches `turn`.
    struct Leave {
        int phone = 0;
        int turn = 0;
    };
    std::optional<Leave> leave;
    // Human phone `phone` (-1: the last) has its incoming room traffic held for `milliseconds`
    // from the start of its turn `turn`, then delivered all at once (a network stall that
    // bunches events).
    struct Stall {
        int milliseconds = 0;
        int turn = 0;
        int phone = -1;
    };
    std::optional<Stall> stall;
    // Chance that the autoplayer lets the timer run out instead of pressing.
    double waitForTimerChance = 0.02;
    // Gives up after this many turns on any phone (a match that cannot end).
    int maxTurns = 4000;
};

struct PhoneReport {
    std::string id;
    bool left = false;
    bool closed = false;  // the results window opened
    std::vector<std::string> finishingOrder;
    int coinsBefore = 0;
    int coinsAfter = 0;
    int turns = 0;
};

struct TableResult {
    std::vector<PhoneReport> phones;
    // Each disagreement: the turn and the squares that differ.
    std::vector<std::string> differences;
    bool finished = false;  // every phone still in the room closed its match
    bool stalled = false;   // no turn started for ten minutes of match time
    std::string stallBoard;
    double virtualSeconds = 0;
    bool agreed() const { return differences.empty(); }
};

TableResult runTable(const TableConfig& config);

// "table" subcommand: parses `args` (after the command name), prints the report; 1 when the
// phones disagree, 2 for bad arguments.
int runTableCommand(const std::vector<std::string>& args);

}  // namespace ludo::sim
