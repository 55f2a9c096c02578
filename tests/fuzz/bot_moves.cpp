// The room property "bt" as every phone reads it: any text gives a schedule that keeps its
// promises (1..6 dice, finite delays not negative, both lists present) or a refusal with a reason.

#include <cmath>

#include "FuzzSupport.h"
#include "online/BotMoves.h"
#include "state/DecimalText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ludo::fuzz::require;
    const std::string_view text = ludo::fuzz::textOf(data, size);
    std::string error;
    const auto schedule = ludo::parseBotMoves(text, &error);
    if (!schedule) {
        require(!error.empty(), "a refused schedule names its reason");
        return 0;
    }
    require(!schedule->diceValues.empty() && !schedule->delays.empty(), "both lists present");
    for (int value : schedule->diceValues) {
        require(value >= 1 && value <= 6, "die values are 1 to 6");
    }
    for (float delay : schedule->delays) {
        require(std::isfinite(delay) && delay >= 0, "delays are finite and not negative");
        // The decimal form other phones would read back must be a number again.
        const auto again = ludo::parseFloat(ludo::formatFloat(delay));
        require(again && std::isfinite(*again) && *again >= 0, "a delay's text reads back");
    }
    return 0;
}
