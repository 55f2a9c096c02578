#pragma once
// One button of the table list: a fixed table (seats and entry fee) played offline against bots
// or through random online matchmaking.

#include "platform/Component.h"

namespace ludo {

class SelectedTabluButtonClicked : public platform::Component {
public:
    SelectedTabluButtonClicked(platform::App& app, platform::UiObject& object, int tableNumber,
                               int fee);

    void Start() override;
    void startGame();

    // Also the number of seats of the match.
    int tableNumber = 2;
    int fee = 0;
};

}  // namespace ludo
