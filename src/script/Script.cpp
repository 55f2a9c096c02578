/*
 * Turns the text of a test-style script into a list of commands, one per line, without running any
 * of them. parseScript splits each line into words, replaces ${name} variables inside the words,
 * and lets parseArguments check them against the command's own form. Failures travel as plain
 * error texts, where an empty string means success. The first failure ends the parse and empties
 * the command list, so a caller gets either the whole script or an error naming the line.
 */
#include "script/Script.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace ludo::script {

namespace {

// One word of a line with its quotes already removed, which is why the opening quote has to be
// remembered separately.
struct Token {
    std::string text;
    bool quotedStart = false;  // began with a quote: "@x" is typed as it stands
};

// Shell-like words: blanks separate, double quotes group (anywhere in a word), and inside
// quotes \" and \\ escape.
bool tokenize(const std::string& line, std::vector<Token>& out, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
        }
        if (i >= line.size()) {
            break;
        }
        Token token;
        token.quotedStart = line[i] == '"';
        bool quoted = false;
        // Quotes switch grouping on and off without ending the word, so a"b c"d is read as the
        // single word ab cd.
        for (; i < line.size(); ++i) {
            const char c = line[i];
            if (quoted) {
                // A backslash before any other character is kept as it is, and outside quotes it
                // has no special meaning, so "C:\dir" in quotes keeps its backslash.
                if (c == '\\' && i + 1 < line.size() &&
                    (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    token.text += line[++i];
                } else if (c == '"') {
                    quoted = false;
                } else {
                    token.text += c;
                }
            } else if (c == '"') {
                quoted = true;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                break;
            } else {
                token.text += c;
            }
        }
        if (quoted) {
            error = "unterminated quote";
            return false;
        }
        // Added even when the text is empty, so "" counts as a word and can stand for an empty
        // text.
        out.push_back(std::move(token));
    }
    return true;
}

bool isNameChar(char c) {
    // The cast is needed because isalnum is undefined for negative char values, which non-ASCII
    // bytes can have.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

// Replaces each ${name} in one word. The result is built aside and moved into text only at the
// end, so a failure leaves the word unchanged. A $ that is not followed by { is copied as it
// stands.
bool substitute(std::string& text, const std::map<std::string, std::string>& variables,
                std::string& error) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '{') {
            const auto close = text.find('}', i + 2);
            if (close == std::string::npos) {
                error = "unterminated ${";
                return false;
            }
            const std::string name = text.substr(i + 2, close - i - 2);
            bool valid = !name.empty();
            for (char c : name) {
                valid = valid && isNameChar(c);
            }
            if (!valid) {
                error = "bad variable name \"" + name + "\"";
                return false;
            }
            auto it = variables.find(name);
            if (it == variables.end()) {
                error = "unknown variable ${" + name + "} (give it with --var " + name + "=...)";
                return false;
            }
            // The value goes straight to the output and is not scanned again, so a value that
            // itself contains ${x} stays literal.
            out += it->second;
            // Moves to the closing brace, and the loop's own step then passes it. In a${x}b the
            // brace is at index 4, so reading goes on at index 5 with b.
            i = close;
        } else {
            out += text[i];
        }
    }
    text = std::move(out);
    return true;
}

std::optional<double> parseSeconds(const std::string& text) {
    // Demanding a digit or a dot first shuts out signs, leading blanks and the words inf and nan,
    // all of which strtod would accept.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.')) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole word has to be a number, so 5s is refused, and so is a lone dot, from which strtod
    // reads nothing. The upper limit is one day, 86400 seconds.
    if (end != text.c_str() + text.size() || !std::isfinite(value) || value < 0 ||
        value > 24 * 3600) {
        return std::nullopt;
    }
    return value;
}

// Reads a condition into the command. What follows the first equals sign is taken whole, so
// text=a=b expects a=b, and text= expects an empty text. A false result leaves the wording of the
// error to the caller.
bool parseCondition(const std::string& text, Command& command) {
    if (text == "active") {
        command.condition = Condition::Active;
    } else if (text == "inactive") {
        command.condition = Condition::Inactive;
    } else if (text.rfind("text!=", 0) == 0) {
        command.condition = Condition::NotText;
        command.argument = text.substr(6);
    } else if (text.rfind("text=", 0) == 0) {
        command.condition = Condition::Text;
        command.argument = text.substr(5);
    } else {
        return false;
    }
    return true;
}

// Fills `command` from the words after the command name; an error text when they do not fit.
std::string parseArguments(const std::string& name, const std::vector<Token>& args,
                           Command& command) {
    const auto count = args.size();
    command.seconds = kDefaultTimeoutSeconds;
    // Reads the optional time-out at the given position, which also has to be the last word. With
    // no word there, the default set above stays in force.
    auto wantTimeout = [&](std::size_t index) -> std::string {
        if (index >= count) {
            return {};
        }
        auto seconds = parseSeconds(args[index].text);
        if (!seconds) {
            return "bad time-out \"" + args[index].text + "\" (seconds expected)";
        }
        command.seconds = *seconds;
        return index + 1 == count ? std::string{} : "too many words";
    };
    if (name == "press") {
        command.kind = CommandKind::Press;
        if (count != 1) {
            return "usage: press PATH";
        }
        command.path = args[0].text;
        return {};
    }
    if (name == "type") {
        if (count < 2) {
            return "usage: type PATH TEXT | type PATH @FILE [TIMEOUT_S]";
        }
        command.path = args[0].text;
        // An unquoted @ with a name after it selects the file form, which may carry a time-out. A
        // lone @, or a word that began with a quote, is typed as text.
        if (!args[1].quotedStart && args[1].text.size() > 1 && args[1].text[0] == '@') {
            command.kind = CommandKind::TypeFile;
            command.argument = args[1].text.substr(1);
            return wantTimeout(2);
        }
        command.kind = CommandKind::Type;
        command.argument = args[1].text;
        return count == 2 ? std::string{} : "too many words (quote a text with blanks)";
    }
    if (name == "wait-for") {
        command.kind = CommandKind::WaitFor;
        if (count < 1 || count > 3) {
            return "usage: wait-for PATH [active|inactive|text=TEXT|text!=TEXT] [TIMEOUT_S]";
        }
        command.path = args[0].text;
        std::size_t next = 1;
        // The word after the path may be a condition or already the time-out, so it is tried as a
        // number first. For wait-for P 5 the condition is skipped and 5 becomes the time-out; for
        // wait-for P active 5 next moves on to index 2. The reverse order, 5 active, fails with
        // too many words.
        if (next < count && !parseSeconds(args[next].text)) {
            if (!parseCondition(args[next].text, command)) {
                return "bad condition \"" + args[next].text +
                       "\" (active, inactive, text=TEXT or text!=TEXT)";
            }
            ++next;
        }
        return wantTimeout(next);
    }
    if (name == "expect") {
        command.kind = CommandKind::Expect;
        if (count != 2) {
            return "usage: expect PATH active|inactive|text=TEXT|text!=TEXT";
        }
        command.path = args[0].text;
        if (!parseCondition(args[1].text, command)) {
            return "bad condition \"" + args[1].text +
                   "\" (active, inactive, text=TEXT or text!=TEXT)";
        }
        return {};
    }
    if (name == "scene") {
        command.kind = CommandKind::Scene;
        if (count < 1 || count > 2) {
            return "usage: scene NAME [TIMEOUT_S]";
        }
        // The scene name travels in the path field, as this command has no object path.
        command.path = args[0].text;
        return wantTimeout(1);
    }
    if (name == "save") {
        command.kind = CommandKind::Save;
        if (count != 2 || args[1].text.empty()) {
            return "usage: save PATH FILE";
        }
        command.path = args[0].text;
        command.argument = args[1].text;
        return {};
    }
    if (name == "wait-file") {
        command.kind = CommandKind::WaitFile;
        if (count < 1 || count > 2 || args[0].text.empty()) {
            return "usage: wait-file FILE [TIMEOUT_S]";
        }
        command.argument = args[0].text;
        return wantTimeout(1);
    }
    if (name == "sleep") {
        command.kind = CommandKind::Sleep;
        if (count != 1) {
            return "usage: sleep SECONDS";
        }
        auto seconds = parseSeconds(args[0].text);
        if (!seconds) {
            return "bad length \"" + args[0].text + "\" (seconds expected)";
        }
        command.seconds = *seconds;
        return {};
    }
    if (name == "play") {
        command.kind = CommandKind::Play;
        if (count > 1) {
            return "usage: play [TIMEOUT_S]";
        }
        const std::string error = wantTimeout(0);
        // wantTimeout leaves the general default when no word is given, and play has a default of
        // its own, so it is replaced here. A time-out that was given is kept.
        if (count == 0) {
            command.seconds = kDefaultPlaySeconds;
        }
        return error;
    }
    if (name == "time-scale") {
        command.kind = CommandKind::TimeScale;
        if (count != 1) {
            return "usage: time-scale X";
        }
        // Borrows the number rules of parseSeconds and stores the factor in the seconds field.
        // Zero passes parseSeconds, so it has to be refused here.
        auto scale = parseSeconds(args[0].text);
        if (!scale || !(*scale > 0) || *scale > kMaxTimeScale) {
            return "bad time scale \"" + args[0].text + "\" (above 0, at most 100)";
        }
        command.seconds = *scale;
        return {};
    }
    return "unknown command \"" + name + "\"";
}

// Rebuilds a one-line form of the command from its finished words, with variables already
// replaced. Empty words and words with blanks get quotes again, so type P "a b" keeps its three
// visible words.
std::string joinTokens(const std::vector<Token>& tokens) {
    std::string out;
    for (const auto& t : tokens) {
        if (!out.empty()) {
            out += ' ';
        }
        const bool needsQuotes =
            t.text.empty() || t.text.find_first_of(" \t\"") != std::string::npos;
        out += needsQuotes ? "\"" + t.text + "\"" : t.text;
    }
    return out;
}

}  // namespace

ParsedScript parseScript(const std::string& text,
                         const std::map<std::string, std::string>& variables) {
    ParsedScript result;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++number;
        // Removes the carriage return of Windows line ends, since the blank-line test below looks
        // past spaces and tabs only.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        std::vector<Token> tokens;
        std::string error;
        bool ok = tokenize(line, tokens, error);
        for (auto& token : tokens) {
            // Variables are replaced after the line has been split, so a value with blanks stays
            // inside its word and quotes in a value do not group. Once ok is false, substitute is
            // no longer called and the first error is kept.
            ok = ok && substitute(token.text, variables, error);
        }
        Command command;
        command.line = number;
        if (ok) {
            command.source = joinTokens(tokens);
            const std::vector<Token> args(tokens.begin() + 1, tokens.end());
            error = parseArguments(tokens.front().text, args, command);
        }
        if (!error.empty()) {
            // Drops the commands read so far, so a faulty script cannot be run in part. The
            // message quotes the line as written, before variables were replaced.
            result.commands.clear();
            result.error =
                "line " + std::to_string(number) + ": " + line.substr(first) + ": " + error;
            return result;
        }
        result.commands.push_back(std::move(command));
    }
    return result;
}

// Splits NAME=VALUE at the first equals sign, so a=b=c gives the name a and the value b=c. The
// value may be empty, the name may not. Names follow the same character rule as ${name}, so an
// accepted name can also be used in a script.
std::optional<std::pair<std::string, std::string>> parseVariable(const std::string& text) {
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        return std::nullopt;
    }
    std::string name = text.substr(0, eq);
    for (char c : name) {
        if (!isNameChar(c)) {
            return std::nullopt;
        }
    }
    return std::make_pair(std::move(name), text.substr(eq + 1));
}

}  // namespace ludo::script
