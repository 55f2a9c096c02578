#pragma once
// The match flow's leave confirmation and its keys: the exit asks before a running match is
// left, and the keyboard plays what a tap plays (roll, choose a pawn, leave, close).

#include <vector>

namespace ludo {

class GameGUIController;
class LudoPawnController;

class MatchKeys {
public:
    explicit MatchKeys(GameGUIController& flow) : flow_(flow) {}
    MatchKeys(const MatchKeys&) = delete;
    MatchKeys& operator=(const MatchKeys&) = delete;

    // The exit (button or Esc): asks first while the match runs, leaves at once otherwise.
    void ExitButton();
    void StayInMatch();
    void ConfirmLeave();
    // The in-match menu is up (or on its way out).
    bool inMatchMenuShown() const;
    // Esc: closes the top window, or asks to leave.
    void BackKey();
    // Space or Enter: moves the pawn the keyboard chose, marks the first one offered, or rolls.
    void ActionKey();
    // 1..4: moves that pawn when it is offered.
    void PawnKey(int number);
    // Arrows: moves the keyboard's mark among the offered pawns.
    void StepKeyChoice(int step);

private:
    std::vector<LudoPawnController*> offeredPawns() const;
    LudoPawnController* keyChoice() const;

    GameGUIController& flow_;
};

}  // namespace ludo
