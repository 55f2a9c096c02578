/*
 * Decodes a typed name one code point at a time and sorts it into a NameProblem, which the Message
 * overloads turn into text. Check stops at the first malformed, control or ";" character, and
 * judges blanks and length only after the whole name has been read. Both Message overloads share
 * messageIn and differ only in the translate function they pass, so the English and translated
 * wordings come from the same source strings.
 */
#include "menu/PlayerNameRule.h"

#include <optional>

#include "platform/App.h"

namespace ludo {

namespace {

// The next code point of valid UTF-8 starting at `at`, advancing it; nothing when malformed.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& at) {
    // The lead byte's high bits give the number of continuation bytes, and its low bits start the
    // value. A stray continuation byte (0x80 to 0xBF) matches no branch and is refused.
    const auto lead = static_cast<unsigned char>(text[at]);
    int extra = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // The last continuation byte sits at index at + extra, so that index must lie inside the text
    // before the loop reads it.
    if (at + static_cast<std::size_t>(extra) >= text.size()) {
        return std::nullopt;  // cut short
    }
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        // Each continuation byte adds six bits: C3 A9 starts at 3, and (3 << 6) | 0x29 gives 0xE9.
        value = (value << 6) | (next & 0x3F);
    }
    // Indexed by extra: the smallest value that needs that many continuation bytes. C0 80 decodes
    // to 0, below 0x80, and is refused.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;  // overlong, out of range or a surrogate
    }
    at += static_cast<std::size_t>(extra) + 1;
    return value;
}

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// The message with each text passed through `translate` (English or the player's language).
template <typename Translate>
std::string messageIn(NameProblem problem, const Translate& translate) {
    switch (problem) {
        case NameProblem::None:
            return {};
        case NameProblem::TooShort:
            return translate(platform::translatable("Core", "Name is too short"));
        case NameProblem::TooLong:
            return platform::fillPlaceholders(
                translate(
                    platform::translatable("Core", "Name is too long: at most %1 characters")),
                {std::to_string(PlayerNameRule::kMaxCharacters)});
        case NameProblem::ForbiddenCharacter:
            return translate(
                platform::translatable("Core", "Name cannot contain ; or control characters"));
    }
    return {};
}

}  // namespace

NameProblem PlayerNameRule::Check(std::string_view name) {
    std::size_t characters = 0;
    bool onlyBlanks = true;
    for (std::size_t at = 0; at < name.size();) {
        const auto c = nextCodePoint(name, at);
        if (!c || isControl(*c) || *c == U';') {
            return NameProblem::ForbiddenCharacter;
        }
        // Space, no-break space and ideographic space count as blanks. Thirty spaces are therefore
        // TooShort, since the blank test runs before the length test.
        onlyBlanks = onlyBlanks && (*c == U' ' || *c == 0xA0 || *c == 0x3000);
        ++characters;
    }
    if (characters == 0 || onlyBlanks) {
        return NameProblem::TooShort;
    }
    // The limit counts code points, not bytes, so 20 two-byte letters (40 bytes) still pass.
    return characters > kMaxCharacters ? NameProblem::TooLong : NameProblem::None;
}

std::string PlayerNameRule::Message(NameProblem problem) {
    return messageIn(problem, [](std::string_view text) { return std::string(text); });
}

std::string PlayerNameRule::Message(NameProblem problem, const platform::App& app) {
    return messageIn(problem,
                     [&app](std::string_view text) { return app.translate("Core", text); });
}

}  // namespace ludo
