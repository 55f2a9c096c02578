/*
 * Builds and checks the store's signed receipts. Signing and verifying both go through one helper
 * that joins the claims into the signed text, so a format change there reaches both sides.
 * Verification checks the size and the shape of each field before it computes a MAC, and returns
 * claims only once the MAC agrees.
 */
#include "Receipt.h"

#include <sodium.h>

#include <algorithm>
#include <charconv>
#include <vector>

#include "server/core/ServiceSupport.h"

namespace ludo::server {

namespace {

constexpr std::string_view kVersion = "v1";
// The longest well-formed receipt is 2 + 32 + 64 + 19 + 64 characters plus four colons, 185 in
// all, so this cap turns away only oversized input.
constexpr std::size_t kMaxReceiptBytes = 256;

std::string hmacHex(std::string_view message, std::string_view key) {
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()),
                                key.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                  message.size());
    crypto_auth_hmacsha256_final(&state, mac);
    // sodium_bin2hex also writes a terminating NUL, so a 32-byte MAC needs 65 characters, and the
    // last is dropped below.
    std::string out(sizeof mac * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), mac, sizeof mac);
    out.pop_back();
    return out;
}

bool isLowerHex(std::string_view text, std::size_t size) {
    return text.size() == size && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        // Empty pieces are kept: "a::b" gives three parts, so a stray colon changes the count the
        // caller checks.
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

std::string body(const ReceiptClaims& claims) {
    return std::string(kVersion) + ":" + claims.orderId + ":" + claims.productId + ":" +
           std::to_string(claims.issuedAt);
}

}  // namespace

bool isProductId(std::string_view text) {
    return !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string signReceipt(const ReceiptClaims& claims, std::string_view key) {
    const std::string signedPart = body(claims);
    return signedPart + ":" + hmacHex(signedPart, key);
}

std::optional<ReceiptClaims> verifyReceipt(std::string_view receipt, std::string_view key) {
    if (receipt.size() > kMaxReceiptBytes) {
        return std::nullopt;
    }
    const auto parts = split(receipt, ':');
    if (parts.size() != 5 || parts[0] != kVersion || !isLowerHex(parts[1], 32) ||
        !isProductId(parts[2]) || parts[3].empty() || parts[3].size() > 19 ||
        !isLowerHex(parts[4], crypto_auth_hmacsha256_BYTES * 2)) {
        return std::nullopt;
    }
    ReceiptClaims claims{std::string(parts[1]), std::string(parts[2]), 0};
    const auto* end = parts[3].data() + parts[3].size();
    auto [ptr, error] = std::from_chars(parts[3].data(), end, claims.issuedAt);
    // Nineteen digits can overflow int64, which from_chars reports as an error; ptr != end catches
    // a tail as in "12x", and a minus sign parses, hence the check below zero.
    if (error != std::errc{} || ptr != end || claims.issuedAt < 0) {
        return std::nullopt;
    }
    if (!constantTimeEquals(hmacHex(body(claims), key), parts[4])) {
        return std::nullopt;
    }
    return claims;
}

std::string deriveReceiptKey(std::string_view serverSecret) {
    // The secret is the key and the label the message: changing the label changes the key, and
    // receipts signed earlier stop verifying.
    return hmacHex("ludo-zarnico store receipts v1", serverSecret);
}

}  // namespace ludo::server
