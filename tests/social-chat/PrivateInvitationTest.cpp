/*
 * Checks two pure pieces of the online code: the text form of a private-room invitation and the
 * wait before a chat reconnect. The invitation tests build or spell out a text, parse it, and look
 * either at the fields or at the reason given for the refusal. The delay test walks a growing
 * count of failures with a fixed jitter value. No app, clock or connection is set up here.
 */
#include <gtest/gtest.h>

#include "online/PrivateInvitation.h"
#include "online/TallyhubManager.h"

namespace ludo {
namespace {

TEST(PrivateInvitationText, AWellFormedInvitationGivesNameFeeAndCode) {
    std::string why;
    // Building and parsing are tested as a pair, so changing the field order on one side alone
    // fails here.
    const auto invitation =
        parsePrivateInvitation(invitationText("Player7", 2000, "01234567"), why);
    ASSERT_TRUE(invitation.has_value()) << why;
    EXPECT_EQ(invitation->name, "Player7");
    EXPECT_EQ(invitation->fee, 2000);
    EXPECT_EQ(invitation->feeText, "2000");
    EXPECT_EQ(invitation->code, "01234567");  // leading zero kept
}

TEST(PrivateInvitationText, MalformedInvitationsAreRefusedWithAReason) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"INVITE_TO_PLAY_PRIVATE;Ana;2000", "fewer than four fields"},
        {"INVITE_TO_PLAY_PRIVATE", "fewer than four fields"},
        {"INVITE_TO_PLAY_PRIVATE;Ana;two;12345678", "fee"},
        {"INVITE_TO_PLAY_PRIVATE;Ana;;12345678", "fee"},
        {"INVITE_TO_PLAY_PRIVATE;Ana;-5;12345678", "fee"},
        {"INVITE_TO_PLAY_PRIVATE;Ana;+5;12345678", "fee"},
        {"INVITE_TO_PLAY_PRIVATE;Ana;99999999999;12345678", "fee"},
        {"INVITE_TO_PLAY_PRIVATE;Ana;2000;1234567", "room code"},
        {"INVITE_TO_PLAY_PRIVATE;Ana;2000;123456789", "room code"},
        {"INVITE_TO_PLAY_PRIVATE;Ana;2000;1234567a", "room code"},
        // A name holding ";" shifts the fields: the fee is then part of the name.
        {"INVITE_TO_PLAY_PRIVATE;An;a;2000;12345678", "fee"},
    };
    // The reason is matched as a substring, so the wording around it may change. The fee cases
    // cover text, an empty field, either sign, and 99999999999, which exceeds 32 bits. The codes
    // show that exactly eight digits are wanted.
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(parsePrivateInvitation(c.text, why).has_value()) << c.text;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.text << ": " << why;
    }
}

// Tab, DEL and newline are dropped, while the two UTF-8 bytes C3 A9 survive, so a filter must not
// treat bytes above 0x7F as control characters.
TEST(PrivateInvitationText, ControlCharactersLeaveTheName) {
    std::string why;
    const auto invitation =
        parsePrivateInvitation("INVITE_TO_PLAY_PRIVATE;\tZo\x7f\xC3\xA9\n;500;12345678", why);
    ASSERT_TRUE(invitation.has_value()) << why;
    EXPECT_EQ(invitation->name, "Zo\xC3\xA9");  // letters beyond ASCII stay
    EXPECT_TRUE(isInvitationText("hello INVITE_TO_PLAY_PRIVATE"));
    EXPECT_FALSE(isInvitationText("INVITE_TO_PLAY"));
}

TEST(ChatReconnectDelay, AtOnceFirstThenGrowingAndCapped) {
    // The jitter value stays fixed within one pass, since delays for different jitter values need
    // not grow in step.
    for (double unit : {0.0, 0.5, 1.0}) {
        EXPECT_EQ(TallyhubManager::chatReconnectDelay(0, unit), 0) << unit;
        double previous = 0;
        for (int failures = 1; failures <= 40; ++failures) {
            const double delay = TallyhubManager::chatReconnectDelay(failures, unit);
            EXPECT_GE(delay, previous) << failures << " " << unit;
            EXPECT_GE(delay, 0.5) << failures << " " << unit;
            EXPECT_LE(delay, TallyhubManager::kChatReconnectCapSeconds) << failures;
            previous = delay;
        }
        // Long outages settle at the cap's range, never at a tight loop.
        EXPECT_GE(previous, TallyhubManager::kChatReconnectCapSeconds / 2) << unit;
    }
    // With full jitter a long outage waits exactly the cap, so the jitter can only shorten that
    // wait.
    EXPECT_EQ(TallyhubManager::chatReconnectDelay(40, 1.0),
              TallyhubManager::kChatReconnectCapSeconds);
    // Jitter spreads phones that lost the service at the same moment.
    EXPECT_LT(TallyhubManager::chatReconnectDelay(6, 0.0),
              TallyhubManager::chatReconnectDelay(6, 1.0));
}

}  // namespace
}  // namespace ludo
