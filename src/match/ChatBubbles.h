#pragma once
// A participant's chat bubble: a phrase or an emoji shown over his panel with the bubble's
// animation.

#include <string>

#include "platform/Types.h"

namespace ludo {

class PlayerObject;

// Both do nothing for a participant without a bubble (a position nobody sits at).
void showPhraseBubble(PlayerObject& sender, const std::string& phrase);
void showEmojiBubble(PlayerObject& sender, const platform::Picture& emoji);

}  // namespace ludo
