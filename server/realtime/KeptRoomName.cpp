#include "KeptRoomName.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace ludo::realtime {

std::string makeKeptRoomName(std::string_view name) {
    // No 0/o or 1/l, should a player ever have to copy one.
    static constexpr std::string_view kAlphabet = "23456789abcdefghijkmnpqrstuvwxyz";
    static_assert(kAlphabet.size() == 32);
    std::array<unsigned char, kKeptNameRandomLetters> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("no random bytes for a room's kept name");
    }
    std::string kept(name);
    kept += kKeptNameSeparator;
    for (unsigned char byte : bytes) {
        kept += kAlphabet[byte % kAlphabet.size()];
    }
    return kept;
}

}  // namespace ludo::realtime
