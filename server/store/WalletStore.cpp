/*
 * Turns stored balance text into a number and trims credits so that a booking cannot lift a
 * balance past kMaxCoins.
 */
#include "WalletStore.h"

#include <algorithm>

namespace ludo::server {

std::int64_t storedCoins(std::string_view text) {
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    std::int64_t coins = 0;
    for (const char c : text) {
        coins = coins * 10 + (c - '0');
        // Tested after each digit, so a very long number returns before the sum can overflow.
        if (coins > kMaxCoins) {
            return kMaxCoins;
        }
    }
    return coins;
}

std::int64_t bookedChange(std::int64_t balance, std::int64_t change) {
    if (change > 0 && balance + change > kMaxCoins) {
        return std::max<std::int64_t>(0, kMaxCoins - balance);
    }
    return change;
}

}  // namespace ludo::server
