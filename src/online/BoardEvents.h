#pragma once
// The board's room events as text, through the match events' table (rules/MatchEvents.h):
// "value;playerIndex" (DiceRoll), "pawn;playerIndex;steps" (PawnMove), "playerIndex;pawn"
// (PawnRemove). Parsing reads the fields by position, ignores fields beyond those listed, and
// answers nothing for text that is not such a list of decimal integers; it never throws. Whether
// the numbers name a seat, a pawn or a die value is for the receiver to judge.

#include <optional>
#include <string>
#include <string_view>

namespace ludo::online {

struct DiceRollEvent {
    int value = 0;
    int playerIndex = 0;
    friend bool operator==(const DiceRollEvent&, const DiceRollEvent&) = default;
};

struct PawnMoveEvent {
    int pawn = 0;
    int playerIndex = 0;
    int steps = 0;
    friend bool operator==(const PawnMoveEvent&, const PawnMoveEvent&) = default;
};

struct PawnRemoveEvent {
    int playerIndex = 0;
    int pawn = 0;
    friend bool operator==(const PawnRemoveEvent&, const PawnRemoveEvent&) = default;
};

std::string encodeDiceRoll(const DiceRollEvent& event);
std::string encodePawnMove(const PawnMoveEvent& event);
std::string encodePawnRemove(const PawnRemoveEvent& event);

std::optional<DiceRollEvent> parseDiceRoll(std::string_view text);
std::optional<PawnMoveEvent> parsePawnMove(std::string_view text);
std::optional<PawnRemoveEvent> parsePawnRemove(std::string_view text);

}  // namespace ludo::online
