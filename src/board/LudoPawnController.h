#pragma once
// One pawn: its owner, its path and where it stands. Answers the legal-move test and the bot's
// preference, walks its moves hop by hop, and when a move ends resolves the landing square
// (joints, captures, protected squares, home) and, for the seat whose turn it is on this
// device, decides between another roll and the end of the turn.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardLayout.h"
#include "board/MatchRules.h"
#include "platform/Component.h"
#include "rules/Pawns.h"

namespace ludo {

class GameManager;
class LudoGameController;
class LudoPathObjectController;
class PlayerObject;

class LudoPawnController : public platform::Component {
public:
    using Path = std::vector<LudoPathObjectController*>;

    // `path` is the owner's path of L squares; the pawn's present position is its base spot.
    LudoPawnController(platform::App& app, platform::UiObject& object, Path path, int pawnIndex);
    ~LudoPawnController() override;

    void Start() override;

    void setPlayerIndex(int value) { playerIndex = value; }
    void setController(LudoGameController* controller) { ludoController = controller; }

    void Highlight(bool active);
    bool CheckIfCanMove(int dieValue);
    // The legal-move test alone: no highlight, no log lines.
    bool IsLegalMove(int dieValue) const { return legalMove(dieValue, false); }
    int GetMoveScore(int dieValue);
    void MakeMove();
    void MakeMovePC();
    // A move another phone played for this pawn's owner (received as PawnMove): it counts for
    // the owner even when the owner's turn is over here by the time it is played.
    void PlayRemoteMove();
    void GoToStartPosition();
    void GoToInitPosition(bool callEnd);
    void MoveBySteps(int count);
    void MoveFinished();
    void RepositionPawns(int otherCount, int position);
    void CheckTurnDelay();

    int pathLength() const { return static_cast<int>(path.size()); }
    bool inJoint() const { return pawnInJoint != nullptr; }
    // Walking or hopping to or from the base.
    bool moving() const { return moving_; }
    // Squares a move of `dieValue` walks (half for a joint).
    int walkLength(int dieValue) const { return board::rules::walkLength(dieValue, inJoint()); }
    // Puts the pawn straight onto a path index (-1: base) without a move; for setting up a
    // position. The caller lists the pawn on its square.
    void PlaceAt(int position);
    // Pairs two pawns standing on one square into a joint, `main` leading.
    static void FormJoint(LudoPawnController& main, LudoPawnController& second);

    // --- fields the rules use
    std::string killedPawnSound = "killedPawn";
    std::string inHomeSound = "inHome";
    platform::UiObject& pawnTop;
    platform::UiObject& pawnTopMultiple;
    LudoPawnController* pawnInJoint = nullptr;
    bool mainInJoint = false;
    platform::UiObject& highlight;
    // The keyboard's choice among the highlighted pawns (inside the highlight).
    platform::UiObject& keyFocus;
    // Shown faded: another of the local player's pawns may move, this one may not.
    platform::UiObject& dimmed;
    bool isOnBoard = false;
    LudoGameController* ludoController = nullptr;
    Path path;
    int currentPosition = -1;
    float singlePathSpeed = 0.13F;
    float MoveToStartPositionSpeed = 0.25F;
    platform::UiObject& rect;
    platform::Vec2 initScale;
    int index = 0;
    int playerIndex = 0;
    std::vector<std::string> sound{"step0", "step1", "step2", "step3"};
    platform::Vec2 initPosition;
    bool canMakeJoint = false;
    int currentAudioSource = 0;

private:
    // Who plays the move under way: the local player, a bot, another phone's player as the
    // current seat (MakeMovePC), or a received move (PlayRemoteMove).
    enum class Mover { Local, Bot, Other, Remote };

    // Who played the move under way, taken when it starts: a remote player's move can still be
    // walking when his turn has been handed on, and must not count for the seat now playing.
    PlayerObject* moveSeat_ = nullptr;
    // Nothing before the first move.
    std::optional<Mover> mover_;
    // The move under way is the local player's, or a bot's this phone plays.
    bool myTurn() const { return mover_ == Mover::Local; }
    bool moveByBot() const { return mover_ == Mover::Bot; }

    bool legalMove(int dieValue, bool writeLog) const;
    LudoPathObjectController* squareAt(int position) const;
    PlayerObject* seatOf(int seatIndex) const;
    PlayerObject* currentSeat() const;
    bool currentSeatIsBot() const;
    void startMove(Mover mover);
    void recordMover(Mover mover);
    // A received move whose owner's turn is over here leaves the current seat's timer alone.
    bool touchesCurrentTimer() const;
    void scheduleHop(int delayHops, platform::Vec2 from, platform::Vec2 to, double duration,
                     bool last, bool withSound);
    void startHopTween(platform::Vec2 from, platform::Vec2 to, double duration, bool last);
    void playStepSound();
    void UpdatePosition(platform::Vec2 value) { rect.setPosition(value); }
    void showSingleHead();
    void showJointHead();
    void stopWalking();
    // Steps 3 to 9 of the end of a move, for this pawn standing on its square.
    void resolveLanding();
    void applyLanding(LudoPathObjectController& square, const rules::Landing& landing);
    static LudoPawnController* standingOn(const LudoPathObjectController& square,
                                          rules::Occupant occupant);
    void capture(LudoPawnController& victim);
    bool countHome();
    void takeTurnDecision();

    struct PlannedHop {
        platform::Vec2 from, to;
        double duration = 0;
        bool last = false;
        bool withSound = false;
    };

    GameManager& gm_;
    bool moving_ = false;
    std::vector<PlannedHop> hops_;
};

}  // namespace ludo
