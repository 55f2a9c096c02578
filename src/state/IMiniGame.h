#pragma once
// How the match flow drives the board.

namespace ludo {

class IMiniGame {
public:
    virtual ~IMiniGame() = default;
    virtual void setMyTurn() = 0;
    virtual void setOpponentTurn() = 0;
    // Not part of this game; implementations fail with a clear error.
    virtual void CheckShot() = 0;
    virtual void BotTurn(bool first) = 0;
};

}  // namespace ludo
