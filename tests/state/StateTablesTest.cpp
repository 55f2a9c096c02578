/*
 * Checks the fixed tables and small text and preference helpers of the state code, then the
 * picture holder inside an app with a headless engine. The plain tests build what they need on the
 * stack and share nothing. The picture tests share a fixture that makes a fresh app for each test
 * and keeps it in scope while the test runs.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/App.h"
#include "platform/headless/HeadlessEngine.h"
#include "state/DecimalText.h"
#include "state/LocalPreferences.h"
#include "state/StaticGameVariablesController.h"
#include "state/StaticStrings.h"
#include "state/TickCount.h"

using namespace ludo;

namespace {
// `pattern`: 'h' a hex digit, 'H' an upper-case hex digit, '9' a decimal digit, '+' one or more
// decimal digits, anything else itself.
bool hasForm(std::string_view text, std::string_view pattern) {
    // Index of the next unread character. Each pattern character moves it on, and the text matches
    // only if pattern and text run out together.
    std::size_t i = 0;
    for (char p : pattern) {
        if (p == '+') {
            // The run takes as many digits as it can and gives none back, so a '9' straight after
            // a '+' could not match.
            const std::size_t start = i;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0) {
                ++i;
            }
            if (i == start) {
                return false;
            }
            continue;
        }
        if (i >= text.size()) {
            return false;
        }
        // The cast matters because the character functions are undefined for negative char values.
        const auto c = static_cast<unsigned char>(text[i++]);
        const bool ok = p == 'h'   ? std::isxdigit(c) != 0
                        : p == 'H' ? std::isxdigit(c) != 0 && std::islower(c) == 0
                        : p == '9' ? std::isdigit(c) != 0
                                   : c == static_cast<unsigned char>(p);
        if (!ok) {
            return false;
        }
    }
    // Text left over is a mismatch: "123456" does not have the form "HHHHH".
    return i == text.size();
}
}  // namespace

TEST(StaticStrings, BuildSettingsHaveTheirForms) {
    constexpr std::string_view guid = "hhhhhhhh-hhhh-hhhh-hhhh-hhhhhhhhhhhh";
    EXPECT_TRUE(hasForm(StaticStrings::TallyhubTitleID, "HHHHH"));
    EXPECT_TRUE(hasForm(StaticStrings::RoomlinkAppID, guid));
    EXPECT_TRUE(hasForm(StaticStrings::RoomlinkChatID, guid));
    EXPECT_TRUE(hasForm(StaticStrings::adMobAndroidID, "+/+"));
    // Tests the helper itself: the lower-case e and a must fail against 'H'.
    EXPECT_FALSE(hasForm("5e1a7", "HHHHH"));
    EXPECT_FALSE(StaticStrings::addCoinsHackString.empty());
    // A result of 0 from rfind with start 0 means the text begins with the prefix.
    EXPECT_EQ(StaticStrings::StoreLink().rfind("https://", 0), 0U);
    EXPECT_TRUE(StaticStrings::StoreLink().ends_with("quindlex.ludo.game"));
}

TEST(StaticStrings, PricesAndLabelsLineUp) {
    EXPECT_EQ(StaticStrings::bidValues.size(), StaticStrings::bidValuesStrings.size());
    EXPECT_EQ(StaticStrings::chatNames.size(), StaticStrings::chatPrices.size());
    EXPECT_EQ(StaticStrings::chatMessagesExtended.size(), StaticStrings::chatNames.size());
    // Item n of the emoji shop unlocks picture pack n + 1 of six.
    EXPECT_EQ(StaticStrings::emojisPrices.size() + 1, 6U);
    // A phrase with ";" must survive the chat event's split at the last ";".
    EXPECT_EQ(StaticStrings::chatMessagesExtended[1][3], ";D");
}

TEST(LocalPreferences, OnlyOneSwitchesOff) {
    platform::MemoryPreferences prefs;
    const auto key = LocalPreferences::Sounds;
    EXPECT_TRUE(LocalPreferences::IsSwitchOn(prefs, key));  // absent
    // The stored number means "off", and only when it is exactly 1. Other values read as on, just
    // as a missing key does.
    for (int stored : {0, 2, -1}) {
        prefs.setInt(key, stored);
        EXPECT_TRUE(LocalPreferences::IsSwitchOn(prefs, key)) << stored;
    }
    prefs.setInt(key, 1);
    EXPECT_FALSE(LocalPreferences::IsSwitchOn(prefs, key));

    LocalPreferences::SetSwitch(prefs, LocalPreferences::FriendsRequests, false);
    // The default of -5 proves that a value was written, since a missing key would give -5 back.
    // The literal also pins the key's spelling, which must stay as it is to find stored settings.
    EXPECT_EQ(prefs.getInt("EnableFriendsRequestes", -5), 1);
    LocalPreferences::SetSwitch(prefs, LocalPreferences::FriendsRequests, true);
    EXPECT_EQ(prefs.getInt("EnableFriendsRequestes", -5), 0);
}

TEST(LocalPreferences, RatingCounterStartsAtOne) {
    platform::MemoryPreferences prefs;
    EXPECT_EQ(LocalPreferences::GamesPlayedCounter(prefs), 1);
    prefs.setInt("GamesPlayed", 8);
    EXPECT_EQ(LocalPreferences::GamesPlayedCounter(prefs), 8);
    EXPECT_FALSE(LocalPreferences::AdsRemoved(prefs));
    prefs.setInt("UserRemovedAds", 3);
    EXPECT_TRUE(LocalPreferences::AdsRemoved(prefs));
}

TEST(TickCount, TextRoundTripsAndRejectsNonTicks) {
    EXPECT_EQ(ticksToText(639028656000000000LL), "639028656000000000");
    EXPECT_EQ(ticksFromText("639028656000000000"), 639028656000000000LL);
    EXPECT_EQ(ticksFromText(" 5 "), 5);
    // The twenty nines exceed the 64-bit maximum of 9223372036854775807, so overflow must give no
    // value rather than a clamped one. A negative count fits the type but is still refused.
    for (const char* bad : {"", "-1", "12a", "99999999999999999999", "1.0"}) {
        EXPECT_FALSE(ticksFromText(bad).has_value()) << bad;
    }
}

TEST(DecimalText, ParsesTheDecimalSyntaxOnly) {
    // The smallest int32 must parse although its positive counterpart does not fit; one further
    // down must fail.
    EXPECT_EQ(parseInt32("-2147483648"), INT32_MIN);
    EXPECT_FALSE(parseInt32("-2147483649").has_value());
    EXPECT_FALSE(parseInt32("+").has_value());
    EXPECT_FALSE(parseInt32("+-1").has_value());
    EXPECT_FALSE(parseInt32("1 2").has_value());
    EXPECT_EQ(parseFloat("2.184931"), 2.184931F);
    EXPECT_EQ(parseFloat(" 2 "), 2.0F);
    // The list covers a comma as decimal point, the special values, trailing text, a lone point
    // and 1e99, which is beyond the float maximum of about 3.4e38.
    for (const char* bad : {"", "2,5", "nan", "inf", "-inf", "1e99", "2.5x", "."}) {
        EXPECT_FALSE(parseFloat(bad).has_value()) << bad;
    }
}

TEST(DecimalText, FloatsAreWrittenPlainWithSevenSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    };
    // Seven digits are kept and the rest is rounded: 12345678 becomes 1234568 with a zero to fill
    // the last place. Small values are written without an exponent, and negative zero loses its
    // sign.
    const Case cases[] = {
        {2.5F, "2.5"},
        {2.0F, "2"},
        {2.18493128F, "2.184931"},
        {0.0F, "0"},
        {-0.0F, "0"},
        {-1.25F, "-1.25"},
        {12345678.0F, "12345680"},
        {0.000012345678F, "0.00001234568"},
        {1e-7F, "0.0000001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatFloat(c.value), c.text) << c.value;
    }
}

struct PictureHolderTest : ::testing::Test {
    // Declared before the scope, which holds its address: members are built in order and destroyed
    // in reverse, so the app outlives the scope.
    platform::App app{std::make_unique<platform::HeadlessEngine>(), platform::Services{}};
    platform::App::Scope scope{&app};
};

TEST_F(PictureHolderTest, EmojiArePackByPack) {
    auto& holder =
        app.addPersistent<StaticGameVariablesController>("StaticGameVariablesContainer", 5);
    ASSERT_EQ(holder.emoji.size(), 72U);
    EXPECT_EQ(holder.packsCount, 6);
    EXPECT_EQ(holder.emojiPerPack, 12);
    // Packs lie one after another with 12 pictures each, so picture 7 of pack 2, both counted from
    // 0, is at 2 * 12 + 7 = 31.
    EXPECT_EQ(holder.emoji[2 * 12 + 7], platform::Picture{"emoji:31"});
    EXPECT_EQ(holder.avatars.size(), 5U);
    EXPECT_EQ(holder.avatarAt(4), platform::Picture{"avatar:4"});
    // One past the end and -1 give an empty result instead of a read outside the list.
    EXPECT_FALSE(holder.avatarAt(5).has_value());
    EXPECT_FALSE(holder.emojiAt(-1).has_value());
    EXPECT_FALSE(holder.emojiAt(72).has_value());
    EXPECT_EQ(app.findPersistentAs<StaticGameVariablesController>("StaticGameVariablesContainer"),
              &holder);
}

TEST_F(PictureHolderTest, SurvivesScenesUntilDestroyed) {
    app.registerScene("MenuScene", [](platform::App&) {});
    auto& holder = app.addPersistent<StaticGameVariablesController>("StaticGameVariablesContainer");
    platform::UiObject& object = holder.object();
    ASSERT_TRUE(app.loadSceneNow("MenuScene"));
    EXPECT_EQ(app.findPersistent("StaticGameVariablesContainer"), &holder);
    EXPECT_FALSE(object.destroyed());

    holder.destroy();
    EXPECT_EQ(app.findPersistent("StaticGameVariablesContainer"), nullptr);
    EXPECT_TRUE(object.destroyed());
    // Lets the clock run once more after the destruction, so that work still queued for the holder
    // would run within the test.
    static_cast<platform::HeadlessEngine&>(app.engine()).clock().advance(0.1);
}
