#pragma once
// The faults the proxy can put on a connection, as one line of text: what the control socket
// reads and what a schedule rule (`--at`) carries after its connection and time.

#include <chrono>
#include <optional>
#include <string>
#include <variant>

namespace ludo::faultproxy {

// Which connections a command is for: one by its index (1 = the first accepted), every open one,
// or the open ones whose first request line names a path starting with `path`.
struct Target {
    enum class Kind { Index, All, Path } kind = Kind::All;
    int index = 0;
    std::string path;
};

struct Cut {
    bool reset = true;  // RST (abortive close) or FIN (orderly shutdown)
};
struct HalfOpen {};
struct Stall {
    std::chrono::milliseconds duration{0};
};
struct Resume {};  // ends a stall early
struct SetLatency {
    std::chrono::milliseconds latency{0};
    std::chrono::milliseconds jitter{0};
};
struct List {};

using Action = std::variant<Cut, HalfOpen, Stall, Resume, SetLatency, List>;

struct Command {
    Target target;
    Action action;
};

struct ParsedCommand {
    std::optional<Command> command;
    std::string error;  // set when command is empty
};

// "cut 2 rst", "cut path=/chat fin", "half-open 3", "stall all 1500", "resume 2",
// "latency 150 50", "list".
ParsedCommand parseCommand(const std::string& line);

// A schedule rule: "CONN SECONDS ACTION..." ("2 1.5 cut rst"): the action on connection CONN
// (an index, or * for every connection) SECONDS after it was accepted.
struct Rule {
    int connection = 0;  // 0: every connection
    std::chrono::milliseconds after{0};
    Action action;
};

struct ParsedRule {
    std::optional<Rule> rule;
    std::string error;
};

ParsedRule parseRule(const std::string& text);

std::string describe(const Action& action);

}  // namespace ludo::faultproxy
