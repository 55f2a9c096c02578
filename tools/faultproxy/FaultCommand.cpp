/*
 * Turns one line of text into a typed command or schedule rule. Both parsers split the line at
 * white space, check the leading words themselves and hand the rest to action(), so control
 * commands and rules share the same fault verbs and messages. Bad input comes back as an empty
 * optional with a message, not as an exception. describe() goes the other way and gives an action
 * a short name.
 */
#include "FaultCommand.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

namespace ludo::faultproxy {

namespace {

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;) {
        out.push_back(word);
    }
    return out;
}

// Whole non-negative numbers only: "12x" or "-1" are refused, never read as 12 or a huge value.
std::optional<long> number(const std::string& text, long max) {
    // from_chars takes no leading space or plus sign and reports overflow in ec; a text without
    // digits is an error too.
    long value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 0 || value > max) {
        return std::nullopt;
    }
    return value;
}

constexpr long kMaxMs = 24L * 3600 * 1000;

std::optional<Target> target(const std::string& text) {
    if (text == "all") {
        return Target{Target::Kind::All, 0, {}};
    }
    // At least one character must follow the slash: "path=/" has 6 characters, so it goes on to
    // number() and is refused there.
    if (text.rfind("path=", 0) == 0 && text.size() > 6 && text[5] == '/') {
        return Target{Target::Kind::Path, 0, text.substr(5)};
    }
    // The limit of 1,000,000,000 fits an int, which the cast below needs; 0 is refused because
    // indexes start at 1.
    const auto index = number(text, 1'000'000'000);
    if (!index || *index == 0) {
        return std::nullopt;
    }
    return Target{Target::Kind::Index, static_cast<int>(*index), {}};
}

// The action words after the target (or after a rule's time); `error` says what is wrong.
std::optional<Action> action(const std::string& verb, const std::vector<std::string>& args,
                             std::string& error) {
    auto want = [&](std::size_t n) {
        if (args.size() != n) {
            error = verb + ": expected " + std::to_string(n) + " argument(s) after the target";
            return false;
        }
        return true;
    };
    if (verb == "cut") {
        if (!want(1)) {
            return std::nullopt;
        }
        if (args[0] != "rst" && args[0] != "fin") {
            error = "cut: expected rst or fin, got \"" + args[0] + "\"";
            return std::nullopt;
        }
        return Cut{args[0] == "rst"};
    }
    if (verb == "half-open") {
        return want(0) ? std::optional<Action>(HalfOpen{}) : std::nullopt;
    }
    if (verb == "resume") {
        return want(0) ? std::optional<Action>(Resume{}) : std::nullopt;
    }
    if (verb == "stall") {
        if (!want(1)) {
            return std::nullopt;
        }
        const auto ms = number(args[0], kMaxMs);
        if (!ms) {
            error = "stall: expected milliseconds, got \"" + args[0] + "\"";
            return std::nullopt;
        }
        return Stall{std::chrono::milliseconds(*ms)};
    }
    // "latency" and "list" end up here when they come from a rule, since parseCommand() handles
    // them before it calls action().
    error = "unknown command \"" + verb + "\"";
    return std::nullopt;
}

}  // namespace

ParsedCommand parseCommand(const std::string& line) {
    const auto w = words(line);
    if (w.empty()) {
        return {std::nullopt, "empty command"};
    }
    if (w[0] == "list") {
        if (w.size() != 1) {
            return {std::nullopt, "list: takes no arguments"};
        }
        return {Command{{}, List{}}, {}};
    }
    if (w[0] == "latency") {
        // The word count is tested before w[1] and w[2] are touched, so a short line ends in the
        // same error as a bad number.
        const auto ms = w.size() == 3 ? number(w[1], kMaxMs) : std::nullopt;
        const auto jitter = w.size() == 3 ? number(w[2], kMaxMs) : std::nullopt;
        if (!ms || !jitter) {
            return {std::nullopt, "latency: expected MS JITTER_MS"};
        }
        return {
            Command{{},
                    SetLatency{std::chrono::milliseconds(*ms), std::chrono::milliseconds(*jitter)}},
            {}};
    }
    if (w.size() < 2) {
        return {std::nullopt, w[0] + ": expected a target (N, all or path=/...)"};
    }
    const auto t = target(w[1]);
    if (!t) {
        return {std::nullopt, w[0] + ": bad target \"" + w[1] + "\" (N, all or path=/...)"};
    }
    std::string error;
    auto a = action(w[0], {w.begin() + 2, w.end()}, error);
    if (!a) {
        return {std::nullopt, error};
    }
    return {Command{*t, *a}, {}};
}

ParsedRule parseRule(const std::string& text) {
    const auto w = words(text);
    if (w.size() < 3) {
        return {std::nullopt, "expected CONN SECONDS ACTION..., got \"" + text + "\""};
    }
    Rule rule;
    // An asterisk leaves connection at 0, which stands for every connection; that is why a written
    // 0 is refused.
    if (w[0] != "*") {
        const auto index = number(w[0], 1'000'000'000);
        if (!index || *index == 0) {
            return {std::nullopt, "bad connection \"" + w[0] + "\" (1, 2, ... or *)"};
        }
        rule.connection = static_cast<int>(*index);
    }
    double seconds = -1;
    try {
        std::size_t used = 0;
        seconds = std::stod(w[1], &used);
        // stod stops at the first character it can't use: of "1.5s" it reads 3 characters out of
        // 4, so the word is refused.
        if (used != w[1].size()) {
            seconds = -1;
        }
    } catch (const std::exception&) {
        seconds = -1;
    }
    // stod also reads "nan" and "inf". A NaN would pass both range comparisons, so isfinite is
    // needed.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 86400) {
        return {std::nullopt, "bad time \"" + w[1] + "\" (seconds, 0 to 86400)"};
    }
    // Rounded to the nearest millisecond: "1.5" gives 1500 and "0.0006" gives 1.
    rule.after = std::chrono::milliseconds(std::lround(seconds * 1000));
    std::string error;
    auto a = action(w[2], {w.begin() + 3, w.end()}, error);
    if (!a) {
        return {std::nullopt, error};
    }
    rule.action = *a;
    return {rule, {}};
}

std::string describe(const Action& action) {
    // std::visit needs an overload for each alternative, so a new Action type won't compile until
    // it is named here. The names have no spaces, which keeps each one a single word in the
    // proxy's log line.
    struct {
        std::string operator()(const Cut& c) const { return c.reset ? "cut-rst" : "cut-fin"; }
        std::string operator()(const HalfOpen&) const { return "half-open"; }
        std::string operator()(const Stall& s) const {
            return "stall-" + std::to_string(s.duration.count()) + "ms";
        }
        std::string operator()(const Resume&) const { return "resume"; }
        std::string operator()(const SetLatency& l) const {
            return "latency-" + std::to_string(l.latency.count()) + "ms-jitter-" +
                   std::to_string(l.jitter.count()) + "ms";
        }
        std::string operator()(const List&) const { return "list"; }
    } visitor;
    return std::visit(visitor, action);
}

}  // namespace ludo::faultproxy
