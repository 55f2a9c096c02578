#pragma once
// What a display name the player types may be. Other phones show it in small labels and some
// shared texts join fields with ";", so a name is 1 to 20 characters (UTF-8), not only blanks,
// with no ";" and no control characters.

#include <string>
#include <string_view>

namespace ludo {

enum class NameProblem { None, TooShort, TooLong, ForbiddenCharacter };

struct PlayerNameRule {
    static constexpr std::size_t kMaxCharacters = 20;

    static NameProblem Check(std::string_view name);
    // The text shown to the player for a refused name; empty for None.
    static std::string Message(NameProblem problem);
};

}  // namespace ludo
