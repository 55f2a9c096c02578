/*
 * Writes and reads the chat text that invites to a private room. A received text is first tested
 * for the marker, then split at the semicolons and checked field by field; the first failed check
 * ends the parse with its reason in `why`. The result owns its strings, so the message may go away
 * afterwards.
 */
#include "online/PrivateInvitation.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace ludo {

namespace {

// The empty check is needed because all_of is true for an empty range.
bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Empty fields are kept, so positions stay fixed: "a;;b" gives "a", "" and "b". The views point
// into `text`, which must outlive them.
std::vector<std::string_view> splitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(';', start);
        fields.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return fields;
        }
        start = end + 1;
    }
}

}  // namespace

bool isInvitationText(std::string_view text) {
    return text.find(kInvitationMarker) != std::string_view::npos;
}

std::optional<PrivateInvitation> parsePrivateInvitation(std::string_view text, std::string& why) {
    const std::vector<std::string_view> fields = splitFields(text);
    if (fields.size() < 4) {
        why = "fewer than four fields";
        return std::nullopt;
    }
    const std::string_view fee = fields[2];
    int value = 0;
    // Digits only: a sign or a fee past the coin range would charge what nobody agreed to.
    const auto [end, error] = std::from_chars(fee.data(), fee.data() + fee.size(), value);
    // Both checks are needed: "-5" converts but isn't all digits, while "99999999999" is all
    // digits but overflows an int.
    if (!allDigits(fee) || error != std::errc() || end != fee.data() + fee.size()) {
        why = "fee is not a decimal number of coins";
        return std::nullopt;
    }
    const std::string_view code = fields[3];
    if (code.size() != kInvitationCodeLength || !allDigits(code)) {
        why = "room code is not " + std::to_string(kInvitationCodeLength) + " digits";
        return std::nullopt;
    }
    return PrivateInvitation{withoutControlCharacters(fields[1]), std::string(fee), value,
                             std::string(code)};
}

std::string withoutControlCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, the bytes of a UTF-8 letter are negative and would be dropped by
        // the comparison below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out.push_back(c);
        }
    }
    return out;
}

std::string invitationText(std::string_view name, int fee, std::string_view code) {
    return std::string(kInvitationMarker) + ";" + std::string(name) + ";" + std::to_string(fee) +
           ";" + std::string(code);
}

}  // namespace ludo
