#pragma once
// Lists the stores keep in one column (granted permissions, a request's recipients): items joined
// by ",". Items never hold a comma: they are ids and permission names the server checked.

#include <sstream>
#include <string>
#include <vector>

namespace ludo::server {

inline std::string joinList(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) {
            out += ',';
        }
        out += item;
    }
    return out;
}

inline std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (!item.empty()) {
            out.push_back(item);
        }
    }
    return out;
}

}  // namespace ludo::server
