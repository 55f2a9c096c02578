#pragma once
// The phone script: one command a line, addressing scene objects by their wiring path
// ("TallyhubManager/regiterEmail"). Parsing is separate from running so a bad script is refused
// before any phone starts.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ludo::script {

enum class CommandKind {
    Press,
    Type,
    TypeFile,
    WaitFor,
    WaitFile,
    Expect,
    Scene,
    Save,
    Sleep,
    Play,
    TimeScale
};

// What wait-for and expect test.
enum class Condition { Active, Inactive, Text, NotText };

struct Command {
    CommandKind kind = CommandKind::Press;
    int line = 0;          // 1-based line in the script
    std::string source;    // the line as written, after substitution
    std::string path;      // object path, or the scene name for `scene`
    std::string argument;  // typed text, file name, or expected text
    Condition condition = Condition::Active;
    double seconds = 0;  // time-out, the length of a sleep, or a time scale
};

struct ParsedScript {
    std::vector<Command> commands;
    std::string error;  // empty when the script is usable
    bool ok() const { return error.empty(); }
};

// Seconds a waiting command gives up after when the line names none.
inline constexpr double kDefaultTimeoutSeconds = 20;
// A whole match takes minutes of game time; `play` gives it this long unless the line says.
inline constexpr double kDefaultPlaySeconds = 300;
// As `ludo-sim phone --time-scale` allows.
inline constexpr double kMaxTimeScale = 100;

// `variables` fill ${NAME}; an unknown name is an error, so a typo never types "${emial}".
ParsedScript parseScript(const std::string& text,
                         const std::map<std::string, std::string>& variables);

// Splits "K=V" as given to --var; nothing when there is no '=' or the name is empty.
std::optional<std::pair<std::string, std::string>> parseVariable(const std::string& text);

}  // namespace ludo::script
