#pragma once
// The match flow's setup: the participants in turn order, their screen positions, colours, entry
// fee, prizes and home locks; then the start barrier.

namespace ludo {

class GameGUIController;

class MatchSeating {
public:
    explicit MatchSeating(GameGUIController& flow) : flow_(flow) {}
    MatchSeating(const MatchSeating&) = delete;
    MatchSeating& operator=(const MatchSeating&) = delete;

    // Builds the match on this phone and waits at the barrier.
    void setupMatch();

private:
    // The match as the server's snapshot has it, for a phone coming back into it.
    void setupRejoinedMatch();
    void restoreBoard(const struct MatchSnapshot& snapshot);
    void applyColours(int r);
    void chargeEntryFee();
    void buildParticipants();
    void assignPositions();
    void seatAt(int participant, int position, int visit);
    void setPrizes();
    void showHomeLocks();
    void countBotsAndAbsentHumans();

    GameGUIController& flow_;
};

}  // namespace ludo
