#pragma once
// How the game writes an amount of coins, in every place that shows one: the menu's counter, the
// shop's packs and prices, the store's purchase window, the prizes, the results and the wheel's
// gains. One place, so the same amount reads the same everywhere.
//
// The forms: grouped ("5 000": groups of three digits separated by a space), plain ("612200": the
// figure a short label shortens and a reader's screen reader names in full), a gain ("+150") and
// the short form of a narrow label ("15k", "+1.5M": whole steps only, never more than the amount).

#include <cstdint>
#include <string>
#include <string_view>

namespace ludo::coins {

// "0", "150", "1 000", "100 000"; a loss starts with "-".
std::string grouped(std::int64_t coins);
// The menu's counter: grouped, with at least two digits ("09", "1 000"); 0 is "0".
std::string counter(std::int64_t coins);
// Digits only: "612200", "-300".
std::string plain(std::int64_t coins);
// A credit, always with its sign: "+150", "+0".
std::string gain(std::int64_t coins);
// A change of the balance: "+150" for a gain, "-300" for a loss, "0" for none.
std::string change(std::int64_t coins);
// A figure of five digits or more in the short form ("15000" -> "15k", "12599" -> "12.5k",
// "+15000" -> "+15k", "-25000" -> "-25k", "1500000000" -> "1.5B"); anything else as it stands.
std::string shortForm(std::string_view text);

}  // namespace ludo::coins
