#pragma once
// The game's own texts as the player reads them. Every text the game code shows goes through
// the engine's translate() under the context "Core", written out as a literal at each call (or
// at a constant's definition, with translatable()) so Qt's lupdate can extract it. Names,
// numbers and codes go into a translated pattern's %1, %2... afterwards, so a language may
// put them elsewhere in the sentence.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace ludo::platform {

// Marks a constant's text for extraction; the text is translated where it is shown.
constexpr std::string_view translatable(std::string_view /*context*/, std::string_view text) {
    return text;
}

// Replaces %1...%9 in `pattern` by the values, in one pass: a value that itself holds "%2" (a
// player's name) stays as it is. A placeholder without a value, and any other %, is kept.
std::string fillPlaceholders(std::string_view pattern, std::span<const std::string_view> values);
inline std::string fillPlaceholders(std::string_view pattern,
                                    std::initializer_list<std::string_view> values) {
    return fillPlaceholders(pattern,
                            std::span<const std::string_view>(values.begin(), values.size()));
}

}  // namespace ludo::platform
