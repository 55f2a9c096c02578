/*
 * Builds a complete board scene under a test-driven clock, so that rules, dice and timers can be
 * exercised without a room, a backend or real waiting. The Board constructor moves the headless
 * engine and the recording client into the app, loads the scene, seats the players and picks the
 * current seat. Tests then arrange pawns with place() and joint(), start an action and advance the
 * clock with run(). What happened is read from the pawns, the flow's counters, the raised events
 * and the engine.
 */
#pragma once
// A board on the headless engine with a match flow that only records what the board asks of it.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardLayout.h"
#include "board/BoardScene.h"
#include "board/GameDiceController.h"
#include "board/ITurnFlow.h"
#include "board/LudoGameController.h"
#include "board/LudoPathObjectController.h"
#include "board/LudoPawnController.h"
#include "board/PlayerObject.h"
#include "board/UpdatePlayerTimer.h"
#include "platform/App.h"
#include "platform/headless/HeadlessEngine.h"
#include "state/GameManager.h"
#include "support/RecordingRealtimeClient.h"

namespace ludo::testing {

struct RecordingFlow : platform::Component, board::ITurnFlow {
    RecordingFlow(platform::App& app, platform::UiObject& object) : Component(app, object) {}
    int currentPlayerIndex() const override { return current; }
    void PauseTimers() override {
        ++pauses;
        // The call is counted even when there is no current seat or timer. When there is one, the
        // call goes through to the real timer, so tests can check its paused state as well as the
        // count.
        if (auto& seat = app().state<GameManager>().currentPlayer; seat && seat->timer) {
            seat->timer->Pause();
        }
    }
    void restartTimer() override {
        ++restarts;
        if (auto& seat = app().state<GameManager>().currentPlayer; seat && seat->timer) {
            seat->timer->restartTimer();
        }
    }
    void SendFinishTurn() override { ++finishTurns; }
    void FinishedGame() override { ++finishedGames; }
    void PlayMyTurnSound() override { ++turnSounds; }

    // Must agree with GameManager::currentPlayer; Board::setCurrent writes both.
    int current = 0;
    int pauses = 0;
    int restarts = 0;
    int finishTurns = 0;
    int finishedGames = 0;
    int turnSounds = 0;
};

// Records what the board raises; no room service stands behind it.
using RaisedEvents = test::RecordingRealtimeClient;

struct BoardOptions {
    MyGameMode mode = MyGameMode::Classic;
    int seats = 4;
    // The seat played on this phone by a human; every other seat is a bot unless listed.
    std::optional<int> localSeat;
    std::vector<int> humanSeats;
};

class Board {
public:
    explicit Board(BoardOptions options = {}) : options_(options) {
        auto headless = std::make_unique<platform::HeadlessEngine>();
        // The plain pointer is taken before ownership moves into the app, and the recording client
        // is handled the same way. Both stay usable only as long as app lives.
        engine = headless.get();
        platform::Services services;
        auto realtime = std::make_unique<RaisedEvents>();
        events = realtime.get();
        services.realtime = std::move(realtime);
        app = std::make_unique<platform::App>(std::move(headless), std::move(services));
        // The scope is opened before GameManager::Instance() is first asked for, and gm then keeps
        // a plain pointer to that state.
        scope_ = std::make_unique<platform::App::Scope>(app.get());
        gm = &GameManager::Instance();
        gm->mode = options.mode;
        gm->botDiceValues = {1, 2, 3};
        gm->botDelays = {1.0F, 1.5F, 2.0F};
        // Seats and colours differ on a two-seat board: local seat 1 becomes colour 2 there.
        const std::optional<int> localColour =
            options.localSeat ? std::optional<int>(colourOf(*options.localSeat)) : std::nullopt;
        // The callback fills flow and parts while the scene loads, so neither may be used before
        // loadSceneNow() has returned.
        app->registerScene("GameScene", [this, localColour](platform::App& a) {
            flow = &a.addSceneComponent<RecordingFlow>("GameGui");
            BoardSceneOptions board;
            board.localColour = localColour;
            board.turnFlow = flow;
            parts = buildBoardScene(a, board);
        });
        EXPECT_TRUE(app->loadSceneNow("GameScene"));
        std::vector<SeatInfo> seatInfos;
        for (int s = 0; s < options.seats; ++s) {
            const bool human = (options.localSeat && *options.localSeat == s) ||
                               std::find(options.humanSeats.begin(), options.humanSeats.end(), s) !=
                                   options.humanSeats.end();
            // Gives ids such as HUMAN0 and _BOT1. The prefix is the only part of the seat data
            // that tells a human from a bot.
            std::string id = human ? "HUMAN" : "_BOT";
            id += std::to_string(s);
            std::string name = "P";
            name += std::to_string(s);
            seatInfos.push_back(SeatInfo{name, id, {}, colourOf(s)});
        }
        seatPlayers(*app, parts, seatInfos);
        gm->myPlayerIndex = options.localSeat.value_or(-1);
        // Has to follow seatPlayers(), because setCurrent() indexes the player objects. With no
        // local seat, seat 0 starts and myPlayerIndex is -1.
        setCurrent(options.localSeat.value_or(0));
    }
    ~Board() {
        // Drops the pointers into the scene and closes the scope while app is still alive; app is
        // destroyed afterwards with the other members.
        parts = {};
        scope_.reset();
    }

    // Two seats get colours 0 and 2; otherwise the seat number is the colour.
    int colourOf(int seat) const { return options_.seats == 2 ? seat * 2 : seat; }
    PlayerObject& seat(int s) { return *gm->playerObjects[static_cast<std::size_t>(s)]; }
    LudoPawnController& pawn(int s, int i) { return *seat(s).pawns[static_cast<std::size_t>(i)]; }
    LudoGameController& controller() { return *parts.controller; }
    // The position is an index on this seat's own path, so one index means different squares for
    // different seats. It must not be negative.
    LudoPathObjectController& squareOf(int s, int pos) {
        return *pawn(s, 0).path[static_cast<std::size_t>(pos)];
    }

    void setCurrent(int s) {
        flow->current = s;
        gm->currentPlayer = gm->playerObjects[static_cast<std::size_t>(s)];
    }
    // Puts a pawn on a path index (listed last on its square).
    void place(int s, int i, int pos) {
        LudoPawnController& p = pawn(s, i);
        // The pawn leaves its old square's list first, or it would be listed on two squares. A
        // position of -1 stands for the base, where no square lists it. No capture or pairing is
        // triggered from here.
        if (p.currentPosition >= 0) {
            p.path[static_cast<std::size_t>(p.currentPosition)]->RemovePawn(&p);
        }
        p.PlaceAt(pos);
        if (pos >= 0) {
            p.path[static_cast<std::size_t>(pos)]->AddPawn(&p);
        }
    }
    // The main pawn is named first. Callers place both pawns on the same square beforehand.
    void joint(int s, int main, int second) {
        LudoPawnController::FormJoint(pawn(s, main), pawn(s, second));
    }
    // Plays a value for the current seat as the die hands it over.
    void play(int value) { controller().HighlightPawnsToMove(1, value); }
    void run(double seconds) { engine->clock().advance(seconds); }
    // Looks at the pawns of all colours, because a capture also sets an opponent's pawn moving.
    bool anyMoving() const {
        for (const auto& colour : parts.pawns) {
            for (const auto* p : colour) {
                if (p->moving()) {
                    return true;
                }
            }
        }
        return false;
    }

    std::unique_ptr<platform::App> app;
    platform::HeadlessEngine* engine = nullptr;
    RaisedEvents* events = nullptr;
    GameManager* gm = nullptr;
    RecordingFlow* flow = nullptr;
    BoardParts parts;

private:
    BoardOptions options_;
    std::unique_ptr<platform::App::Scope> scope_;
};

}  // namespace ludo::testing
