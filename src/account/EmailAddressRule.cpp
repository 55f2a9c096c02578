/*
 * Tests an address by scanning it by hand, without a regular expression. The entry point drops one
 * trailing line feed and lets the first character choose the quoted or the unquoted form. Both
 * forms pass the text after their "@" to matchesDomain, which accepts either bracketed digit
 * groups or dotted labels.
 */
#include "account/EmailAddressRule.h"

#include <string>

namespace ludo {

namespace {

bool isLowerOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isWord(char c) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and fail the
    // comparison below.
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           u >= 0x80;
}

bool isLocalSymbol(char c) {
    static constexpr std::string_view kSymbols = "-!#$%&'*+/=?^`{}|~";
    return kSymbols.find(c) != std::string_view::npos;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "[1.2.3.4]": three groups of 1-3 digits with dots, one more group, and the bracket.
bool matchesBracketDomain(std::string_view d) {
    if (d.size() < 2 || d.front() != '[' || d.back() != ']') {
        return false;
    }
    d = d.substr(1, d.size() - 2);
    for (int group = 0; group < 4; ++group) {
        std::size_t digits = 0;
        while (digits < d.size() && isDigit(d[digits])) {
            ++digits;
        }
        if (digits < 1 || digits > 3) {
            return false;
        }
        d.remove_prefix(digits);
        if (group < 3) {
            if (d.empty() || d.front() != '.') {
                return false;
            }
            d.remove_prefix(1);
        }
    }
    return d.empty();
}

bool matchesLabel(std::string_view label) {
    if (label.empty() || !isLowerOrDigit(label.front())) {
        return false;
    }
    for (char c : label.substr(1)) {
        if (!isWord(c) && c != '-') {
            return false;
        }
    }
    return true;
}

bool matchesFinalLabel(std::string_view label) {
    if (label.size() < 2 || label.size() > 24 || !isLowerOrDigit(label.front()) ||
        !isLowerOrDigit(label.back())) {
        return false;
    }
    for (char c : label) {
        if (!isLowerOrDigit(c) && c != '-') {
            return false;
        }
    }
    return true;
}

bool matchesDomain(std::string_view d) {
    if (!d.empty() && d.front() == '[') {
        return matchesBracketDomain(d);
    }
    const std::size_t lastDot = d.rfind('.');
    if (lastDot == std::string_view::npos) {
        return false;  // at least one label with its dot
    }
    // For "mail.example.com" this is "mail.example", checked label by label, while "com" meets the
    // stricter final rule. In "a..com" the second label is empty and fails.
    std::string_view labels = d.substr(0, lastDot);
    while (true) {
        const std::size_t dot = labels.find('.');
        if (!matchesLabel(labels.substr(0, dot))) {
            return false;
        }
        if (dot == std::string_view::npos) {
            break;
        }
        labels.remove_prefix(dot + 1);
    }
    return matchesFinalLabel(d.substr(lastDot + 1));
}

// A quoted local part: any closing quote (not after a backslash) directly before "@" whose
// domain matches, as a backtracking matcher would find it. No line feeds inside.
bool matchesQuoted(std::string_view a) {
    // Starting at 2 requires at least one character between the quotes. A quote whose domain fails
    // does not end the search: in "a"@b"@c.de the first closing quote is passed over and the
    // second one matches.
    for (std::size_t close = 2; close + 1 < a.size(); ++close) {
        if (a[close - 1] == '\n') {
            return false;
        }
        if (a[close] == '"' && a[close - 1] != '\\' && a[close + 1] == '@' &&
            matchesDomain(a.substr(close + 2))) {
            return true;
        }
    }
    return false;
}

bool matchesUnquoted(std::string_view a) {
    // The first "@" is the only possible separator, since the local part may not contain one; a
    // second "@" fails in the domain.
    const std::size_t at = a.find('@');
    if (at == std::string_view::npos || at == 0) {
        return false;
    }
    const std::string_view local = a.substr(0, at);
    if (!isLowerOrDigit(local.front()) || !isLowerOrDigit(local.back())) {
        return false;
    }
    // The first character has been checked above, and so has the last, which rules out a dot at
    // either end.
    for (std::size_t i = 1; i < local.size(); ++i) {
        const char c = local[i];
        if (c == '.') {
            if (i + 1 < local.size() && local[i + 1] == '.') {
                return false;
            }
        } else if (!isLocalSymbol(c) && !isWord(c)) {
            return false;
        }
    }
    return matchesDomain(a.substr(at + 1));
}

}  // namespace

bool MatchesEmailAddressRule(std::string_view address) {
    // Only one is dropped; a second line feed stays in the domain and fails there.
    if (!address.empty() && address.back() == '\n') {
        address.remove_suffix(1);
    }
    if (address.empty()) {
        return false;
    }
    return address.front() == '"' ? matchesQuoted(address) : matchesUnquoted(address);
}

}  // namespace ludo
