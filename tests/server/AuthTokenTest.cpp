/*
 * Pins down what verifyAuthToken answers for tokens made by mintAuthToken. Tokens are minted with
 * a fixed secret, some are then edited as text, and the check gets the player, application and
 * time the caller claims. Time is a plain number passed in, so no real clock is involved. A second
 * test ties the signature to where one field ends and the next begins.
 */
#include <gtest/gtest.h>

#include "core/AuthToken.h"

namespace ludo::server {
namespace {

constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";

TEST(AuthToken, ChecksSignerPlayerApplicationAndExpiry) {
    const std::string token = mintAuthToken(kSecret, {"AB62651D56CF31F8", "app-1", 2000});
    std::string tampered = token;
    // Both letters are valid base64 and the one chosen always differs from what stands there, so
    // the token keeps its shape and must fail as BadSignature, not Malformed.
    tampered[3] = tampered[3] == 'Q' ? 'R' : 'Q';  // inside the player id
    const std::string otherPlayer = mintAuthToken(kSecret, {"FFFFFFFFFFFFFFFF", "app-1", 2000});
    struct Case {
        const char* name;
        std::string secret;
        std::string token;
        std::string player;
        std::string app;
        std::int64_t now;
        TokenCheck expected;
    };
    // The token expires at 2000: 1999 still passes, 2000 is already too late. The other cases use
    // 10, so expiry cannot be what fails them. "later expiry written in" cuts at the second-last
    // dot, which drops ".2000", and puts ".99999" in front of the old signature.
    const std::vector<Case> cases = {
        {"valid", kSecret, token, "AB62651D56CF31F8", "app-1", 1999, TokenCheck::Ok},
        {"expired at the second", kSecret, token, "AB62651D56CF31F8", "app-1", 2000,
         TokenCheck::Expired},
        {"another player's token", kSecret, otherPlayer, "AB62651D56CF31F8", "app-1", 10,
         TokenCheck::WrongPlayer},
        {"another application", kSecret, token, "AB62651D56CF31F8", "app-2", 10,
         TokenCheck::WrongApp},
        {"another server's secret", "fedcba9876543210fedcba9876543210", token, "AB62651D56CF31F8",
         "app-1", 10, TokenCheck::BadSignature},
        {"edited field", kSecret, tampered, "AB62651D56CF31F8", "app-1", 10,
         TokenCheck::BadSignature},
        {"later expiry written in", kSecret,
         token.substr(0, token.rfind('.', token.rfind('.') - 1)) + ".99999" +
             token.substr(token.rfind('.')),
         "AB62651D56CF31F8", "app-1", 10, TokenCheck::BadSignature},
        {"empty", kSecret, "", "AB62651D56CF31F8", "app-1", 10, TokenCheck::Malformed},
        {"truncated", kSecret, token.substr(0, token.size() / 2), "AB62651D56CF31F8", "app-1", 10,
         TokenCheck::Malformed},
        {"not base64", kSecret, "v1.%%%.%%%.5.%%%", "AB62651D56CF31F8", "app-1", 10,
         TokenCheck::Malformed},
        {"huge", kSecret, std::string(5000, 'a'), "AB62651D56CF31F8", "app-1", 10,
         TokenCheck::Malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(verifyAuthToken(c.secret, c.token, c.player, c.app, c.now), c.expected);
    }
}

TEST(AuthToken, FieldsCannotBeShiftedBetweenPlayerAndApplication) {
    // Same concatenation, different split: the signatures must differ.
    const std::string a = mintAuthToken(kSecret, {"AB", "Capp", 50});
    const std::string b = mintAuthToken(kSecret, {"ABC", "app", 50});
    // Whole tokens would differ through their fields anyway, so only the part after the last dot,
    // the signature, is compared.
    EXPECT_NE(a.substr(a.rfind('.')), b.substr(b.rfind('.')));
    EXPECT_EQ(verifyAuthToken(kSecret, a, "AB", "Capp", 1), TokenCheck::Ok);
    EXPECT_STRNE(describe(TokenCheck::Expired), describe(TokenCheck::WrongApp));
}

}  // namespace
}  // namespace ludo::server
