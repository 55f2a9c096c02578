#pragma once
// How both stores write a match's lists and event contents into plain columns.

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "MatchLogStore.h"
#include "Store.h"

namespace ludo::server::matchrows {

inline std::string joinInts(const std::vector<int>& values) {
    std::string text;
    for (int value : values) {
        text += (text.empty() ? "" : ",") + std::to_string(value);
    }
    return text;
}

inline std::string joinDoubles(const std::vector<double>& values) {
    std::string text;
    for (double value : values) {
        char number[32];
        std::snprintf(number, sizeof number, "%.17g", value);
        text += (text.empty() ? "" : ",") + std::string(number);
    }
    return text;
}

template <class T>
std::vector<T> split(const std::string& text) {
    std::vector<T> values;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(',', at), text.size());
        T value{};
        const auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + end, value);
        if (ec != std::errc{} || ptr != text.data() + end) {
            throw StoreError("a kept match holds an unreadable list: " + text);
        }
        values.push_back(value);
        at = end + 1;
    }
    return values;
}

enum ContentKind : int { kNoContent = 0, kNumber = 1, kText = 2 };

inline int kindOf(const MatchEventContent& content) {
    return content.index() == 1 ? kNumber : content.index() == 2 ? kText : kNoContent;
}

inline std::string textOf(const MatchEventContent& content) {
    if (const auto* number = std::get_if<std::int32_t>(&content)) {
        return std::to_string(*number);
    }
    if (const auto* text = std::get_if<std::string>(&content)) {
        return *text;
    }
    return {};
}

inline MatchEventContent contentOf(std::int64_t kind, const std::string& text) {
    if (kind == kNumber) {
        std::int32_t number = 0;
        std::from_chars(text.data(), text.data() + text.size(), number);
        return number;
    }
    if (kind == kText) {
        return text;
    }
    return std::monostate{};
}

}  // namespace ludo::server::matchrows
