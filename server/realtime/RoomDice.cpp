#include "realtime/RoomDice.h"

namespace ludo::realtime {

namespace {
// Every phone's turn time, from which its bots' thinking delays are drawn.
constexpr float kTurnSeconds = 20;
}  // namespace

std::optional<referee::MatchDice> diceForNewRoom(nlohmann::json& props) {
    if (!props.is_object() || !props.contains("m")) {
        return std::nullopt;
    }
    referee::MatchDice dice;
    props["bt"] = dice.botSchedule(kTurnSeconds);
    return dice;
}

nlohmann::json commitmentMessage(const referee::MatchDice& dice) {
    return {{"op", "diceCommitment"}, {"commitment", dice.commitmentHex()}};
}

nlohmann::json revealMessage(const referee::MatchDice& dice) {
    nlohmann::json message = referee::toJson(dice.proof());
    message["op"] = "diceReveal";
    return message;
}

}  // namespace ludo::realtime
