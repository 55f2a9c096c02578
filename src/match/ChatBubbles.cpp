/*
 * Puts a phrase or an emoji into the participant's one bubble, hides the other kind of content,
 * then shows the bubble and plays its animation.
 */
#include "match/ChatBubbles.h"

#include "board/PlayerObject.h"

namespace ludo {

namespace {
constexpr const char* kBubbleAnimation = "MessageBubbleAnimation";

// All three objects are required, because both functions below use each of them without another
// check.
bool hasBubble(const PlayerObject& p) {
    return p.ChatBubble != nullptr && p.ChatBubbleText != nullptr && p.ChatbubbleImage != nullptr;
}
}  // namespace

void showPhraseBubble(PlayerObject& sender, const std::string& phrase) {
    if (!hasBubble(sender)) {
        return;
    }
    sender.ChatBubbleText->setActive(true);
    sender.ChatBubbleText->setText(phrase);
    // The picture of an earlier emoji would otherwise stay visible with the phrase.
    sender.ChatbubbleImage->setActive(false);
    sender.ChatBubble->setActive(true);
    sender.ChatBubble->playAnimation(kBubbleAnimation);
}

void showEmojiBubble(PlayerObject& sender, const platform::Picture& emoji) {
    if (!hasBubble(sender)) {
        return;
    }
    sender.ChatBubbleText->setActive(false);
    sender.ChatbubbleImage->setActive(true);
    sender.ChatbubbleImage->setPicture(emoji);
    sender.ChatBubble->setActive(true);
    sender.ChatBubble->playAnimation(kBubbleAnimation);
}

}  // namespace ludo
