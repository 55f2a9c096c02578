/*
 * Splits a request target at its first '?' into a path, left percent-encoded, and query pairs,
 * decoded only after the split so that an encoded & or = stays part of its name or value.
 */
#include "Url.h"

namespace ludo::server {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::string urlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            // %2F gives 2 * 16 + 15 = 47, a slash. The result is not decoded again: %2541 becomes
            // %41.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            // A % without two hex digits after it is kept as it stands.
            out += c;
        }
    }
    return out;
}

void splitTarget(std::string_view target, std::string& path,
                 std::map<std::string, std::string>& query) {
    const auto mark = target.find('?');
    path = std::string(target.substr(0, mark));
    if (mark == std::string_view::npos) {
        return;
    }
    std::string_view rest = target.substr(mark + 1);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const auto eq = pair.find('=');
        if (!pair.empty()) {
            // A repeated name keeps its last value; a=b=c gives a the value b=c.
            query[urlDecode(pair.substr(0, eq))] =
                eq == std::string_view::npos ? std::string{} : urlDecode(pair.substr(eq + 1));
        }
        if (amp == std::string_view::npos) {
            break;
        }
        rest = rest.substr(amp + 1);
    }
}

}  // namespace ludo::server
