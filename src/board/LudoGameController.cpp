/*
 * Plays die values on the board: it works out which pawns of the current seat may move, then moves
 * one, leaves the choice open or has the turn handed on. A local or bot roll arrives in
 * HighlightPawnsToMove once the die's animation has ended, and bots take their waits and values
 * from tables in the game state, stepped through by one shared counter. Room events come in by
 * another way: they are decoded, checked and compared with the sender's seat before they reach a
 * die or a pawn. Remote pawn moves run one at a time, and those that arrive meanwhile wait in a
 * queue. Turns and timers belong to the match flow, reached through flow().
 */
#include "board/LudoGameController.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "board/BoardLayout.h"
#include "board/GameDiceController.h"
#include "board/LudoPawnController.h"
#include "board/MatchRules.h"
#include "board/PlayerObject.h"
#include "board/RulesBoard.h"
#include "online/RoomEvents.h"
#include "platform/App.h"
#include "rules/MatchEvents.h"
#include "state/GameManager.h"

namespace ludo {

// Registered with the realtime service in place of the controller itself. The actor number is not
// passed on, so a caller that knows the sender's seat has to call OnRoomEvent directly with it.
class LudoGameController::EventListener final : public platform::RealtimeListener {
public:
    explicit EventListener(LudoGameController& owner) : owner_(owner) {}
    void OnEvent(int code, const platform::EventContent& content, int /*senderActor*/) override {
        // Read for each event, so the flag can change while the listener stays registered.
        if (owner_.listenToRoom_) {
            owner_.OnRoomEvent(code, content);
        }
    }

private:
    LudoGameController& owner_;
};

// Stands in for a missing match flow, so a misbuilt scene says what it lacks instead of crashing.
class LudoGameController::LoggingFlow final : public board::ITurnFlow {
public:
    explicit LoggingFlow(LudoGameController& owner) : owner_(owner) {}
    int currentPlayerIndex() const override {
        owner_.log("No match flow: currentPlayerIndex");
        // Only a filler that lets the caller go on; the log line is what tells that no flow is
        // set.
        return 0;
    }
    void PauseTimers() override { owner_.log("No match flow: PauseTimers"); }
    void restartTimer() override { owner_.log("No match flow: restartTimer"); }
    void SendFinishTurn() override { owner_.log("No match flow: SendFinishTurn"); }
    void FinishedGame() override { owner_.log("No match flow: FinishedGame"); }
    void PlayMyTurnSound() override { owner_.log("No match flow: PlayMyTurnSound"); }

private:
    LudoGameController& owner_;
};

// Enters itself as the game state's miniGame, which is how a die reaches BotTurn. The listener and
// the fallback flow are built before the body runs, which works because they only keep a reference
// to this object.
LudoGameController::LudoGameController(platform::App& app, platform::UiObject& object)
    : Component(app, object),
      gameBoard(wire("gameBoard")),
      gameBoardScaler(wire("gameBoardScaler")),
      CaptureBurst(wire("gameBoard/Effects/CaptureBurst")),
      HomeBurst(wire("gameBoard/Effects/HomeBurst")),
      Banner(wire("Banner")),
      gm_(app.state<GameManager>()),
      listener_(std::make_unique<EventListener>(*this)),
      loggingFlow_(std::make_unique<LoggingFlow>(*this)) {
    gm_.miniGame = this;
    // Each effect hides itself when its animation ends, so the code that shows one never has to
    // hide it. The lambda copies the pointer, because the loop variable is gone by the time the
    // animation ends.
    for (platform::UiObject* effect : {&CaptureBurst, &HomeBurst, &Banner}) {
        effect->setActive(false);
        effect->addAnimationEndListener([effect](const std::string&) { effect->setActive(false); });
    }
    if (auto* realtime = app.services().realtime.get()) {
        realtime->addListener(listener_.get());
    }
    fitBoard();
}

// The listener is taken off the service here, while listener_ still exists; afterwards the service
// would be left with a dangling pointer.
LudoGameController::~LudoGameController() {
    if (auto* realtime = app().services().realtime.get()) {
        realtime->removeListener(listener_.get());
    }
    // Another board may have entered itself in the meantime, and its entry must survive this
    // destructor.
    if (gm_.miniGame == this) {
        gm_.miniGame = nullptr;
    }
}

void LudoGameController::Start() {}

// One factor, taken from the two widths, is used for both axes, so the board keeps its
// proportions.
void LudoGameController::fitBoard() {
    const float scale = board::fitScale(gameBoard.size().x, gameBoardScaler.size().x);
    gameBoard.setScale({scale, scale});
}

// Resolved at each call, so a flow that is set late is picked up, and callers need no null check.
// Don't keep the returned reference across a change of gUIController.
board::ITurnFlow& LudoGameController::flow() {
    return gUIController != nullptr ? *gUIController : *loggingFlow_;
}

// Gives null for an index outside the list as well as for an empty slot, so one null check covers
// both.
PlayerObject* LudoGameController::seatAt(int seatIndex) const {
    if (seatIndex < 0 || seatIndex >= static_cast<int>(gm_.playerObjects.size())) {
        return nullptr;
    }
    return gm_.playerObjects[static_cast<std::size_t>(seatIndex)].get();
}

PlayerObject* LudoGameController::currentSeat() const {
    return gm_.currentPlayer.get();
}

bool LudoGameController::currentSeatIsBot() const {
    const PlayerObject* seat = currentSeat();
    return seat != nullptr && seat->isBot;
}

// The count of sixes belongs to one turn and starts again here. The first die is the one enabled;
// if the current seat is a bot, EnableShot calls BotTurn(false) instead of opening the button.
void LudoGameController::setMyTurn() {
    SixStepsCount = 0;
    gm_.diceShot = false;
    if (!dice.empty() && dice.front() != nullptr) {
        dice.front()->EnableShot();
    }
}

// Besides locking the first die, this clears highlights and dimming, so no pawn still looks
// selectable during another seat's turn.
void LudoGameController::setOpponentTurn() {
    SixStepsCount = 0;
    gm_.diceShot = false;
    if (!dice.empty() && dice.front() != nullptr) {
        dice.front()->DisableShot();
    }
    Unhighlight();
}

void LudoGameController::CheckShot() {
    throw std::logic_error(
        "LudoGameController::CheckShot is not implemented: this game has no "
        "shot to check");
}

void LudoGameController::Unhighlight() {
    for (const auto* colour : {&Pawns1, &Pawns2, &Pawns3, &Pawns4}) {
        for (LudoPawnController* pawn : *colour) {
            if (pawn != nullptr) {
                pawn->Highlight(false);
                pawn->dimmed.setActive(false);
            }
        }
    }
}

// Sets the dimming of each pawn either way, so offered pawns are also cleared of dimming left by
// an earlier call.
void LudoGameController::dimAllBut(const std::vector<LudoPawnController*>& offered) {
    for (const auto* colour : {&Pawns1, &Pawns2, &Pawns3, &Pawns4}) {
        for (LudoPawnController* pawn : *colour) {
            if (pawn != nullptr) {
                pawn->dimmed.setActive(std::find(offered.begin(), offered.end(), pawn) ==
                                       offered.end());
            }
        }
    }
}

// There is a single banner: a text shown while another is still up replaces it, as when a capture
// follows a six.
void LudoGameController::showBanner(const std::string& text) {
    Banner.setText(text);
    Banner.setActive(true);
    Banner.playAnimation("BannerShow");
}

// Placed before it is shown, so the burst does not appear for a moment where it last played.
void LudoGameController::playBurst(platform::UiObject& burst, platform::Vec2 at,
                                   const char* animation) {
    burst.setPosition(at);
    burst.setActive(true);
    burst.bringToFront();
    burst.playAnimation(animation);
}

// The flow is looked up when the second has passed, not when the call is scheduled.
void LudoGameController::sendFinishTurnWithDelay() {
    Invoke("sendFinishTurnWithDelay", 1.0, [this]() { flow().SendFinishTurn(); });
}

// Plays a rolled value for the current seat, taken from the game state; the player argument is
// ignored. Past the early exits for a missing seat or pawn, it ends in one of four ways: turn
// lost, a forced move, a choice among pawns, or no move and a hand-over.
void LudoGameController::HighlightPawnsToMove(int /*player*/, int value) {
    botPawns.clear();
    flow().restartTimer();
    steps = value;
    PlayerObject* seat = currentSeat();
    if (seat == nullptr) {
        log("No current seat to play " + std::to_string(value));
        return;
    }
    // Reported before the value is judged, so the observer also hears of a roll that loses the
    // turn.
    if (observer.diceValue) {
        observer.diceValue(flow().currentPlayerIndex(), value);
    }
    // The running count goes in and the new one comes back, which is why it must be reset when a
    // turn begins. The result also replaces the false that the die wrote to nextShotPossible when
    // it was rolled.
    const board::rules::DieOutcome outcome = board::rules::afterDieValue(value, SixStepsCount);
    nextShotPossible = outcome.anotherRoll;
    SixStepsCount = outcome.sixesInARow;
    // Leaves before any pawn is highlighted, so none is offered during the second before the
    // hand-over.
    if (outcome.turnLost) {
        showBanner(translate("Core", "Third six: turn lost"));
        sendFinishTurnWithDelay();
        return;
    }
    if (outcome.anotherRoll) {
        showBanner(translate("Core", "Six! Extra roll"));
        engine().playSound(extraRollSound);
    }
    // The first pawn stands for the whole seat, supplying the seat index and the path for the
    // board state. Only this slot is checked for null; the pawns named by the plan must be set as
    // well.
    const LudoPawnController* anyPawn = seat->pawns.front();
    if (anyPawn == nullptr) {
        log("No pawns for the current seat to play " + std::to_string(value));
        return;
    }
    const int seatIndex = anyPawn->playerIndex;
    const rules::BoardState board = boardAlongPath(*anyPawn, gm_);
    const rules::MovePlan plan =
        rules::planMove(board, seatIndex, value, gm_.needToKillOpponentToEnterHome);
    LudoPawnController* lastFound = nullptr;
    // The plan holds indices into the seat's pawns. The matching pointers are collected in
    // botPawns for a human seat too, since dimAllBut needs them below.
    for (int i = 0; i < plan.movable.count; ++i) {
        LudoPawnController* pawn =
            seat->pawns[static_cast<std::size_t>(plan.movable.pawns[static_cast<std::size_t>(i)])];
        pawn->Highlight(true);
        botPawns.push_back(pawn);
        lastFound = pawn;
    }
    const bool bot = seat->isBot;
    if (plan.kind == rules::MovePlan::Kind::Auto) {
        // One pawn, or the two pawns of one joint (which move through the second).
        LudoPawnController* moving = seat->pawns[static_cast<std::size_t>(plan.pawn)];
        // With nothing to choose, the bot moves without a further wait and without using up a step
        // of its schedule.
        if (bot) {
            if (botPawns.size() == 2) {
                log(lastFound == moving ? "AAA" : "BBB");
            }
            movePawn(moving, false);
        } else {
            moving->MakeMove();
        }
        return;
    }
    // The bot picks its pawn now, from the same board state as the plan, but moves it after a
    // delay. For a person nothing more is scheduled here: the movable pawns stay highlighted and
    // the others are dimmed.
    if (plan.kind == rules::MovePlan::Kind::Choose) {
        if (bot) {
            const int chosen = rules::botChoice(board, seatIndex, value, plan.movable,
                                                gm_.mode == MyGameMode::Quick);
            movePawn(seat->pawns[static_cast<std::size_t>(chosen)], true);
        } else {
            dimAllBut(botPawns);
        }
        return;
    }
    log("game controller call finish turn");
    // The timer was refilled at the top of this method; it is held again so that it does not run
    // during the wait for the hand-over.
    flow().PauseTimers();
    sendFinishTurnWithDelay();
}

// Schedules a bot's roll. Pass true only for the first roll of a turn: EnableShot passes false, so
// the sixes already counted survive an extra roll.
void LudoGameController::BotTurn(bool first) {
    if (first) {
        SixStepsCount = 0;
    }
    const auto n = static_cast<int>(gm_.botDelays.size());
    // Without a schedule there is nothing to index, so the turn is passed on instead of standing
    // still.
    if (n == 0 || gm_.botDiceValues.empty()) {
        log("Bot schedule is empty: the bot's turn is handed on");
        sendFinishTurnWithDelay();
        return;
    }
    const double delay =
        gm_.botDelays[static_cast<std::size_t>(rules::botDelayIndex(botCounter, n))];
    Invoke("RollDiceWithDelay", delay, [this]() { RollDiceWithDelay(); });
    // Stepped after the delay has been read, so the roll itself sees the next count: with
    // botCounter at 4 the delay is looked up with 4 and the die value with 5. Moving this line
    // shifts the values bots roll.
    ++botCounter;
}

void LudoGameController::RollDiceWithDelay() {
    const auto n = static_cast<int>(gm_.botDelays.size());
    const auto values = static_cast<int>(gm_.botDiceValues.size());
    PlayerObject* seat = currentSeat();
    // Checked again because the seat or the schedule may have changed during the wait.
    if (n == 0 || values == 0 || seat == nullptr || seat->dice == nullptr) {
        log("Bot roll without a schedule or a die: the turn is handed on");
        sendFinishTurnWithDelay();
        return;
    }
    int value =
        gm_.botDiceValues[static_cast<std::size_t>(rules::botValueIndex(botCounter, n, values))];
    // The die's SetDiceValue drops anything outside 1 to 6 without playing it, so an unclamped
    // value would leave the bot's turn hanging.
    if (!rules::isDieValue(value)) {
        log("Bot schedule value out of range: " + std::to_string(value));
        value = rules::clampDieValue(value);
    }
    // This only starts the spin. The value comes back through HighlightPawnsToMove when the
    // animation ends.
    seat->dice->RollDiceBot(value);
}

// A delayed move takes one step of the bot schedule, an immediate one takes none. With botCounter
// at 5 the wait is looked up with 5, and the counter becomes 6 only when the pawn sets off. An
// empty schedule means a wait of zero.
void LudoGameController::movePawn(LudoPawnController* pawn, bool delay) {
    if (!delay) {
        pawn->MakeMovePC();
        return;
    }
    const auto n = static_cast<int>(gm_.botDelays.size());
    const double wait =
        n == 0 ? 0.0 : gm_.botDelays[static_cast<std::size_t>(rules::botDelayIndex(botCounter, n))];
    // The raw pointer is held for the whole wait, so the pawn must still exist when it ends.
    Invoke("movePawn", wait, [this, pawn]() {
        ++botCounter;
        pawn->MakeMovePC();
    });
}

// Asks about the seat's chances in general, not about one die value. A pawn in motion answers yes
// at once, because the board is still changing under the rules' question.
bool LudoGameController::CanSeatEverMove(int seatIndex) const {
    const PlayerObject* seat = seatAt(seatIndex);
    if (seat == nullptr || seat->pawns.front() == nullptr) {
        return false;
    }
    for (const LudoPawnController* pawn : seat->pawns) {
        if (pawn != nullptr && pawn->moving()) {
            return true;
        }
    }
    const LudoPawnController& anyPawn = *seat->pawns.front();
    return rules::canSeatEverMove(boardAlongPath(anyPawn, gm_), anyPawn.playerIndex,
                                  gm_.needToKillOpponentToEnterHome);
}

// Sends the die value, not a distance: the receiving phone works out the walk with its own pawn's
// walkLength. Without a realtime service nothing is sent.
void LudoGameController::announcePawnMove(int pawnIndex, int dieValue) {
    if (auto* realtime = app().services().realtime.get()) {
        const rules::EncodedEvent event = rules::encode(
            rules::PawnMoveEvent{rules::Move{flow().currentPlayerIndex(), pawnIndex, dieValue}});
        raiseRoomEvent(*realtime, event.code, event.content);
    }
}

void LudoGameController::notifyMoveStarted(const LudoPawnController& pawn, int dieValue) {
    if (observer.moveStarted) {
        observer.moveStarted(pawn.playerIndex, pawn.index, dieValue);
    }
}

// Reports and shows the capture only. The extra roll named in the banner is not granted here, nor
// is the victim sent back.
void LudoGameController::notifyCapture(const LudoPawnController& mover,
                                       const LudoPawnController& victim) {
    if (observer.capture) {
        observer.capture(mover.playerIndex, mover.index, victim.playerIndex, victim.index);
    }
    playBurst(CaptureBurst, mover.object().position(), "Burst");
    showBanner(translate("Core", "Captured! Extra roll"));
}

// seatDone changes nothing but the banner's text; finishing the seat is not done here.
void LudoGameController::notifyPawnHome(const LudoPawnController& pawn, bool seatDone) {
    if (observer.pawnHome) {
        observer.pawnHome(pawn.playerIndex, pawn.index);
    }
    playBurst(HomeBurst, pawn.object().position(), "HomeArrival");
    showBanner(seatDone ? translate("Core", "All pawns home!")
                        : translate("Core", "Home! Extra roll"));
}

// --- room events

// The table's events reach the board's three handlers, with the phone that sent them.
class LudoGameController::BoardEventSink final : public rules::MatchEventSink {
public:
    BoardEventSink(LudoGameController& owner, std::optional<int> senderSeat)
        : owner_(owner), senderSeat_(senderSeat) {}
    void onDiceRoll(const rules::DiceRollEvent& event) override {
        owner_.onDiceRoll(event, senderSeat_);
    }
    void onPawnMove(const rules::PawnMoveEvent& event) override {
        owner_.onPawnMove(event.move, senderSeat_);
    }
    void onPawnRemove(const rules::PawnRemoveEvent& event) override {
        owner_.onPawnRemove(event, senderSeat_);
    }

private:
    LudoGameController& owner_;
    std::optional<int> senderSeat_;
};

// Filters in stages: board codes, text content, a readable event, then existing seat, pawn and die
// value. An event that fails a stage changes nothing on the board, and all but foreign codes leave
// a log line with the reason.
void LudoGameController::OnRoomEvent(int code, const platform::EventContent& content,
                                     std::optional<int> senderSeat) {
    log("Received event Ludo: " + std::to_string(code));
    if (!rules::isBoardEventCode(code)) {
        return;  // the match flow's and the online manager's events
    }
    const auto* text = std::get_if<std::string>(&content);
    if (text == nullptr) {
        log("Ignored board event " + std::to_string(code) + ": its content is not text");
        return;
    }
    // The cast relies on the code having passed isBoardEventCode above.
    const char* name = rules::nameOf(static_cast<rules::EventCode>(code));
    const std::optional<rules::MatchEvent> event = rules::parse(code, content);
    if (!event) {
        log(std::string("Ignored ") + name + ": unreadable \"" + *text + "\"");
        return;
    }
    const rules::EventCheck check =
        rules::check(*event, static_cast<int>(gm_.playerObjects.size()));
    if (check != rules::EventCheck::Ok) {
        log(std::string("Ignored ") + name + ": " + describeRefusal(*event, check));
        return;
    }
    // Built for this one event, because it carries the sender's seat along to the handler.
    BoardEventSink sink(*this, senderSeat);
    rules::apply(*event, sink);
}

// Numbers that the event type does not carry stay 0. A move refused for a die of 9 reads "die
// value 9"; a result without its own wording falls through to the general text.
std::string LudoGameController::describeRefusal(const rules::MatchEvent& event,
                                                rules::EventCheck check) {
    int seat = 0;
    int pawn = 0;
    int value = 0;
    if (const auto* roll = std::get_if<rules::DiceRollEvent>(&event)) {
        seat = roll->seat;
        value = roll->value;
    } else if (const auto* move = std::get_if<rules::PawnMoveEvent>(&event)) {
        seat = move->move.seat;
        pawn = move->move.pawn;
        value = move->move.die;
    } else if (const auto* remove = std::get_if<rules::PawnRemoveEvent>(&event)) {
        seat = remove->seat;
        pawn = remove->pawn;
    }
    switch (check) {
        case rules::EventCheck::NoSuchSeat:
            return "no seat " + std::to_string(seat);
        case rules::EventCheck::NoSuchPawn:
            return "no pawn " + std::to_string(pawn) + " of seat " + std::to_string(seat);
        case rules::EventCheck::NotADieValue:
            return "die value " + std::to_string(value);
        case rules::EventCheck::Ok:
            break;
    }
    return rules::toString(check);
}

// Refuses only when the sender's seat is known and differs. For an event about seat 2, a sender in
// seat 1 is refused, while seat 2 or no given seat passes.
bool LudoGameController::fromSeatHolder(const char* event, int seat,
                                        std::optional<int> senderSeat) {
    if (senderSeat && *senderSeat != seat) {
        log(std::string("Refused ") + event + " from a phone not holding seat " +
            std::to_string(seat));
        return false;
    }
    return true;
}

// A null result has already been logged with the event's name, so callers simply return. The seat
// is tested first because the pawn lookup reads through it.
LudoPawnController* LudoGameController::pawnOf(int seatIndex, int pawnIndex, const char* event) {
    PlayerObject* seat = seatAt(seatIndex);
    if (seat == nullptr) {
        log(std::string("Ignored ") + event + ": no seat " + std::to_string(seatIndex));
        return nullptr;
    }
    if (pawnIndex < 0 || pawnIndex >= board::kPawnsPerSeat ||
        seat->pawns[static_cast<std::size_t>(pawnIndex)] == nullptr) {
        log(std::string("Ignored ") + event + ": no pawn " + std::to_string(pawnIndex) +
            " of seat " + std::to_string(seatIndex));
        return nullptr;
    }
    return seat->pawns[static_cast<std::size_t>(pawnIndex)];
}

// Starts the spin but moves no pawn. On another person's die SetDiceValue shows the value without
// calling HighlightPawnsToMove, so that seat's pawns move through PawnMove events.
void LudoGameController::onDiceRoll(const rules::DiceRollEvent& event,
                                    std::optional<int> senderSeat) {
    PlayerObject* seat = seatAt(event.seat);
    if (seat == nullptr || seat->dice == nullptr) {
        log("Ignored DiceRoll: no seat " + std::to_string(event.seat));
        return;
    }
    if (!fromSeatHolder("DiceRoll", event.seat, senderSeat)) {
        return;
    }
    flow().PauseTimers();
    steps = event.value;
    // This die is already spinning, so landOn supplies the value to the running animation and
    // cancels the timeout that would offer the die again.
    if (seat->dice->awaitingDrawnValue()) {
        seat->dice->landOn(event.value);  // this phone's own roll, drawn by the server
        return;
    }
    seat->dice->RollDiceStart(event.value);
}

// The sender is checked on arrival because a queued entry does not keep it.
void LudoGameController::onPawnMove(const rules::Move& move, std::optional<int> senderSeat) {
    if (pawnOf(move.seat, move.pawn, "PawnMove") == nullptr ||
        !fromSeatHolder("PawnMove", move.seat, senderSeat)) {
        return;
    }
    // Moves are queued so that they play in the order they arrived, also behind any actions left
    // by afterRemoteMoves.
    if (remoteMovesPending()) {
        log("Queued PawnMove: pawn " + std::to_string(move.pawn) + " of seat " +
            std::to_string(move.seat) + " moves once the move under way ends");
        pending_.push_back(PendingRemote{move.seat, move.pawn, move.die, {}});
        return;
    }
    playRemoteMove(move.seat, move.pawn, move.die);
}

// Checked when the move is played, not when it arrives: an earlier move may have changed
// where the pawn stands.
void LudoGameController::playRemoteMove(int seatIndex, int pawnIndex, int dieValue) {
    LudoPawnController* pawn = pawnOf(seatIndex, pawnIndex, "PawnMove");
    if (pawn == nullptr) {
        return;
    }
    // Landing exactly on the last square is allowed. On a path of 57 squares the last index is 56:
    // from 52 a walk of 4 is played and a walk of 5 is ignored. A pawn still in its base skips
    // this test.
    if (pawn->isOnBoard &&
        pawn->currentPosition + pawn->walkLength(dieValue) > pawn->pathLength() - 1) {
        log("Ignored PawnMove: " + std::to_string(dieValue) + " would carry pawn " +
            std::to_string(pawnIndex) + " of seat " + std::to_string(seatIndex) + " past home");
        return;
    }
    if (pawn->moving()) {
        // Still hopping back to its base after a capture: it moves once it is there.
        pending_.push_front(PendingRemote{seatIndex, pawnIndex, dieValue, {}});
        // Set although no move has started: new arrivals then queue behind this one, and the loop
        // in playPending stops. Without it that loop would take the same entry off the front and
        // put it back endlessly.
        remoteInFlight_ = true;
        Invoke("RemoteMoveRetry", pawn->singlePathSpeed, [this]() { remoteMoveEnded(); });
        return;
    }
    steps = dieValue;
    // Raised before the call, since remoteMoveEnded ignores an end reported while the flag is
    // down.
    remoteInFlight_ = true;
    pawn->PlayRemoteMove();
}

// Runs the action at once when no remote move is under way or waiting, otherwise in its place
// behind them. The action must not be empty: playPending tells actions from moves by it, and the
// zeros in the entry are never read.
void LudoGameController::afterRemoteMoves(std::function<void()> action) {
    if (!remoteMovesPending()) {
        action();
        return;
    }
    pending_.push_back(PendingRemote{0, 0, 0, std::move(action)});
}

// Does nothing while the flag is down, so the end of a move that is not a remote one does not
// start the queue.
void LudoGameController::remoteMoveEnded() {
    if (!remoteInFlight_) {
        return;
    }
    remoteInFlight_ = false;
    // The landing that ended the move resolves completely before the next move starts.
    if (!pending_.empty()) {
        Invoke("playPending", 0.0, [this]() { playPending(); });
    }
}

void LudoGameController::playPending() {
    // An action or a move may lead back here; the outer loop then carries on with the queue alone.
    if (playingPending_) {
        return;
    }
    playingPending_ = true;
    // Actions run one after another until a move sets off. With action, move, action queued, the
    // first two are handled now and the last waits for the move's end. A move that is ignored does
    // not raise the flag, so the next entry follows directly.
    while (!remoteInFlight_ && !pending_.empty()) {
        // Taken out before it is played, because playing it can add entries: a pawn that is still
        // hopping puts its move back at the front, and a later pop would remove that one.
        PendingRemote next = std::move(pending_.front());
        pending_.pop_front();
        if (next.action) {
            next.action();
        } else {
            playRemoteMove(next.seat, next.pawn, next.dieValue);
        }
    }
    playingPending_ = false;
}

// Carried out on arrival, not queued. A waiting move of the same pawn is tested against the pawn's
// new place when its turn comes.
void LudoGameController::onPawnRemove(const rules::PawnRemoveEvent& event,
                                      std::optional<int> senderSeat) {
    LudoPawnController* pawn = pawnOf(event.seat, event.pawn, "PawnRemove");
    if (pawn != nullptr && fromSeatHolder("PawnRemove", event.seat, senderSeat)) {
        pawn->GoToInitPosition(false);
    }
}

}  // namespace ludo
