#pragma once
// What a display name the player types may be. Other phones show it in small labels and some
// shared texts join fields with ";", so a name is 1 to 20 characters (UTF-8), not only blanks,
// with no ";" and no control characters.

#include <string>
#include <string_view>

namespace ludo::platform {
class App;
}

namespace ludo {

enum class NameProblem { None, TooShort, TooLong, ForbiddenCharacter };

struct PlayerNameRule {
    static constexpr std::size_t kMaxCharacters = 20;

    static NameProblem Check(std::string_view name);
    // Why a name was refused, in English (the log's form); empty for None.
    static std::string Message(NameProblem problem);
    // The same in the player's language, to show.
    static std::string Message(NameProblem problem, const platform::App& app);
};

}  // namespace ludo
