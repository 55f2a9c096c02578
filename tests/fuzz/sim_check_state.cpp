// `ludo-sim check --state` input, read as the program reads it: any text is refused as invalid
// JSON or with an InputError naming the field, or played; a played position's answer holds the
// position after the move, which must itself be a position the command accepts.

#include "FuzzSupport.h"
#include "Simulator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ludo::fuzz::require;
    const nlohmann::json input =
        nlohmann::json::parse(ludo::fuzz::textOf(data, size), nullptr, false);
    if (input.is_discarded()) {
        return 0;
    }
    nlohmann::json answer;
    try {
        answer = ludo::sim::runCheck(input);
    } catch (const ludo::sim::InputError& error) {
        require(!error.field().empty(), "a refusal names the field");
        return 0;
    }
    require(answer.is_object() && answer.contains("after") && answer.contains("movable"),
            "an answer has the position after the move");
    try {
        ludo::sim::runCheck(answer["after"]);
    } catch (const ludo::sim::InputError& error) {
        std::fprintf(stderr, "refused: %s\nafter: %s\n", error.what(), answer.dump().c_str());
        require(false, "the position after a move is a valid position");
    }
    return 0;
}
