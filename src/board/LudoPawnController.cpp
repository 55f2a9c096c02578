/*
 * Runs one pawn through a move and its consequences, asking the rules library for decisions and
 * carrying them out on the board objects. A move enters through MakeMove, MakeMovePC or
 * PlayRemoteMove, which differ in the mover they record; startMove then plans timed hops, and the
 * last hop's tween calls MoveFinished. From there resolveLanding applies joints, captures and
 * home, and takeTurnDecision grants another roll, ends the turn or reports a received move as
 * played. The pawn shares steps and nextShotPossible with the turn controller, which must be set
 * before a move starts. The logical position jumps to the destination at once, while the drawn
 * pawn follows.
 */
#include "board/LudoPawnController.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

#include "board/GameDiceController.h"
#include "board/LudoGameController.h"
#include "board/LudoPathObjectController.h"
#include "board/PlayerObject.h"
#include "board/RulesBoard.h"
#include "platform/App.h"
#include "state/GameManager.h"

namespace ludo {

using platform::Vec2;

namespace {
// "<prefix><n>" without touching the heap: these lines are written on every legal-move test.
struct NumberLine {
    // The view points into this buffer, so a NumberLine must outlive every use of its view and
    // must not be copied. The 24 bytes kept back from the prefix hold any long long, whose longest
    // form is 20 characters with its sign; a prefix beyond 40 characters is cut.
    char text[64];
    std::string_view view;
    NumberLine(std::string_view prefix, long long n) {
        const std::size_t length = std::min(prefix.size(), sizeof text - 24);
        std::memcpy(text, prefix.data(), length);
        const auto result = std::to_chars(text + length, text + sizeof text, n);
        view = std::string_view(text, static_cast<std::size_t>(result.ptr - text));
    }
};
}  // namespace

LudoPawnController::LudoPawnController(platform::App& app, platform::UiObject& object, Path path_,
                                       int pawnIndex)
    : Component(app, object),
      pawnTop(wire("pawnTop")),
      pawnTopMultiple(wire("pawnTopMultiple")),
      highlight(wire("highlight")),
      keyFocus(wire("highlight/keyFocus")),
      dimmed(wire("dimmed")),
      path(std::move(path_)),
      rect(object),
      initScale(object.scale()),
      index(pawnIndex),
      initPosition(object.position()),
      gm_(app.state<GameManager>()) {
    // Joints exist in Master mode alone; this flag is what decideLanding receives when the pawn
    // lands.
    canMakeJoint = gm_.mode == MyGameMode::Master;
    showSingleHead();
    highlight.setActive(false);
    keyFocus.setActive(false);
    dimmed.setActive(false);
    object.setInteractable(false);
    // The listener captures this pawn, which is why the destructor clears the object's listeners.
    // The object starts non-interactable, so clicks wait until Highlight offers the pawn.
    object.addClickListener([this]() { MakeMove(); });
}

LudoPawnController::~LudoPawnController() {
    object().clearClickListeners();
}

void LudoPawnController::Start() {
    // A controller given earlier through setController is kept; the scene search is the fallback.
    // Failing here keeps the later unchecked uses of ludoController from meeting null.
    if (ludoController == nullptr) {
        ludoController = app().findSceneComponent<LudoGameController>();
    }
    if (ludoController == nullptr) {
        throw platform::MissingSceneObject("GameSpecific (turn controller for " + object().path() +
                                           ")");
    }
}

LudoPathObjectController* LudoPawnController::squareAt(int position) const {
    // The base is position -1, so a pawn at home in its base gets null here, as does any index
    // past the path's end.
    if (position < 0 || position >= pathLength()) {
        return nullptr;
    }
    return path[static_cast<std::size_t>(position)];
}

PlayerObject* LudoPawnController::seatOf(int seatIndex) const {
    if (seatIndex < 0 || seatIndex >= static_cast<int>(gm_.playerObjects.size())) {
        return nullptr;
    }
    return gm_.playerObjects[static_cast<std::size_t>(seatIndex)].get();
}

PlayerObject* LudoPawnController::currentSeat() const {
    return gm_.currentPlayer.get();
}

bool LudoPawnController::currentSeatIsBot() const {
    const PlayerObject* seat = currentSeat();
    return seat != nullptr && seat->isBot;
}

void LudoPawnController::Highlight(bool active) {
    // A bot's pawn is not lit or made clickable, yet CheckIfCanMove still returns true for it, so
    // callers can collect a bot's candidates through the same call.
    const bool offered = active && !currentSeatIsBot();
    object().setInteractable(offered);
    highlight.setActive(offered);
    keyFocus.setActive(false);
}

bool LudoPawnController::CheckIfCanMove(int dieValue) {
    if (!legalMove(dieValue, true)) {
        return false;
    }
    Highlight(true);
    return true;
}

bool LudoPawnController::legalMove(int dieValue, bool writeLog) const {
    const rules::BoardState board = boardAlongPath(*this, gm_);
    // The test runs on a board state built for this call along the pawn's own path, so it changes
    // nothing and can be asked for any die value.
    const rules::MoveCheck check = rules::checkMove(
        board, rules::Move{playerIndex, index, dieValue}, gm_.needToKillOpponentToEnterHome);
    if (writeLog && check == rules::MoveCheck::Blockade) {
        log("blockade");
    }
    return check == rules::MoveCheck::Legal;
}

int LudoPawnController::GetMoveScore(int dieValue) {
    // Whether home is open is read from the current seat, not from the pawn's owner, so the score
    // fits only while the owner is the one playing. With no current seat, home counts as closed.
    const PlayerObject* seat = currentSeat();
    return rules::moveScore(boardAlongPath(*this, gm_), rules::Move{playerIndex, index, dieValue},
                            gm_.mode == MyGameMode::Quick, seat != nullptr && seat->canEnterHome);
}

void LudoPawnController::MakeMove() {
    log("Make move button");
    // Must come before startMove, which overwrites steps with the halved walk of a joint. With a 6
    // rolled, the announcement carries 6 while the pair walks 3 squares.
    ludoController->announcePawnMove(index, ludoController->steps);
    startMove(Mover::Local);
}

void LudoPawnController::MakeMovePC() {
    startMove(currentSeatIsBot() ? Mover::Bot : Mover::Other);
}

void LudoPawnController::PlayRemoteMove() {
    startMove(Mover::Remote);
}

void LudoPawnController::startMove(Mover mover) {
    LudoGameController& controller = *ludoController;
    // Observers get the full die value, so this too precedes the halving below.
    controller.notifyMoveStarted(*this, controller.steps);
    if (inJoint()) {
        controller.steps = walkLength(controller.steps);
    }
    // Both pawns of a joint carry the move's origin: whichever takes the turn decision must know
    // whether this device continues the turn.
    recordMover(mover);
    if (inJoint()) {
        pawnInJoint->recordMover(mover);
    }
    if (mover == Mover::Local) {
        // takeTurnDecision continues a local move only while this flag is set.
        gm_.diceShot = true;
        controller.flow().PauseTimers();
        controller.Unhighlight();
    } else if (touchesCurrentTimer()) {
        controller.flow().PauseTimers();
    }
    if (!isOnBoard) {
        GoToStartPosition();
    } else if (inJoint()) {
        // Both pawns of a joint walk the same distance. The partner goes first, so this pawn is
        // brought to the front after it and is drawn on top.
        pawnInJoint->MoveBySteps(controller.steps);
        MoveBySteps(controller.steps);
    } else {
        MoveBySteps(controller.steps);
    }
    isOnBoard = true;
}

void LudoPawnController::recordMover(Mover mover) {
    mover_ = mover;
    // The seat is fixed now because the current seat may change while the pawn walks; countHome
    // and takeTurnDecision later use this one. A received move belongs to the pawn's owner, other
    // moves to the seat playing at the start.
    moveSeat_ = mover == Mover::Remote ? seatOf(playerIndex) : currentSeat();
}

bool LudoPawnController::touchesCurrentTimer() const {
    return mover_ != Mover::Remote || seatOf(playerIndex) == currentSeat();
}

void LudoPawnController::GoToStartPosition() {
    rect.bringToFront();
    // The pawn counts as standing on square 0 before the hop ends, but it joins that square's list
    // only in MoveFinished.
    currentPosition = 0;
    isOnBoard = true;
    moving_ = true;
    scheduleHop(0, initPosition, squareAt(0)->position(), MoveToStartPositionSpeed, true, true);
}

void LudoPawnController::MoveBySteps(int count) {
    if (LudoPathObjectController* left = squareAt(currentPosition)) {
        // A walking pawn is on no square's list until it arrives. Those left behind are spread
        // again to close the gap.
        left->RemovePawn(this);
        RepositionPawns(static_cast<int>(left->pawns.size()), currentPosition);
    }
    rect.bringToFront();
    moving_ = true;
    Vec2 from = rect.position();
    if (count <= 0) {
        // Nothing to walk (a joint halving a 1): the move ends where it is.
        scheduleHop(0, from, from, 0, true, false);
        return;
    }
    // Planning moves currentPosition straight to the destination. From position 3 with count 3,
    // hops to squares 4, 5 and 6 start at 0, 0.13 and 0.26 seconds, and the third is marked last.
    // A walk that meets the path's end stops there and marks that hop last instead, so the move
    // still finishes.
    for (int i = 0; i < count && currentPosition + 1 < pathLength(); ++i) {
        ++currentPosition;
        const Vec2 to = squareAt(currentPosition)->position();
        const bool last = i == count - 1 || currentPosition + 1 == pathLength();
        scheduleHop(i, from, to, singlePathSpeed, last, true);
        from = to;
    }
}

void LudoPawnController::scheduleHop(int delayHops, Vec2 from, Vec2 to, double duration, bool last,
                                     bool withSound) {
    // Pawns are drawn a fifth larger while they travel; MoveFinished and PlaceAt set the normal
    // scale again.
    rect.setScale({initScale.x * 1.2F, initScale.y * 1.2F});
    if (delayHops == 0) {
        if (withSound) {
            playStepSound();
        }
        startHopTween(from, to, duration, last);
        return;
    }
    // The hop's data waits in the pawn, so the delayed call carries only an index.
    if (static_cast<std::size_t>(delayHops) >= hops_.size()) {
        hops_.resize(static_cast<std::size_t>(delayHops) + 1);
    }
    // The slot number is the hop number, so each walk overwrites the plans of the previous one.
    // Slot 0 stays unused because the first hop starts at once.
    hops_[static_cast<std::size_t>(delayHops)] = PlannedHop{from, to, duration, last, withSound};
    // The delay per hop equals the duration of a walking hop, so each tween begins where and when
    // the one before it ends.
    Invoke("Hop", delayHops * static_cast<double>(singlePathSpeed), [this, delayHops]() {
        const PlannedHop hop = hops_[static_cast<std::size_t>(delayHops)];
        if (hop.withSound) {
            playStepSound();
        }
        startHopTween(hop.from, hop.to, hop.duration, hop.last);
    });
}

void LudoPawnController::startHopTween(Vec2 from, Vec2 to, double duration, bool last) {
    platform::Scheduler::Callback done;
    // Only the last hop carries the callback, so MoveFinished runs once for a walk and not on
    // every square.
    if (last) {
        done = [this]() { MoveFinished(); };
    }
    scheduler().tween(
        this, "Hop", from, to, duration, [this](Vec2 value) { UpdatePosition(value); },
        std::move(done));
}

void LudoPawnController::playStepSound() {
    if (sound.empty()) {
        return;
    }
    engine().playSound(sound[static_cast<std::size_t>(currentAudioSource) % sound.size()]);
    ++currentAudioSource;
}

void LudoPawnController::stopWalking() {
    // The waiting hops and the running tween are separate things under the same name, and both
    // must go: a hop left waiting would drag the pawn off again after it was placed elsewhere.
    CancelInvoke("Hop");
    scheduler().cancelTween(this, "Hop");
    moving_ = false;
}

void LudoPawnController::showSingleHead() {
    pawnTop.setActive(true);
    pawnTopMultiple.setActive(false);
}

void LudoPawnController::showJointHead() {
    pawnTop.setActive(false);
    pawnTopMultiple.setActive(true);
}

void LudoPawnController::FormJoint(LudoPawnController& main, LudoPawnController& second) {
    // The links must stay mutual with exactly one main pawn, since MoveFinished uses mainInJoint
    // to pick which of the two resolves the landing.
    main.mainInJoint = true;
    main.pawnInJoint = &second;
    second.mainInJoint = false;
    second.pawnInJoint = &main;
    main.showJointHead();
    second.showJointHead();
}

void LudoPawnController::PlaceAt(int position) {
    stopWalking();
    // Any negative position means the base, and one past the end becomes the last square: on a
    // path of 10 squares, 12 becomes 9.
    currentPosition = position < 0 ? -1 : std::min(position, pathLength() - 1);
    isOnBoard = currentPosition >= 0;
    rect.setPosition(isOnBoard ? squareAt(currentPosition)->position() : initPosition);
    rect.setScale(initScale);
}

void LudoPawnController::GoToInitPosition(bool /*callEnd*/) {
    // This has to be tested before stopWalking clears moving_. Without the call, the controller
    // would go on waiting for a move that no longer ends by itself.
    if (moving_ && mover_ == Mover::Remote) {
        ludoController->remoteMoveEnded();  // cut short: the next received move may start
    }
    engine().playSound(killedPawnSound);
    rect.bringToFront();
    stopWalking();
    if (LudoPathObjectController* square = squareAt(currentPosition)) {
        square->RemovePawn(this);
    }
    // With the position at -1, MoveFinished stops after restoring the scale when the pawn reaches
    // its base, so no landing is resolved and no turn decision is taken.
    currentPosition = -1;
    isOnBoard = false;
    showSingleHead();
    moving_ = true;
    scheduleHop(0, rect.position(), initPosition, MoveToStartPositionSpeed, true, false);
    if (LudoPawnController* partner = pawnInJoint) {
        // The partner's link back is cut before the call below; otherwise the two pawns would send
        // each other home without end.
        partner->pawnInJoint = nullptr;
        partner->mainInJoint = false;
        partner->GoToInitPosition(false);
        pawnInJoint = nullptr;
        mainInJoint = false;
    }
}

void LudoPawnController::MoveFinished() {
    moving_ = false;
    rect.setScale(initScale);
    if (currentPosition < 0) {
        return;
    }
    // The pawn is listed before any rule is applied, so the square's contents include the pawn
    // that has just landed.
    squareAt(currentPosition)->AddPawn(this);
    if (inJoint()) {
        // The pair's landing is resolved once, when the later of the two arrives, by the main
        // pawn for both: their last hops may complete in either order.
        if (pawnInJoint->moving_) {
            return;
        }
        LudoPawnController& main = mainInJoint ? *this : *pawnInJoint;
        main.resolveLanding();
        return;
    }
    resolveLanding();
}

void LudoPawnController::resolveLanding() {
    LudoPathObjectController& square = *squareAt(currentPosition);
    log("Main in joint");
    log(NumberLine("Pawns count: ", static_cast<long long>(square.pawns.size())).view);
    LudoPawnController* handedOver = nullptr;
    rules::SquareContents contents;
    // The rules see seats and pawn indices only; the answer comes back in the same terms and
    // standingOn maps it to pawns again.
    for (const LudoPawnController* standing : square.pawns) {
        contents.add(occupantOf(*standing));
    }
    const rules::Landing landing =
        rules::decideLanding(contents, occupantOf(*this), square.isProtectedPlace, canMakeJoint);
    if (landing.splitJoint) {
        // The partner is remembered before the links are cleared, because it still has its own
        // landing to resolve below.
        handedOver = pawnInJoint;
        pawnInJoint->pawnInJoint = nullptr;
        pawnInJoint->mainInJoint = false;
        pawnInJoint->showSingleHead();
        pawnInJoint = nullptr;
        mainInJoint = false;
        showSingleHead();
    }
    applyLanding(square, landing);
    // The count is taken after captures, so pawns sent home leave no gap. A pair still joined is
    // not spread, and its pawns stay on the same spot.
    if (!inJoint()) {
        RepositionPawns(static_cast<int>(square.pawns.size()), currentPosition);
    }
    if (currentPosition == pathLength() - 1) {
        engine().playSound(inHomeSound);
    }
    if (countHome()) {
        return;  // the seat has finished: the match flow takes it from here
    }
    if (handedOver != nullptr) {
        // The split joint's second pawn ends its own move as a single pawn and decides the turn.
        if (touchesCurrentTimer()) {
            ludoController->flow().restartTimer();
        }
        // The partner's landing is judged on the square as this pawn's landing left it. It carries
        // the same mover, so returning afterwards leaves a single turn decision for the whole
        // move.
        handedOver->resolveLanding();
        return;
    }
    takeTurnDecision();
}

LudoPawnController* LudoPawnController::standingOn(const LudoPathObjectController& square,
                                                   rules::Occupant occupant) {
    for (LudoPawnController* p : square.pawns) {
        if (p->playerIndex == occupant.seat && p->index == occupant.pawn) {
            return p;
        }
    }
    return nullptr;
}

void LudoPawnController::applyLanding(LudoPathObjectController& square,
                                      const rules::Landing& landing) {
    // A negative jointWith means no joint. When one forms, the arriving pawn becomes its main
    // pawn.
    if (landing.jointWith >= 0) {
        if (LudoPawnController* other = standingOn(
                square, rules::Occupant{static_cast<std::int8_t>(playerIndex),
                                        static_cast<std::int8_t>(landing.jointWith), -1})) {
            FormJoint(*this, *other);
            log("Joint");
        }
    }
    for (int i = 0; i < landing.capturedCount; ++i) {
        // Each victim is looked up afresh because a capture shortens the square's list. A pawn
        // already sent home with its joint partner is no longer found and is skipped.
        if (LudoPawnController* victim =
                standingOn(square, landing.captured[static_cast<std::size_t>(i)])) {
            capture(*victim);
        }
    }
}

void LudoPawnController::capture(LudoPawnController& victim) {
    ludoController->nextShotPossible =
        board::rules::anotherRollAfterLanding(ludoController->nextShotPossible, true, false);
    if (PlayerObject* mover = seatOf(playerIndex)) {
        // A capture opens home for the capturing pawn's owner, and the lock shown on the board
        // disappears with it.
        mover->canEnterHome = true;
        if (mover->homeLockObjects != nullptr) {
            mover->homeLockObjects->setActive(false);
        }
    }
    // Reported before the victim is sent home, while its joint is still intact, so the partner can
    // be reported as well.
    ludoController->notifyCapture(*this, victim);
    if (victim.inJoint()) {
        ludoController->notifyCapture(*this, *victim.pawnInJoint);
    }
    victim.object().playAnimation("SentHome");
    victim.GoToInitPosition(false);
}

bool LudoPawnController::countHome() {
    PlayerObject* seat = moveSeat_;
    // Only the device that plays the move for the local player or a bot counts pawns home; for
    // other movers this returns false and the landing goes on.
    const bool continuesHere = myTurn() || moveByBot();
    if (!continuesHere || seat == nullptr || currentPosition != pathLength() - 1) {
        return false;
    }
    log("FINISHSSSS");
    ++seat->finishedPawns;
    const bool seatDone =
        board::rules::seatFinished(seat->finishedPawns, gm_.mode == MyGameMode::Quick);
    ludoController->notifyPawnHome(*this, seatDone);
    // True tells resolveLanding to stop, so a finished seat gets neither another roll nor a normal
    // end of turn from here.
    if (seatDone) {
        ludoController->flow().FinishedGame();
        return true;
    }
    ludoController->nextShotPossible =
        board::rules::anotherRollAfterLanding(ludoController->nextShotPossible, false, true);
    return false;
}

void LudoPawnController::takeTurnDecision() {
    LudoGameController& controller = *ludoController;
    // A local move needs diceShot still set, while a bot's move does not. Everyone else only
    // watches: the timer resumes if it was this move's to touch, and a received move lets the next
    // one start.
    const bool continuesHere = (myTurn() && gm_.diceShot) || moveByBot();
    if (!continuesHere) {
        if (touchesCurrentTimer()) {
            controller.flow().restartTimer();
        }
        if (mover_ == Mover::Remote) {
            controller.remoteMoveEnded();
        }
        return;
    }
    if (controller.nextShotPossible) {
        PlayerObject* seat = moveSeat_;
        // The die belongs to the seat recorded at the start of the move, so the extra roll goes to
        // whoever earned it.
        if (seat != nullptr && seat->dice != nullptr) {
            seat->dice->EnableShot();
        }
        controller.flow().restartTimer();
        return;
    }
    log("move finished call finish turn");
    CheckTurnDelay();
}

void LudoPawnController::CheckTurnDelay() {
    // The turn ends one second after the landing rather than at once.
    Invoke("CheckTurnDelay", 1.0, [this]() { ludoController->flow().SendFinishTurn(); });
}

void LudoPawnController::RepositionPawns(int otherCount, int position) {
    LudoPathObjectController* square = squareAt(position);
    if (square == nullptr || otherCount <= 0) {
        return;
    }
    // Callers pass the size of the square's list, and the smaller of the two counts guards the
    // indexing below.
    const int n = std::min(otherCount, static_cast<int>(square->pawns.size()));
    if (n <= 0) {
        return;
    }
    // Other players' pawns first (latest arrival first), the local player's last, so the local
    // player's pawns are drawn on top.
    std::array<LudoPawnController*, 16> order{};
    const int capacity = static_cast<int>(order.size());
    int front = capacity;
    std::array<LudoPawnController*, 16> mine{};
    int mineCount = 0;
    for (int i = 0; i < n && i < capacity; ++i) {
        LudoPawnController* p = square->pawns[static_cast<std::size_t>(i)];
        if (p->playerIndex == gm_.myPlayerIndex) {
            mine[static_cast<std::size_t>(mineCount++)] = p;
        } else {
            // Filling from the back reverses the order of arrival. If A, the local player's B and
            // then C arrived, the layout is C, A, B, and B is brought to the front last.
            order[static_cast<std::size_t>(--front)] = p;
        }
    }
    std::array<LudoPawnController*, 16> laidOut{};
    std::size_t placed = 0;
    for (int i = front; i < capacity; ++i) {
        laidOut[placed++] = order[static_cast<std::size_t>(i)];
    }
    for (int i = 0; i < mineCount; ++i) {
        laidOut[placed++] = mine[static_cast<std::size_t>(i)];
    }
    // The pawns share a fixed width and shrink as they grow in number. One pawn sits centred at
    // full scale; two stand 5 units either side of the centre at 0.95; three are about 6.7 apart
    // at 0.9.
    const float w = 20.0F / static_cast<float>(n);
    const float f = 1.05F - 0.05F * static_cast<float>(n);
    const Vec2 at = square->position();
    for (std::size_t k = 0; k < placed; ++k) {
        const float offset = w * (static_cast<float>(k) - static_cast<float>(n - 1) / 2.0F);
        laidOut[k]->rect.setPosition({at.x + offset, at.y});
        laidOut[k]->rect.setScale({initScale.x * f, initScale.y * f});
        laidOut[k]->rect.bringToFront();
    }
}

}  // namespace ludo
