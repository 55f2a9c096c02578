#pragma once
// Parses one JSON text received from a client.

#include <string_view>

#include <nlohmann/json.hpp>

namespace ludo::server {

// Discarded when the text is not JSON. The JSON reader takes a NUL byte for the end of its input
// and would silently ignore whatever follows; a raw NUL is never valid JSON, so it is refused.
inline nlohmann::json parseClientJson(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) {
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace ludo::server
