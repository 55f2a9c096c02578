#pragma once
// Request targets as the listener reads them; the in-process transports use the same code, so a
// request reaches a handler in the same form either way.

#include <map>
#include <string>
#include <string_view>

namespace ludo::server {

// Decodes %XX escapes and '+' (a space) in a query component; a malformed escape is kept as it
// stands.
std::string urlDecode(std::string_view text);

// "/a/b?x=1&y=%20" -> path "/a/b" (as sent) and the decoded query parameters; a repeated name
// keeps its last value.
void splitTarget(std::string_view target, std::string& path,
                 std::map<std::string, std::string>& query);

}  // namespace ludo::server
