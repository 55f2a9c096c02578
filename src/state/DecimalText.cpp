/*
 * Converts between numbers and text with from_chars and to_chars, which ignore the locale. Parsing
 * trims the text, drops a lone leading plus, and accepts the result only if every remaining
 * character was used. Formatting a float takes the rounded digits and exponent from scientific
 * notation, reads that exponent back with parseInt32, and places the decimal point itself.
 */
#include "state/DecimalText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace ludo {

namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kSpace);
    // For "  42 " first is 2 and last is 3, which gives two characters.
    return text.substr(first, last - first + 1);
}

template <typename Int>
std::optional<Int> parseInteger(std::string_view text) {
    text = trimmed(text);
    // from_chars takes "-" but not "+"; the usual decimal syntax allows both.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    Int value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    // Requiring ptr to reach the end rejects trailing text such as "12abc", where from_chars alone
    // would succeed with 12. Overflow arrives through ec.
    if (ec != std::errc{} || ptr != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<std::int32_t> parseInt32(std::string_view text) {
    return parseInteger<std::int32_t>(text);
}

std::optional<std::int64_t> parseInt64(std::string_view text) {
    return parseInteger<std::int64_t>(text);
}

std::optional<float> parseFloat(std::string_view text) {
    text = trimmed(text);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    float value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // from_chars also accepts "inf" and "nan", so the finite check is what turns those away.
    if (text.empty() || ec != std::errc{} || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string formatInt(std::int64_t value) {
    // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
    // of room.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string formatFloat(float value, int significantDigits) {
    if (!std::isfinite(value)) {
        return "0";
    }
    if (significantDigits < 1) {
        significantDigits = 1;
    }
    // Scientific form gives the rounded digits and the exponent; the point is then placed by hand
    // so large and small values never come out with an exponent.
    std::array<char, 64> buffer{};
    // The precision counts digits after the point, hence one less than the significant digits: 7
    // gives "2.184931e+00" for 2.1849312.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific, significantDigits - 1);
    const std::string_view sci(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const auto ePos = sci.find('e');
    std::string_view mantissa = sci.substr(0, ePos);
    // The exponent text has a sign and at least two digits, such as "+00" or "-02"; parseInt32
    // takes both signs.
    const int exponent = parseInt32(sci.substr(ePos + 1)).value_or(0);

    std::string out;
    if (!mantissa.empty() && mantissa.front() == '-') {
        out.push_back('-');
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (char c : mantissa) {
        if (c != '.') {
            digits.push_back(c);
        }
    }
    const int pointAt = exponent + 1;  // digits before the decimal point
    std::string whole;
    std::string fraction;
    // 0.05 has exponent -2, so pointAt is -1: one zero goes before the digits 5000000, and
    // trimming leaves "0.05".
    if (pointAt <= 0) {
        whole = "0";
        fraction = std::string(static_cast<std::size_t>(-pointAt), '0') + digits;
    } else if (static_cast<std::size_t>(pointAt) >= digits.size()) {
        // 1.5e9 has seven digits but pointAt is 10, so three zeros are appended to give
        // "1500000000".
        whole = digits + std::string(static_cast<std::size_t>(pointAt) - digits.size(), '0');
    } else {
        whole = digits.substr(0, static_cast<std::size_t>(pointAt));
        fraction = digits.substr(static_cast<std::size_t>(pointAt));
    }
    // Only the fraction is trimmed; zeros in the whole part carry value.
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    if (whole == "0" && fraction.empty()) {
        return "0";  // no "-0"
    }
    out += whole;
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
    return out;
}

}  // namespace ludo
