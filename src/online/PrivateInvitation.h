#pragma once
// The private-room invitation that travels as a private chat message:
// "INVITE_TO_PLAY_PRIVATE;" name ";" fee ";" code. Fields are not escaped, so a name holding
// ";" shifts the others; such a message fails the fee or code check and is refused.

#include <optional>
#include <string>
#include <string_view>

namespace ludo {

inline constexpr std::string_view kInvitationMarker = "INVITE_TO_PLAY_PRIVATE";
inline constexpr std::size_t kInvitationCodeLength = 8;

struct PrivateInvitation {
    std::string name;  // control characters removed: shown as plain text
    std::string feeText;
    int fee = 0;
    std::string code;
};

// Whether the chat message is meant as an invitation at all (the marker anywhere in it).
bool isInvitationText(std::string_view text);
// The invitation, or nothing with `why` saying what was wrong.
std::optional<PrivateInvitation> parsePrivateInvitation(std::string_view text, std::string& why);
// `text` without control characters (a newline or escape in a name cannot reshape the dialog).
std::string withoutControlCharacters(std::string_view text);
// The message text that invites to the room `code` with that fee.
std::string invitationText(std::string_view name, int fee, std::string_view code);

}  // namespace ludo
