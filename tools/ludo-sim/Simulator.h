#pragma once
// Bot-only matches and single-move checks on the real board components, on the headless engine
// in virtual time.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "state/Enums.h"

namespace ludo::sim {

struct MatchConfig {
    MyGameMode mode = MyGameMode::Classic;
    int players = 4;
    std::uint64_t seed = 1;
    // Gives up after this many turns (a match that cannot end).
    int maxTurns = 5000;
};

struct MoveRecord {
    int pawn = 0;
    int dieValue = 0;
    bool fromBase = false;
};

struct CaptureRecord {
    int seat = 0;
    int pawn = 0;
};

struct TurnRecord {
    int number = 0;
    int seat = 0;
    std::vector<int> dice;
    std::vector<MoveRecord> moves;
    std::vector<CaptureRecord> captures;
    int pawnsHome = 0;  // the seat's pawns home at the end of the turn
};

struct MatchResult {
    bool finished = false;
    // It ended because no seat still playing could ever move again (see docs/ludo-sim.md).
    bool stalemate = false;
    std::vector<int> finishingOrder;
    std::vector<TurnRecord> turns;  // only when asked for
    int turnCount = 0;
    double virtualSeconds = 0;
    std::uint64_t frames = 0;  // engine frames the match took (each jump is one)
    // Rule breaches seen after any turn (a pawn outside -1..56, more than 4 pawns home).
    std::vector<std::string> violations;
    // Each seat's pawn positions (path indexes, -1 in base) when the match stopped.
    std::vector<std::vector<int>> finalPositions;
};

MatchResult runMatch(const MatchConfig& config, bool keepTurns);

// The bot schedule a seed gives, drawn as a room's "bt" text: 100 die values 1..6 and 100 delays
// (2.0..2.5 s with a 20 s turn time).
void drawBotSchedule(std::uint64_t seed, float playerTime, std::vector<int>& values,
                     std::vector<float>& delays);

// A position that cannot be played: `field` names what is wrong.
class InputError : public std::runtime_error {
public:
    InputError(std::string field, const std::string& why)
        : std::runtime_error(field + ": " + why), field_(std::move(field)) {}
    const std::string& field() const { return field_; }

private:
    std::string field_;
};

// Plays one die value for the current seat of a position as a bot seat would; the answer's
// format is described in docs/ludo-sim.md. Throws InputError for a bad position.
nlohmann::json runCheck(const nlohmann::json& input);

std::string formatTurn(const TurnRecord& turn);
nlohmann::json turnToJson(const TurnRecord& turn);

}  // namespace ludo::sim
