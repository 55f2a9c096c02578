#pragma once
// The menu's fortune wheel as it is laid out: its sectors, rewards, weights, interval and cost.

namespace ludo {

class FortuneWheelManager;

namespace menu {

// Fills the sectors (labels under "<wheel>/Sectors/<i>/ValueTextObject") and the fields.
void layOutFortuneWheel(FortuneWheelManager& wheel);

}  // namespace menu
}  // namespace ludo
