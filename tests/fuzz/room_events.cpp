// Room-level event contents as another phone sent them. The first byte picks the content's type
// (nothing, a 32-bit integer from the next four bytes, or the rest as text); every reader is
// tried on it, and what a reader accepts must be written out again to the same event.

#include <cstring>

#include "FuzzSupport.h"
#include "online/RoomEvents.h"

namespace {

using ludo::fuzz::require;
using ludo::platform::EventContent;

// The picking byte is never part of the content: "i" and "n" choose a type, and any other byte is
// dropped, so "xhello" gives the text "hello". Empty input counts as nothing.
EventContent contentOf(std::string_view input) {
    if (input.empty()) {
        return std::monostate{};
    }
    const char kind = input.front();
    input.remove_prefix(1);
    if (kind == 'i') {
        std::int32_t value = 0;
        // Copies at most four bytes, in the machine's own byte order; when fewer are left, the
        // rest of value stays zero.
        std::memcpy(&value, input.data(), std::min(input.size(), sizeof value));
        return value;
    }
    if (kind == 'n') {
        return std::monostate{};
    }
    return std::string(input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ludo;
    const EventContent content = contentOf(fuzz::textOf(data, size));

    // Compared with the content itself, so an accepted chat message must have one spelling. The
    // readers below compare parsed values instead, which lets a different spelling of the same
    // event pass.
    if (auto chat = parseChatMessage(content)) {
        require(encodeChatMessage(chat->phrase, chat->userId) == content,
                "a chat message is written back as it came");
    }
    if (auto emoji = parseChatEmojiMessage(content)) {
        require(parseChatEmojiMessage(encodeChatEmojiMessage(emoji->emojiIndex, emoji->userId)) ==
                    emoji,
                "an emoji message reads back as itself");
    }
    if (auto friendRequest = parseAddFriend(content)) {
        require(parseAddFriend(encodeAddFriend(friendRequest->senderId, friendRequest->senderName,
                                               friendRequest->addedUserId)) == friendRequest,
                "a friend request reads back as itself");
    }
    if (auto finished = parseFinishedGame(content)) {
        require(parseFinishedGame(encodeFinishedGame(*finished)) == finished,
                "a finished player reads back as himself");
        const bool bot = isBotId(*finished);
        require(bot == (finished->find(kBotIdMarker) != std::string::npos), "bot ids by marker");
    }
    if (auto turn = parseNextPlayerTurn(content)) {
        require(parseNextPlayerTurn(encodeNextPlayerTurn(*turn)) == turn,
                "a turn hand-over reads back as itself");
        // A turn code that names no event is allowed; only one that does must map back to the same
        // number.
        if (auto event = roomlinkEventFromCode(*turn)) {
            require(eventCode(*event) == *turn, "an event code names its event");
            require(!toString(*event).empty(), "every event has a name");
        }
    }
    // The result is dropped: this reader only has to get through any content.
    parseReadyToPlay(content);
    if (const auto* text = std::get_if<std::string>(&content)) {
        std::size_t total = 0;
        const auto fields = splitFields(*text, kEventFieldSeparator);
        for (std::string_view field : fields) {
            total += field.size();
        }
        // Fields of 2, 0 and 1 characters need a text of 3 + 3 - 1 = 5. An empty text must still
        // give one empty field, as no fields at all would wrap below zero.
        require(total + fields.size() - 1 == text->size(), "fields and separators make the text");
    }
    return 0;
}
