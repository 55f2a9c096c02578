/*
 * Derives dice and bot delays from one seed, so that a finished game can be checked against a
 * commitment, the seed's SHA-256 hash. Each draw hashes the seed with a label and an index, which
 * makes it repeatable and independent of the order of calls. faultOf() decodes the seed, compares
 * its hash with the commitment and draws everything again; proofJson() writes the same proof out
 * as text. Labels, byte order and number format are all part of the result: changing one makes
 * existing proofs fail.
 */
#include "rules/FairDice.h"

#include <algorithm>
#include <cmath>

namespace ludo::rules {

namespace {

// One word for each round of compress(). SHA-256 fixes the values and their order, so one altered
// word would change the digests and with them the commitments and rolls.
constexpr std::array<std::uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Needs n from 1 to 31, as with 0 the left shift would be by the full 32 bits, which is undefined.
constexpr std::uint32_t rotateRight(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// Mixes one 64-byte block into the state. The block gives the first 16 schedule words, read
// big-endian, and the other 48 are computed from earlier words. Sums are meant to wrap at 32 bits,
// hence the unsigned types.
void compress(std::array<std::uint32_t, 8>& state, const std::uint8_t* block) {
    std::array<std::uint32_t, 64> w{};
    for (std::size_t i = 0; i < 16; ++i) {
        w[i] = static_cast<std::uint32_t>(block[4 * i]) << 24 |
               static_cast<std::uint32_t>(block[4 * i + 1]) << 16 |
               static_cast<std::uint32_t>(block[4 * i + 2]) << 8 |
               static_cast<std::uint32_t>(block[4 * i + 3]);
    }
    for (std::size_t i = 16; i < 64; ++i) {
        const std::uint32_t s0 =
            rotateRight(w[i - 15], 7) ^ rotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 =
            rotateRight(w[i - 2], 17) ^ rotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // These are copies: `state` keeps its values from before the block, which are added back after
    // the rounds.
    auto [a, b, c, d, e, f, g, h] = state;
    for (std::size_t i = 0; i < 64; ++i) {
        const std::uint32_t s1 = rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25);
        const std::uint32_t choice = (e & f) ^ (~e & g);
        const std::uint32_t t1 = h + s1 + choice + kRoundConstants[i] + w[i];
        const std::uint32_t s0 = rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = s0 + majority;
        // The shift runs from h down to a, so each variable is read before it is overwritten.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const std::array<std::uint32_t, 8> add = {a, b, c, d, e, f, g, h};
    for (std::size_t i = 0; i < 8; ++i) {
        state[i] += add[i];
    }
}

// Writes the bytes by shifting, so the hashed message does not depend on the machine's byte order:
// 1 becomes 00 00 00 01.
void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xff);
    }
}

// The label keeps the series apart: "roll" 0 and "bot-die" 0 hash different messages and so draw
// separately from the same seed.
std::string labelled(std::string_view seed, std::string_view label, std::uint32_t index) {
    std::string message(seed);
    message += label;
    appendBigEndian(message, index);
    return message;
}

// By hand: a printf under the phone's locale could write a decimal comma.
std::string formatDelay(long cents) {
    // The fraction has two digits: 205 gives "2.05" and 150 gives "1.50". Expects a value that is
    // not negative.
    const long fraction = cents % 100;
    return std::to_string(cents / 100) + (fraction < 10 ? ".0" : ".") + std::to_string(fraction);
}

long drawnDelayCents(std::string_view seed, std::uint32_t index, float turnSeconds) {
    const float first = std::max(turnSeconds / 10.0F, 1.5F);
    const float second = turnSeconds * 0.125F;
    // The bounds change places at 12 seconds, so they are sorted here. A 10 second turn gives 1.5
    // and 1.25, a 20 second turn 2.0 and 2.5.
    const float low = std::min(first, second);
    const float high = std::max(first, second);
    const Sha256Digest digest = sha256(labelled(seed, "bot-delay", index));
    const std::uint32_t u =
        static_cast<std::uint32_t>(digest[0]) << 24 | static_cast<std::uint32_t>(digest[1]) << 16 |
        static_cast<std::uint32_t>(digest[2]) << 8 | static_cast<std::uint32_t>(digest[3]);
    // Dividing by 2^32 gives a fraction from 0 up to but not including 1. For a 10 second turn,
    // 0.5 means 1.375 s, which rounds to 138 hundredths.
    const double fraction = static_cast<double>(u) / 4294967296.0;
    return std::lround((low + (high - low) * fraction) * 100);
}

}  // namespace

Sha256Digest sha256(std::string_view bytes) {
    std::array<std::uint32_t, 8> state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::string padded(bytes);
    // Taken from the original input, because the padding must not count towards the length.
    const std::uint64_t bitLength = static_cast<std::uint64_t>(bytes.size()) * 8;
    padded += static_cast<char>(0x80);
    // Stops 8 bytes short of a full block to leave room for the length. Three input bytes fit one
    // block; 56 already need a second, as the 0x80 marker takes the 57th place.
    while (padded.size() % 64 != 56) {
        padded += '\0';
    }
    for (int shift = 56; shift >= 0; shift -= 8) {
        padded += static_cast<char>((bitLength >> shift) & 0xff);
    }
    for (std::size_t offset = 0; offset < padded.size(); offset += 64) {
        compress(state, reinterpret_cast<const std::uint8_t*>(padded.data() + offset));
    }
    Sha256Digest digest{};
    for (std::size_t i = 0; i < 8; ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
            digest[4 * i + j] = static_cast<std::uint8_t>(state[i] >> (24 - 8 * j));
        }
    }
    return digest;
}

// Writes lower-case digits, which faultOf() relies on when it compares commitments.
std::string toHex(std::string_view bytes) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // A plain char may be negative, and would then give an index outside the digit table.
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xf];
    }
    return hex;
}

// Takes digits of either case. An odd length or a foreign character gives nullopt, while empty
// input gives an empty string, so callers must check the length themselves.
std::optional<std::string> fromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// Hashes the seed's raw bytes, not their hex form; the 32-byte digest becomes 64 characters.
std::string commitmentOf(std::string_view seed) {
    const Sha256Digest digest = sha256(seed);
    return toHex(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

int drawnDie(std::string_view seed, std::string_view label, std::uint32_t index) {
    // Bytes from 252 up would favour the low faces: they are skipped.
    constexpr unsigned kUnbiasedBelow = 252;
    const std::string prefix = labelled(seed, label, index);
    // If all 32 bytes of a digest are skipped, the next block number gives a fresh digest, so the
    // draw goes on until a byte fits.
    for (std::uint32_t block = 0;; ++block) {
        std::string message = prefix;
        appendBigEndian(message, block);
        for (std::uint8_t byte : sha256(message)) {
            if (byte < kUnbiasedBelow) {
                // The 252 accepted values are 42 full sets of six, so each face is equally likely.
                // Byte 200 leaves 2 and shows a 3.
                return 1 + byte % 6;
            }
        }
    }
}

int drawnRoll(std::string_view seed, std::uint32_t index) {
    return drawnDie(seed, "roll", index);
}

// Gives the dice, a semicolon, then the delays in seconds, as in "3,6,...;1.38,1.27,...", with the
// same number of entries on both sides. faultOf() compares this text character by character.
std::string drawnBotSchedule(std::string_view seed, float turnSeconds) {
    std::string text;
    for (int i = 0; i < kScheduledBotDice; ++i) {
        if (i > 0) {
            text += ',';
        }
        text += std::to_string(drawnDie(seed, "bot-die", static_cast<std::uint32_t>(i)));
    }
    text += ';';
    for (int i = 0; i < kScheduledBotDice; ++i) {
        if (i > 0) {
            text += ',';
        }
        text += formatDelay(drawnDelayCents(seed, static_cast<std::uint32_t>(i), turnSeconds));
    }
    return text;
}

// Returns the first fault found, or an empty string when the proof holds. The seed comes first
// because the later checks compute from its decoded bytes.
std::string faultOf(const DiceProof& proof) {
    const std::optional<std::string> seed = fromHex(proof.seedHex);
    if (!seed || seed->size() != kDiceSeedBytes) {
        return "the seed is not " + std::to_string(kDiceSeedBytes * 2) + " hex digits";
    }
    std::string commitment = proof.commitmentHex;
    // Only A to F are lowered, to match the output of toHex(); other characters stay and make the
    // comparison fail.
    std::transform(commitment.begin(), commitment.end(), commitment.begin(),
                   [](char c) { return c >= 'A' && c <= 'F' ? static_cast<char>(c + 32) : c; });
    if (commitmentOf(*seed) != commitment) {
        return "the seed does not hash to the commitment";
    }
    for (std::size_t n = 0; n < proof.rolls.size(); ++n) {
        // A roll's place in the list is its draw index, so the list must hold the rolls from the
        // first on, in order and without gaps. The message counts from 1.
        const int expected = drawnRoll(*seed, static_cast<std::uint32_t>(n));
        if (proof.rolls[n].value != expected) {
            return "roll " + std::to_string(n + 1) + " shows " +
                   std::to_string(proof.rolls[n].value) + " but the seed gives " +
                   std::to_string(expected);
        }
    }
    // An empty schedule means there is none to check. Otherwise the turn length must be the one
    // the schedule was drawn with, since the delays depend on it.
    if (!proof.botSchedule.empty() &&
        proof.botSchedule != drawnBotSchedule(*seed, proof.turnSeconds)) {
        return "the bots' schedule is not the one the seed gives";
    }
    return {};
}

namespace {

std::string quoted(std::string_view text) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string out = "\"";
    for (char c : text) {
        // Unsigned, so that bytes of 0x80 and above are copied unchanged; as negative chars they
        // would pass for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

std::string proofJson(const DiceProof& proof) {
    std::string out = "{\"commitment\":" + quoted(proof.commitmentHex) +
                      ",\"seed\":" + quoted(proof.seedHex) + ",\"rolls\":[";
    for (std::size_t n = 0; n < proof.rolls.size(); ++n) {
        out += (n == 0 ? "" : ",") + std::string("{\"seat\":") +
               std::to_string(proof.rolls[n].seat) +
               ",\"value\":" + std::to_string(proof.rolls[n].value) + "}";
    }
    out += "]";
    // The schedule and the turn length are written together or not at all, as the delays can't be
    // drawn again without it.
    if (!proof.botSchedule.empty()) {
        // Whole seconds or hundredths: written by hand, as a locale could write a comma.
        const long cents = std::lround(static_cast<double>(proof.turnSeconds) * 100);
        // The turn length goes in as a bare number with two decimals: 7.5 seconds become 750
        // hundredths and then 7.50.
        out += ",\"bt\":" + quoted(proof.botSchedule) + ",\"turnSeconds\":" + formatDelay(cents);
    }
    return out + "}";
}

}  // namespace ludo::rules
