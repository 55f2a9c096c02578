/*
 * Mints and checks signed text tokens that tie a player id and an application id to an expiry
 * time. Both directions build the same message in computeMac and authenticate it with HMAC-SHA256
 * under the caller's secret, so a change to that layout invalidates tokens already handed out.
 * Checking moves from shape to signature to claims, and a claim is compared only once the MAC has
 * matched.
 */
#include "AuthToken.h"

#include <sodium.h>

#include <array>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <vector>

namespace ludo::server {
namespace {

// Token text: v1.<base64url player id>.<base64url app id>.<expiry>.<base64url mac>
constexpr std::string_view kVersion = "v1";
constexpr std::size_t kMaxTokenLength = 1024;

// sodium_init returns 0 the first time and 1 when the library is already set up, so calling this
// before each mint or check is harmless; only a negative result is a failure.
void ensureSodium() {
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium failed to initialise");
    }
}

std::string toBase64Url(const unsigned char* data, std::size_t size) {
    const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    // The encoded length counts the terminating NUL: 32 bytes need 43 characters plus one. The
    // resize below cuts it off again.
    std::string out(sodium_base64_encoded_len(size, variant), '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, variant);
    out.resize(out.find('\0'));
    return out;
}

std::optional<std::string> fromBase64Url(std::string_view text) {
    std::string out(text.size(), '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, libsodium reports success even when it stops early at a foreign
    // character, so the stop position is compared with the end of the text as well. Empty text
    // decodes to an empty string.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    out.resize(length);
    return out;
}

// Length-prefixed fields keep the signed message unambiguous whatever the ids contain.
std::array<unsigned char, crypto_auth_hmacsha256_BYTES> computeMac(std::string_view secret,
                                                                   const TokenClaims& claims) {
    // Player "ab", app "c" and expiry 100 give "v1|2:ab|1:c|3:100".
    std::string message(kVersion);
    for (const std::string& field :
         {claims.playerId, claims.appId, std::to_string(claims.expiresAt)}) {
        message += '|';
        message += std::to_string(field.size());
        message += ':';
        message += field;
    }
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(secret.data()),
                                secret.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                  message.size());
    std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac{};
    crypto_auth_hmacsha256_final(&state, mac.data());
    return mac;
}

// The parts are views into text, which must outlive them. Empty parts are kept, so "a..b" gives
// three and the count of five in verifyAuthToken is exact.
std::vector<std::string_view> splitDots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        if (dot == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
}

}  // namespace

std::string mintAuthToken(std::string_view secret, const TokenClaims& claims) {
    ensureSodium();
    const auto mac = computeMac(secret, claims);
    std::string token(kVersion);
    token += '.';
    token += toBase64Url(reinterpret_cast<const unsigned char*>(claims.playerId.data()),
                         claims.playerId.size());
    token += '.';
    token += toBase64Url(reinterpret_cast<const unsigned char*>(claims.appId.data()),
                         claims.appId.size());
    token += '.';
    token += std::to_string(claims.expiresAt);
    token += '.';
    token += toBase64Url(mac.data(), mac.size());
    return token;
}

TokenCheck verifyAuthToken(std::string_view secret, std::string_view token,
                           std::string_view expectedPlayerId, std::string_view expectedAppId,
                           std::int64_t nowUnix) {
    ensureSodium();
    if (token.empty() || token.size() > kMaxTokenLength) {
        return TokenCheck::Malformed;
    }
    const auto parts = splitDots(token);
    if (parts.size() != 5 || parts[0] != kVersion) {
        return TokenCheck::Malformed;
    }
    auto playerId = fromBase64Url(parts[1]);
    auto appId = fromBase64Url(parts[2]);
    auto mac = fromBase64Url(parts[4]);
    TokenClaims claims;
    const auto* expiryEnd = parts[3].data() + parts[3].size();
    const auto parsed = std::from_chars(parts[3].data(), expiryEnd, claims.expiresAt);
    // The MAC length must be settled here because crypto_verify_32 below reads exactly 32 bytes
    // from each side. Comparing parsed.ptr with the end refuses an expiry with trailing
    // characters, such as "100x".
    if (!playerId || !appId || !mac || mac->size() != crypto_auth_hmacsha256_BYTES ||
        parts[3].empty() || parsed.ec != std::errc{} || parsed.ptr != expiryEnd) {
        return TokenCheck::Malformed;
    }
    claims.playerId = std::move(*playerId);
    claims.appId = std::move(*appId);
    const auto expected = computeMac(secret, claims);
    // Compares in constant time, so the timing does not tell how many leading bytes of a forged
    // MAC were right.
    if (crypto_verify_32(expected.data(), reinterpret_cast<const unsigned char*>(mac->data())) !=
        0) {
        return TokenCheck::BadSignature;
    }
    if (claims.appId != expectedAppId) {
        return TokenCheck::WrongApp;
    }
    if (claims.playerId != expectedPlayerId) {
        return TokenCheck::WrongPlayer;
    }
    // The expiry second itself is already too late: a token expiring at 1000 passes at 999 and
    // fails at 1000.
    if (claims.expiresAt <= nowUnix) {
        return TokenCheck::Expired;
    }
    return TokenCheck::Ok;
}

const char* describe(TokenCheck check) {
    switch (check) {
        case TokenCheck::Ok:
            return "token accepted";
        case TokenCheck::Malformed:
            return "token is malformed";
        case TokenCheck::BadSignature:
            return "token signature does not match";
        case TokenCheck::Expired:
            return "token has expired";
        case TokenCheck::WrongApp:
            return "token was issued for another application";
        case TokenCheck::WrongPlayer:
            return "token was issued for another player";
    }
    return "token check failed";
}

}  // namespace ludo::server
