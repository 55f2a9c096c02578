#pragma once
// Dice a server draws and can prove fair: every value of a match comes from one secret seed by
// a fixed recipe, the seed's SHA-256 (the commitment) is told before the first roll and the seed
// itself after the last, so anyone can recompute every roll and the bots' schedule.
//
// Recipe (bytes, "||" joins):
//   commitment        = SHA-256(seed)
//   roll n (0, 1 ...) = die(seed, "roll", n)
//   bot die i         = die(seed, "bot-die", i)           i = 0 .. 99
//   bot delay i       = low + (high - low) * u / 2^32, u the first 4 bytes (big-endian) of
//                       SHA-256(seed || "bot-delay" || be32(i)), rounded to 0.01 s; low and
//                       high as the phones draw a bot's thinking delay from the turn time
//   die(seed, label, n): the bytes of SHA-256(seed || label || be32(n) || be32(k)) for
//                       k = 0, 1 ...; the first byte b below 252 gives 1 + b % 6.
// Standard library only, so the server, the game and the simulator share it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ludo::rules {

using Sha256Digest = std::array<std::uint8_t, 32>;
Sha256Digest sha256(std::string_view bytes);

std::string toHex(std::string_view bytes);
// Lowercase or uppercase hex digits, an even count; nothing for anything else.
std::optional<std::string> fromHex(std::string_view hex);

inline constexpr std::size_t kDiceSeedBytes = 32;
inline constexpr int kScheduledBotDice = 100;

// Both as lowercase hex.
std::string commitmentOf(std::string_view seed);
int drawnDie(std::string_view seed, std::string_view label, std::uint32_t index);
// The n-th human roll of the match.
int drawnRoll(std::string_view seed, std::uint32_t index);
// The bots' schedule as a room carries it ("bt": 100 die values, ";", 100 delays).
std::string drawnBotSchedule(std::string_view seed, float turnSeconds);

struct ProvedRoll {
    int seat = 0;
    int value = 0;
    friend bool operator==(const ProvedRoll&, const ProvedRoll&) = default;
};

// What a match's phones receive: the commitment first, the seed and the rolls at the end.
struct DiceProof {
    std::string commitmentHex;
    std::string seedHex;
    std::vector<ProvedRoll> rolls;
    std::string botSchedule;  // empty when the match had no bots
    float turnSeconds = 20;
};

// Empty when the proof holds: the seed hashes to the commitment and gives every roll and the
// bots' schedule. Otherwise the first fault, in words.
std::string faultOf(const DiceProof& proof);

// The proof as the JSON a phone saves and `ludo-sim verify` reads:
// {"commitment","seed","rolls":[{"seat","value"}...],"bt","turnSeconds"}.
std::string proofJson(const DiceProof& proof);

}  // namespace ludo::rules
