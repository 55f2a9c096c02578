/*
 * Translates the game enums to their names and, for type and mode, back again. The parsers compare
 * against toString, so each spelling is written once.
 */
#include "state/Enums.h"

namespace ludo {

std::string_view toString(MyGameType type) {
    switch (type) {
        case MyGameType::TwoPlayer:
            return "TwoPlayer";
        case MyGameType::FourPlayer:
            return "FourPlayer";
        case MyGameType::Private:
            return "Private";
    }
    // Reached when a number cast to the enum matches no enumerator, such as 7.
    return "Unknown";
}

std::string_view toString(MyGameMode mode) {
    switch (mode) {
        case MyGameMode::Classic:
            return "Classic";
        case MyGameMode::Master:
            return "Master";
        case MyGameMode::Quick:
            return "Quick";
    }
    return "Unknown";
}

std::string_view toString(EnumGame event) {
    switch (event) {
        case EnumGame::DiceRoll:
            return "DiceRoll";
        case EnumGame::PawnMove:
            return "PawnMove";
        case EnumGame::PawnRemove:
            return "PawnRemove";
    }
    return "Unknown";
}

std::optional<MyGameType> parseGameType(std::string_view name) {
    // A new enumerator needs an entry here as well as in toString, or its name will not parse.
    // Matching is exact and case-sensitive, and "Unknown" gives no value.
    for (auto t : {MyGameType::TwoPlayer, MyGameType::FourPlayer, MyGameType::Private}) {
        if (toString(t) == name) {
            return t;
        }
    }
    return std::nullopt;
}

std::optional<MyGameMode> parseGameMode(std::string_view name) {
    for (auto m : {MyGameMode::Classic, MyGameMode::Master, MyGameMode::Quick}) {
        if (toString(m) == name) {
            return m;
        }
    }
    return std::nullopt;
}

}  // namespace ludo
