#pragma once
// Receipts of the sandbox store: "v1:<order>:<product>:<issued>:<mac>", where mac is the
// HMAC-SHA256 (hex) of everything before it under the store's receipt key.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ludo::server {

struct ReceiptClaims {
    std::string orderId;    // 32 lower-case hex digits
    std::string productId;  // [a-z0-9_], 1 to 64 characters
    std::int64_t issuedAt = 0;
};

std::string signReceipt(const ReceiptClaims& claims, std::string_view key);
// nullopt for anything malformed or not signed with this key.
std::optional<ReceiptClaims> verifyReceipt(std::string_view receipt, std::string_view key);

// A receipt key of its own, derived from the server secret, so receipts and auth tokens never
// share a key.
std::string deriveReceiptKey(std::string_view serverSecret);

bool isProductId(std::string_view text);

}  // namespace ludo::server
