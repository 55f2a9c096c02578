#pragma once
// The dice the server draws for a room's match, as the room service hands them out: the bots'
// schedule written into a random room's properties when the room is made, the commitment when
// its match starts and the seed with every roll when it ends.

#include <optional>

#include <nlohmann/json.hpp>

#include "referee/MatchDice.h"

namespace ludo::realtime {

// Listed in "welcome" while a referee follows the matches: rolls are asked of the server.
inline constexpr std::string_view kServerDiceFeature = "serverDice";

// The dice of a random match's room ("m"), drawn now; its "bt" becomes the server's schedule,
// whatever the creator wrote. None for any other room: its dice are drawn when its match starts.
std::optional<referee::MatchDice> diceForNewRoom(nlohmann::json& props);

// {"op":"diceCommitment","commitment":...}: sent to the room's players at the match's start.
nlohmann::json commitmentMessage(const referee::MatchDice& dice);
// {"op":"diceReveal","commitment":...,"seed":...,"rolls":[...],"bt":...}: at its end.
nlohmann::json revealMessage(const referee::MatchDice& dice);

}  // namespace ludo::realtime
