// Filling a translated pattern: values go where the language put their placeholders, and what a
// value holds (a player's name with "%2" in it) is never read as a placeholder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Texts.h"

namespace ludo::platform {
namespace {

TEST(FillPlaceholders, PutsEachValueAtItsNumberInOnePass) {
    struct Case {
        std::string_view pattern;
        std::vector<std::string_view> values;
        std::string filled;
    };
    const Case cases[] = {
        {"%1 invite you to private room.", {"Ada"}, "Ada invite you to private room."},
        {"%2 ist von %1 eingeladen", {"Ada", "Bob"}, "Bob ist von Ada eingeladen"},
        {"%1 and %1", {"x"}, "x and x"},
        {"%1 invite you", {"%2 %1 Bo"}, "%2 %1 Bo invite you"},
        {"%1 / %2", {"%2", "y"}, "%2 / y"},
        {"100% sure, %3 left", {"a"}, "100% sure, %3 left"},
        {"ends with %", {}, "ends with %"},
        {"%0 and %10", {"a"}, "%0 and a0"},
        {"", {"a"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fillPlaceholders(c.pattern, c.values), c.filled) << c.pattern;
    }
}

}  // namespace
}  // namespace ludo::platform
