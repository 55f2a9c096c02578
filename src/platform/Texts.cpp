/*
 * Fills numbered placeholders in one left-to-right walk over the pattern; inserted values go
 * straight to the result and are not scanned again.
 */
#include "platform/Texts.h"

namespace ludo::platform {

std::string fillPlaceholders(std::string_view pattern, std::span<const std::string_view> values) {
    std::string filled;
    filled.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (pattern[i] == '%' && next >= '1' && next <= '9') {
            // With two values, %3 gives index 2, fails the check below and is copied as it stands.
            const auto index = static_cast<std::size_t>(next - '1');
            if (index < values.size()) {
                filled += values[index];
                ++i;
                continue;
            }
        }
        filled += pattern[i];
    }
    return filled;
}

}  // namespace ludo::platform
