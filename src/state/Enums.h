#pragma once
// Game type, game mode and board events. Their names and numbers travel between phones.

#include <cstdint>
#include <optional>
#include <string_view>

namespace ludo {

enum class MyGameType : std::int32_t { TwoPlayer = 0, FourPlayer = 1, Private = 2 };
enum class MyGameMode : std::int32_t { Classic = 0, Master = 1, Quick = 2 };
enum class EnumGame : std::int32_t { DiceRoll = 50, PawnMove = 51, PawnRemove = 52 };

std::string_view toString(MyGameType type);
std::string_view toString(MyGameMode mode);
std::string_view toString(EnumGame event);
std::optional<MyGameType> parseGameType(std::string_view name);
std::optional<MyGameMode> parseGameMode(std::string_view name);

}  // namespace ludo
