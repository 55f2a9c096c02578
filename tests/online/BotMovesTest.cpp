/*
 * Checks the text that hands one bot schedule to the phones of a room: dice values, a semicolon,
 * then delays, with commas inside both lists. Generation draws the values and writes the text,
 * parseBotMoves turns text into an optional schedule, and extractBotMoves stores it in the
 * GameManager of the current phone. Calls that depend on the current phone are therefore made
 * inside app.run, while the parser and the generator with explicit arguments work without one.
 * Refused text must empty both lists, so that no schedule of an earlier room survives.
 */
#include "online/BotMoves.h"

#include <gtest/gtest.h>

#include <locale>
#include <set>
#include <sstream>

#include "online/RoomEvents.h"
#include "platform/App.h"
#include "platform/headless/HeadlessEngine.h"
#include "state/GameManager.h"

using namespace ludo;

namespace {

platform::HeadlessEngine::Options seeded(std::uint64_t seed) {
    platform::HeadlessEngine::Options options;
    options.seed = seed;
    return options;
}

// A complete App on its own headless engine, so two of them in one test share no game state.
// state() goes through the app and therefore also works outside app.run, where there is no current
// phone.
struct Phone {
    explicit Phone(std::uint64_t seed = 1)
        : app(std::make_unique<platform::HeadlessEngine>(seeded(seed)), platform::Services{}) {}
    platform::App app;
    GameManager& state() { return app.state<GameManager>(); }
};

// Writes numbers the way a language with decimal commas does, for streams that use the locale.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character has the value 3, not the digit '3', and means groups of three: 1234 would be
    // written as 1.234.
    std::string do_grouping() const override { return "\3"; }
};

// Swaps the process-wide locale for one scope. The destructor puts the old one back even when a
// fatal check leaves the test early, so later tests are not affected.
class GlobalLocale {
public:
    // std::locale::global returns the locale it replaces, so installing the new one and saving the
    // old one is a single step.
    explicit GlobalLocale(const std::locale& locale) : previous_(std::locale::global(locale)) {}
    ~GlobalLocale() { std::locale::global(previous_); }
    GlobalLocale(const GlobalLocale&) = delete;
    GlobalLocale& operator=(const GlobalLocale&) = delete;

private:
    std::locale previous_;
};

// Counts digits from the first nonzero one on, whatever side of the point it is on. Trailing zeros
// count: "0.0250" gives 3, and "0" gives 0.
int significantDigits(std::string_view number) {
    int digits = 0;
    bool leading = true;
    for (char c : number) {
        if (c == '.' || c == '-') {
            continue;
        }
        if (leading && c == '0') {
            continue;
        }
        leading = false;
        ++digits;
    }
    return digits;
}

}  // namespace

TEST(BotMoves, GeneratedTextHasTheExactForm) {
    Phone phone;
    phone.app.run([&] {
        const std::string text = generateBotMoves();
        // The fields are views into text, which must outlive lists, dice and delays.
        const auto lists = splitFields(text, ';');
        // The size checks are fatal because the lines after them index into the lists. A fatal
        // check leaves only the lambda, not the test body.
        ASSERT_EQ(lists.size(), 2U);
        const auto dice = splitFields(lists[0], ',');
        const auto delays = splitFields(lists[1], ',');
        ASSERT_EQ(dice.size(), 100U);
        ASSERT_EQ(delays.size(), 100U);
        for (auto d : dice) {
            ASSERT_EQ(d.size(), 1U);
            EXPECT_GE(d[0], '1');
            EXPECT_LE(d[0], '6');
        }
        for (auto d : delays) {
            // This character set rules out signs, exponents and commas, which significantDigits
            // would miscount.
            EXPECT_EQ(d.find_first_not_of("0123456789."), std::string_view::npos) << d;
            EXPECT_LE(significantDigits(d), 7) << d;
        }
    });
}

TEST(BotMoves, DelaysFollowTheTurnTime) {
    // The bounds follow from the turn time. For 20 s, max(2, 1.5) = 2 and 20 * 0.125 = 2.5; for 40
    // s, 4 and 5.
    struct Case {
        float playerTime;
        float low;
        float high;
    };
    // 8 s: max(0.8, 1.5) = 1.5 exceeds 8 * 0.125 = 1, so the draw lies between 1 and 1.5.
    for (const Case& c : {Case{20, 2.0F, 2.5F}, Case{40, 4.0F, 5.0F}, Case{8, 1.0F, 1.5F}}) {
        // A new generator with the same seed for each row keeps the rows independent of their
        // order, and makes the check for all six faces repeatable.
        platform::SeededRandom random(7);
        auto schedule = parseBotMoves(generateBotMoves(c.playerTime, random));
        ASSERT_TRUE(schedule.has_value());
        std::set<int> faces(schedule->diceValues.begin(), schedule->diceValues.end());
        EXPECT_EQ(faces, (std::set<int>{1, 2, 3, 4, 5, 6}));
        for (float delay : schedule->delays) {
            EXPECT_GE(delay, c.low) << c.playerTime;
            EXPECT_LE(delay, c.high) << c.playerTime;
        }
    }
}

TEST(BotMoves, EveryPhoneOfTheRoomHoldsTheSameSchedule) {
    // Different seeds, so the joiner could not arrive at the same schedule by drawing its own; it
    // can come only from the text.
    Phone creator(11);
    Phone joiner(22);
    std::string text;
    creator.app.run([&] {
        text = generateBotMoves();
        // The creator reads its own text back too, so both phones hold the same parsed floats and
        // can be compared exactly.
        EXPECT_TRUE(extractBotMoves(text));
    });
    joiner.state().botDiceValues = {4, 4, 4};  // a previous room's
    joiner.app.run([&] { EXPECT_TRUE(extractBotMoves(text)); });

    EXPECT_EQ(creator.state().botDiceValues.size(), 100U);
    EXPECT_EQ(creator.state().botDelays.size(), 100U);
    EXPECT_EQ(joiner.state().botDiceValues, creator.state().botDiceValues);
    EXPECT_EQ(joiner.state().botDelays, creator.state().botDelays);
}

TEST(BotMoves, DecimalCommaLanguageChangesNothing) {
    // The locale takes ownership of the facet and deletes it with its last copy.
    GlobalLocale comma(std::locale(std::locale::classic(), new CommaDecimals));
    // A stream takes the global locale when it is constructed, so the probe has to come after the
    // swap.
    std::ostringstream probe;
    probe << 2.5;
    ASSERT_EQ(probe.str(), "2,5");  // the language really writes commas

    Phone phone;
    phone.app.run([&] {
        const std::string text = generateBotMoves();
        // With decimal commas, a delay such as 2.25 would split into two fields and the count
        // would exceed 100.
        EXPECT_EQ(splitFields(splitFields(text, ';')[1], ',').size(), 100U);
        ASSERT_TRUE(extractBotMoves(text));
        ASSERT_TRUE(extractBotMoves("1,2;2.25,2.5"));
    });
    EXPECT_EQ(phone.state().botDiceValues, (std::vector<int>{1, 2}));
    // 2.25 and 2.5 are exact in binary, so comparing floats for equality is sound here.
    EXPECT_EQ(phone.state().botDelays, (std::vector<float>{2.25F, 2.5F}));
}

TEST(BotMoves, ExtraPartsAreIgnored) {
    auto schedule = parseBotMoves("6,1;2.1;whatever");
    ASSERT_TRUE(schedule.has_value());
    EXPECT_EQ(schedule->diceValues, (std::vector<int>{6, 1}));
    EXPECT_EQ(schedule->delays, (std::vector<float>{2.1F}));
}

TEST(BotMoves, RefusedTextIsLoggedAndLeavesEmptyLists) {
    // Covers missing lists, empty items, faces outside 1 to 6, malformed, negative and non-finite
    // delays, and numbers too large for their type. The comma at the end of "1;2.0," counts as one
    // more, empty, delay.
    const char* bad[] = {
        "",       "1,2,3", "1,2;",  ";2.0",  "1,,2;2.0", "0,1;2.0", "7;2.0",  "1;2.0.0",
        "1;-2.0", "1;nan", "1;inf", "x;2.0", "1;2.0,",   "1.5;2.0", "1;1e99", "99999999999;2",
    };
    Phone phone;
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Filled beforehand, so that empty lists afterwards are the work of the refusal. The log
        // is cleared for the same reason: a message from an earlier text must not count.
        phone.state().botDiceValues = {3};
        phone.state().botDelays = {2.0F};
        phone.app.log().clear();
        phone.app.run([&] { EXPECT_FALSE(extractBotMoves(text)); });
        EXPECT_TRUE(phone.state().botDiceValues.empty());
        EXPECT_TRUE(phone.state().botDelays.empty());
        EXPECT_TRUE(phone.app.log().contains("Bot moves refused")) << text;
    }
}
