#pragma once
// Numbers for the failure codes of the realtime protocol, as the client API reports them.

#include <string_view>

namespace ludo::realtime {

constexpr int failureNumber(std::string_view code) {
    if (code == "no_match") {
        return 1;
    }
    if (code == "name_taken") {
        return 2;
    }
    if (code == "not_found") {
        return 3;
    }
    if (code == "full") {
        return 4;
    }
    if (code == "closed") {
        return 5;
    }
    if (code == "in_room") {
        return 6;
    }
    if (code == "server_full") {
        return 7;
    }
    return 9;  // a malformed request; the reason says which
}

}  // namespace ludo::realtime
