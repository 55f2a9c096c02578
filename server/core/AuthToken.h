#pragma once
// Tokens that let a player into the realtime and chat services. The backend mints them for one
// player and one application id; the services check them with the same server secret.

#include <cstdint>
#include <string>
#include <string_view>

namespace ludo::server {

struct TokenClaims {
    std::string playerId;
    std::string appId;
    std::int64_t expiresAt = 0;  // unix seconds
};

std::string mintAuthToken(std::string_view secret, const TokenClaims& claims);

enum class TokenCheck { Ok, Malformed, BadSignature, Expired, WrongApp, WrongPlayer };

TokenCheck verifyAuthToken(std::string_view secret, std::string_view token,
                           std::string_view expectedPlayerId, std::string_view expectedAppId,
                           std::int64_t nowUnix);

// A short reason for error replies and logs.
const char* describe(TokenCheck check);

}  // namespace ludo::server
