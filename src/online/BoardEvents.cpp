/*
 * Converts the board's dice, move and removal events to and from semicolon-separated integers. The
 * encoders write fields in a fixed order, and the parsers share readFields(), which yields either
 * all the integers asked for or nothing. The resulting array is copied by position into the event
 * struct, so encoder, parser and struct member order must change together.
 */
#include "online/BoardEvents.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace ludo::online {

namespace {

// Reads the first N ";"-separated fields as decimal integers (an optional leading "-").
template <std::size_t N>
std::optional<std::array<int, N>> readFields(std::string_view text) {
    std::array<int, N> fields{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < N; ++i) {
        // After the last field, at is one past the end. "3" read for two fields stops here, while
        // "3;" leaves at equal to the size and is refused below as an empty field.
        if (at > text.size()) {
            return std::nullopt;
        }
        const std::size_t end = std::min(text.find(';', at), text.size());
        const std::string_view field = text.substr(at, end - at);
        // Eleven characters fit the longest 32-bit value, "-2147483648"; longer zero-padded
        // numbers are refused too.
        if (field.empty() || field.size() > 11) {
            return std::nullopt;
        }
        int value = 0;
        const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        // Out-of-range numbers set ec, and a partly read field such as "2x" leaves ptr short of
        // the end.
        if (ec != std::errc{} || ptr != field.data() + field.size()) {
            return std::nullopt;
        }
        fields[i] = value;
        at = end + 1;
    }
    return fields;
}

}  // namespace

std::string encodeDiceRoll(const DiceRollEvent& event) {
    return std::to_string(event.value) + ";" + std::to_string(event.playerIndex);
}

std::string encodePawnMove(const PawnMoveEvent& event) {
    return std::to_string(event.pawn) + ";" + std::to_string(event.playerIndex) + ";" +
           std::to_string(event.steps);
}

// The player comes first here, whereas encodePawnMove() puts the pawn first.
std::string encodePawnRemove(const PawnRemoveEvent& event) {
    return std::to_string(event.playerIndex) + ";" + std::to_string(event.pawn);
}

std::optional<DiceRollEvent> parseDiceRoll(std::string_view text) {
    auto f = readFields<2>(text);
    if (!f) {
        return std::nullopt;
    }
    return DiceRollEvent{(*f)[0], (*f)[1]};
}

std::optional<PawnMoveEvent> parsePawnMove(std::string_view text) {
    auto f = readFields<3>(text);
    if (!f) {
        return std::nullopt;
    }
    return PawnMoveEvent{(*f)[0], (*f)[1], (*f)[2]};
}

std::optional<PawnRemoveEvent> parsePawnRemove(std::string_view text) {
    auto f = readFields<2>(text);
    if (!f) {
        return std::nullopt;
    }
    return PawnRemoveEvent{(*f)[0], (*f)[1]};
}

}  // namespace ludo::online
