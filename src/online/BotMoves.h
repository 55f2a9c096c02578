#pragma once
// The bot schedule every phone of a random room plays the bots from: die values and thinking
// delays, carried as the room property "bt" in the form
//   v,v,...,v;d,d,...,d
// with 100 die values 1 to 6 and 100 delays in seconds ("." decimals, at most 7 significant
// digits). The text is the same on every phone, so every phone plays the same bot game.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ludo {

namespace platform {
class Random;
}

inline constexpr int kBotMovesCount = 100;

struct BotSchedule {
    std::vector<int> diceValues;
    std::vector<float> delays;
};

// Delays are drawn between max(playerTime / 10, 1.5) and playerTime * 0.125, both included (in
// whichever order those two come); a turn time of 20 s gives 2.0 to 2.5 s.
std::string generateBotMoves(float playerTime, platform::Random& random);
// With GameManager's turn time and the current App's random numbers.
std::string generateBotMoves();

// Nothing, and the reason in `error`, unless both lists are non-empty, every die value is an
// integer from 1 to 6 and every delay a finite number of seconds, not negative. Parts after a
// second ";" are ignored.
std::optional<BotSchedule> parseBotMoves(std::string_view text, std::string* error = nullptr);

// Replaces GameManager's bot lists with the parsed ones. Text that is refused is logged and
// leaves both lists empty: the refusal is the same on every phone of the room (all read one
// text), so they stay in step, and no phone keeps a previous room's schedule.
bool extractBotMoves(std::string_view text);

}  // namespace ludo
