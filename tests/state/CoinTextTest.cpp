// Every coin text the screens show comes from one formatter: each form against the figures the
// screens show (the counter's padding, a gain's sign, the short form's whole steps).

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "state/CoinText.h"

namespace ludo {
namespace {

// The counter differs from the grouped form only for a single digit, which it pads to two behind
// any minus sign: -5 gives -05. The smallest 64-bit value is included because its positive
// counterpart does not fit the type, so negating it first would overflow.
TEST(CoinText, GroupsDigitsInThreesWithASpace) {
    const struct {
        std::int64_t coins;
        const char* grouped;
        const char* counter;
    } cases[] = {
        {0, "0", "0"},
        {9, "9", "09"},
        {150, "150", "150"},
        {1000, "1 000", "1 000"},
        {15000, "15 000", "15 000"},
        {100000, "100 000", "100 000"},
        {1234567, "1 234 567", "1 234 567"},
        {-300, "-300", "-300"},
        {-5, "-5", "-05"},
        {std::numeric_limits<std::int64_t>::min(), "-9 223 372 036 854 775 808",
         "-9 223 372 036 854 775 808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(coins::grouped(c.coins), c.grouped) << c.coins;
        EXPECT_EQ(coins::counter(c.coins), c.counter) << c.coins;
    }
}

// The two signed forms differ at zero: a gain shows +0, a change shows plain 0.
TEST(CoinText, GainsCarryTheirSignAndChangesOnlyWhenPositive) {
    EXPECT_EQ(coins::plain(612200), "612200");
    EXPECT_EQ(coins::gain(150), "+150");
    EXPECT_EQ(coins::gain(0), "+0");
    EXPECT_EQ(coins::change(150), "+150");
    EXPECT_EQ(coins::change(0), "0");
    EXPECT_EQ(coins::change(-15000000), "-15000000");
}

// Digits are cut, never rounded: 12599 gives 12.5k and 99999 gives 99.9k. The decimal is gone at
// 999999, which gives 999k, and a zero decimal is left out. Numbers up to 9999 keep their form, a
// sign is kept, leading zeros vanish when a number is shortened, and text that is not a plain
// whole number comes back unchanged.
TEST(CoinText, ShortFormRoundsDownToWholeSteps) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"9999", "9999"},
        {"+9999", "+9999"},
        {"15000", "15k"},
        {"12599", "12.5k"},
        {"999999", "999k"},
        {"3000000", "3M"},
        {"300000000", "300M"},
        {"1500000000", "1.5B"},
        {"-25000", "-25k"},
        {"+15000", "+15k"},
        {"Room 7", "Room 7"},
        {"", ""},
        {"+", "+"},
        {"12 000", "12 000"},
        {"99999", "99.9k"},
        {"100000", "100k"},
        {"1000000000000", "1000B"},
        {"0010000", "10k"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(coins::shortForm(c.text), c.shown) << c.text;
    }
}

}  // namespace
}  // namespace ludo
