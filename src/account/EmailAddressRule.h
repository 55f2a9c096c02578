#pragma once
// The registration dialog's address rule: a case-sensitive test of the whole text.
//   local part: a quoted string ("...", its closing quote not escaped), or a lower-case letter or
//     digit, then dots (never two in a row), the characters -!#$%&'*+/=?^`{}|~ and word
//     characters, ending in a lower-case letter or digit;
//   then "@" and a domain: [d.d.d.d] with one to three digits each, or labels ending in dots
//     (a lower-case letter or digit, then word characters or hyphens) and a final label of 2 to
//     24 lower-case letters, digits or hyphens that begins and ends with a letter or digit;
//   one trailing line feed is tolerated.
// Word characters are ASCII letters, digits, the underscore and any non-ASCII character.

#include <string_view>

namespace ludo {

bool MatchesEmailAddressRule(std::string_view address);

}  // namespace ludo
