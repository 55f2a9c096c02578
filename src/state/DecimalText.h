#pragma once
// Numbers as they travel between phones and to the backend: plain decimal text, "." as the
// decimal point whatever the device's language. Nothing here depends on the locale, and nothing
// throws: text that is not a number gives no value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ludo {

// Optional sign, decimal digits, white space allowed around them; no value when out of range.
std::optional<std::int32_t> parseInt32(std::string_view text);
std::optional<std::int64_t> parseInt64(std::string_view text);

// A finite decimal number ("2.184931", "-3", "1e2"); white space allowed around it.
std::optional<float> parseFloat(std::string_view text);

std::string formatInt(std::int64_t value);

// Plain decimal notation (never an exponent) with at most `significantDigits` significant digits
// and no trailing zeros: 2.1849312 -> "2.184931", 2.5 -> "2.5", 3 -> "3".
std::string formatFloat(float value, int significantDigits = 7);

}  // namespace ludo
