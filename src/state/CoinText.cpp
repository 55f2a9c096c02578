/*
 * Turns coin amounts into text. The signed forms split off the sign, group the digits of the
 * magnitude and put the sign back, while shortForm() starts from text and leaves alone whatever is
 * not a whole number.
 */
#include "state/CoinText.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace ludo::coins {

namespace {

// Through unsigned, so the most negative amount has a magnitude too.
std::uint64_t magnitude(std::int64_t coins) {
    return coins < 0 ? 0ULL - static_cast<std::uint64_t>(coins) : static_cast<std::uint64_t>(coins);
}

// The first group takes the one or two digits left over, or three if none are: "5000" gives "5
// 000", "612200" gives "612 200".
std::string groupedDigits(const std::string& digits) {
    std::string out;
    const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out.append(digits, 0, lead);
    for (std::size_t i = lead; i < digits.size(); i += 3) {
        out += ' ';
        out.append(digits, i, 3);
    }
    return out;
}

// Accepts one leading sign and then digits only; empty text and a lone sign are refused.
bool isWholeNumber(std::string_view text) {
    std::size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (i == text.size()) {
        return false;
    }
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

// One decimal below 100 units, none above; always rounded down.
std::string shownUnits(double units) {
    const double shown = units < 100 ? std::floor(units * 10) / 10 : std::floor(units);
    std::array<char, 64> text{};
    // A whole result drops its decimal, so 15.0 reads "15", while 12.599 was cut to 12.5.
    std::snprintf(text.data(), text.size(), shown == std::floor(shown) ? "%.0f" : "%.1f", shown);
    return text.data();
}

}  // namespace

std::string grouped(std::int64_t coins) {
    const std::string digits = groupedDigits(std::to_string(magnitude(coins)));
    return coins < 0 ? "-" + digits : digits;
}

std::string counter(std::int64_t coins) {
    if (coins == 0) {
        return "0";
    }
    std::string digits = std::to_string(magnitude(coins));
    // Padding comes before the sign, so -5 reads "-05".
    if (digits.size() < 2) {
        digits.insert(0, "0");
    }
    return coins < 0 ? "-" + groupedDigits(digits) : groupedDigits(digits);
}

std::string plain(std::int64_t coins) {
    return std::to_string(coins);
}

std::string gain(std::int64_t coins) {
    return "+" + plain(coins);
}

std::string change(std::int64_t coins) {
    return coins > 0 ? gain(coins) : plain(coins);
}

std::string shortForm(std::string_view text) {
    if (!isWholeNumber(text)) {
        return std::string(text);
    }
    // strtod needs a terminated string, which a string_view does not promise.
    const std::string figure(text);
    const double value = std::strtod(figure.c_str(), nullptr);
    const double size = std::fabs(value);
    if (size < 10000) {
        return figure;
    }
    static constexpr std::array<std::pair<double, const char*>, 3> kSteps{
        {{1e9, "B"}, {1e6, "M"}, {1e3, "k"}}};
    // text[0] exists here, since isWholeNumber() refused empty text.
    const char* sign = value < 0 ? "-" : text[0] == '+' ? "+" : "";
    // Largest unit first, so 1500000000 becomes "1.5B" and not "1500M".
    for (const auto& [unit, suffix] : kSteps) {
        if (size >= unit) {
            return sign + shownUnits(size / unit) + suffix;
        }
    }
    return figure;
}

}  // namespace ludo::coins
