#pragma once
// Service ids are kept with the spacing they were written with; the services want them bare.

#include <cctype>
#include <string>
#include <string_view>

namespace ludo {

inline std::string trimmedText(std::string_view text) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

}  // namespace ludo
