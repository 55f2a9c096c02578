/*
 * Makes and checks text receipts of five parts joined by dots: version, session, player, expiry
 * and an HMAC-SHA256 of everything before the last dot. The constructor derives the key, and
 * signing and checking use the same keyed hash, so a receipt passes only with a signer built from
 * the same secret. A signer holds just that key and does not change after construction.
 */
#include "VideoRewardToken.h"

#include <sodium.h>

#include <charconv>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "server/core/ServiceSupport.h"

namespace ludo::server {

namespace {

constexpr std::string_view kVersion = "vr1";
constexpr std::string_view kKeyPurpose = "ludo-zarnico video reward receipts";

// Empty pieces are kept, so "a..b" gives three parts and verify can rely on the count. The views
// point into the given text and are valid only as long as it is.
std::vector<std::string_view> splitDots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) {
            return parts;
        }
        start = dot + 1;
    }
}

bool isHex(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

VideoRewardSigner::VideoRewardSigner(std::string_view serverSecret) {
    // A library that is already running returns 1, so only a negative result is a failure.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium could not start");
    }
    // A key of its own, so a receipt can never pass as another kind of token.
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(serverSecret.data()),
                                serverSecret.size());
    // Changing the purpose text changes the key, and receipts already given out would stop
    // verifying.
    crypto_auth_hmacsha256_update(
        &state, reinterpret_cast<const unsigned char*>(kKeyPurpose.data()), kKeyPurpose.size());
    crypto_auth_hmacsha256_final(&state, key_);
}

std::string VideoRewardSigner::mac(std::string_view payload) const {
    unsigned char out[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256(out, reinterpret_cast<const unsigned char*>(payload.data()),
                           payload.size(), key_);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : out) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

std::string VideoRewardSigner::sign(const VideoRewardClaims& claims) const {
    // The ids go in unescaped: a dot inside one would add a part, and verify would refuse the
    // receipt.
    const std::string payload = std::string(kVersion) + "." + claims.sessionId + "." +
                                claims.playerId + "." + std::to_string(claims.expiresAt);
    return payload + "." + mac(payload);
}

std::optional<VideoRewardClaims> VideoRewardSigner::verify(std::string_view token) const {
    if (token.size() > 512) {
        return std::nullopt;
    }
    const auto parts = splitDots(token);
    if (parts.size() != 5 || parts[0] != kVersion || !isHex(parts[1]) || parts[2].empty()) {
        return std::nullopt;
    }
    // Cuts off the last part and its dot, leaving the exact bytes that sign hashed.
    const std::string_view payload = token.substr(0, token.size() - parts[4].size() - 1);
    if (!constantTimeEquals(mac(payload), parts[4])) {
        return std::nullopt;
    }
    VideoRewardClaims claims{std::string(parts[1]), std::string(parts[2]), 0};
    const auto* end = parts[3].data() + parts[3].size();
    auto [ptr, error] = std::from_chars(parts[3].data(), end, claims.expiresAt);
    // The whole part must be a number: "12x" stops before the end, and a value too large for 64
    // bits sets the error.
    if (error != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return claims;
}

}  // namespace ludo::server
