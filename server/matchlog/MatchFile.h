#pragma once
// A kept match as a JSON document: what `ludo-server --export-match` writes and the replays
// read. Reading checks the whole document's form and names the first thing that is wrong.

#include <optional>
#include <string>
#include <string_view>

#include "server/store/MatchLogStore.h"

namespace ludo::matchlog {

inline constexpr const char* kFormat = "ludo-match";
inline constexpr int kVersion = 1;

std::string toJson(const server::MatchRecord& match);

struct MatchFileRead {
    std::optional<server::MatchRecord> match;
    std::string error;  // set when `match` is not
};
MatchFileRead readMatchJson(std::string_view text);
// The file at `path`; an unreadable file is an error like a damaged one.
MatchFileRead readMatchFile(const std::string& path);

}  // namespace ludo::matchlog
