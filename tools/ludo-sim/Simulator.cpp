/*
 * Plays Ludo boards with bots in virtual time, either as whole matches or as one die value from a
 * given position. Both entry points build a Table, which owns a headless app with a loaded board
 * scene, fill the bot schedule in GameManager, hook callbacks into the controller or turn flow,
 * and then let runUntil advance the scheduler. State is set up inside app->run before time moves,
 * and results are read after it stops. Positions for a check are fully validated before any board
 * exists, and the last functions turn recorded turns into text or JSON.
 */
#include "Simulator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <unordered_set>
#include <utility>

#include "BotTurnFlow.h"
#include "board/BoardLayout.h"
#include "board/BoardScene.h"
#include "board/LudoGameController.h"
#include "board/LudoPathObjectController.h"
#include "board/LudoPawnController.h"
#include "board/PlayerObject.h"
#include "online/BotMoves.h"
#include "platform/App.h"
#include "platform/headless/HeadlessEngine.h"
#include "state/GameManager.h"

namespace ludo::sim {

using nlohmann::json;

namespace {

constexpr double kCoalesceSeconds = 1e-5;
// With 1000, the start of turn 1001 is the first position remembered, so shorter matches build and
// store no keys at all.
constexpr int kCycleWatchAfterTurns = 1000;

// Board position of each seat: four seats all round, two seats face to face.
int colourOf(int seat, int seats) {
    // Two seats get board positions 0 and 2; four seats keep 0, 1, 2 and 3.
    return seats == 2 ? seat * 2 : seat;
}

// One phone running a bot-only board.
struct Table {
    std::unique_ptr<platform::App> app;
    // Borrowed: app owns the engine once it is moved in, so this pointer is good only while app
    // lives.
    platform::HeadlessEngine* engine = nullptr;
    BoardParts parts;
    // Filled in by the scene callback together with parts, so both are usable only after the scene
    // has loaded. The component belongs to the scene, not to Table.
    BotTurnFlow* flow = nullptr;

    // Builds a ready board in a fixed order: engine, app, game mode and type, scene, then seats.
    // The mode and type are stored before the scene loads so that they are in place while the
    // board is built. A scene that fails to start throws, so a finished Table has its flow and
    // parts. The scene callback keeps this, so a Table must stay where it was constructed.
    Table(MyGameMode mode, int seats, std::uint64_t seed, bool passTurns) {
        platform::HeadlessEngine::Options options;
        options.seed = seed;
        auto headless = std::make_unique<platform::HeadlessEngine>(options);
        engine = headless.get();
        app = std::make_unique<platform::App>(std::move(headless), platform::Services{});
        // Logging depends on the variable being set at all; even an empty value turns it on.
        app->log().setCapture(std::getenv("LUDO_SIM_LOG") != nullptr);
        if (std::getenv("LUDO_SIM_LOG") != nullptr) {
            app->log().addSink([](std::string_view line) {
                std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
            });
        }
        app->run([&] {
            auto& gm = GameManager::Instance();
            gm.mode = mode;
            gm.type = seats == 2 ? MyGameType::TwoPlayer : MyGameType::FourPlayer;
            app->registerScene("GameScene", [this, passTurns](platform::App& a) {
                // The flow and the board need each other: the flow is created first because the
                // board options point to it, and it is attached only once the parts exist.
                flow = &a.addSceneComponent<BotTurnFlow>("GameGui", passTurns);
                BoardSceneOptions board;
                board.turnFlow = flow;
                parts = buildBoardScene(a, board);
                flow->attach(parts);
            });
            if (!app->loadSceneNow("GameScene")) {
                throw std::runtime_error("the board scene did not start");
            }
            std::vector<SeatInfo> seatInfos;
            for (int s = 0; s < seats; ++s) {
                seatInfos.push_back(SeatInfo{"Bot " + std::to_string(s), "_BOT" + std::to_string(s),
                                             platform::Picture{"avatar:" + std::to_string(s)},
                                             colourOf(s, seats)});
            }
            seatPlayers(*app, parts, seatInfos);
        });
    }

    GameManager& gm() { return app->state<GameManager>(); }

    // Runs virtual time until `done` holds; false when nothing is left to happen or time is up.
    bool runUntil(const std::function<bool()>& done, double maxSeconds) {
        // Jumps straight to the next due callback, a hair past it, so callbacks that fall due
        // within that hair of each other (a hop's end and the next hop's start) share a frame.
        platform::Scheduler& scheduler = engine->clock().scheduler();
        // The limit counts from this call, not from the scheduler's zero, so time already spent on
        // the table does not use it up.
        const double start = scheduler.time();
        while (!done()) {
            const auto due = scheduler.nextDueIn();
            if (!due || scheduler.time() - start >= maxSeconds) {
                return false;
            }
            // A longer wait is split into steps of at most 60 seconds so that the condition and
            // the limit are looked at in between. The limit is tested before a step, so the last
            // one can overshoot it: with a limit of 120, a step begun at 119 may end just past
            // 179.
            scheduler.advance(std::min(*due, 60.0) + kCoalesceSeconds);
        }
        return true;
    }

    // Lets a caller wait until the board has come to rest, since a turn's flags alone do not say
    // whether a pawn is still on its way.
    bool anyPawnMoving() const {
        for (const auto& colour : parts.pawns) {
            for (const LudoPawnController* p : colour) {
                if (p->moving()) {
                    return true;
                }
            }
        }
        return false;
    }
};

// Everything the rest of a bot-only match depends on at the start of a turn.
std::string turnStartKey(Table& table, int seat) {
    // The key is a run of numbers, each closed by a tag character, so neighbouring values cannot
    // merge: seat 1 with cursor 7 begins "1|7|", which differs from seat 17. The tags also carry
    // state: e or l for home entry open or locked, m or s for the main or second pawn of a joint.
    // Anything that can change later play has to be in here, or two different positions would be
    // taken for a cycle.
    auto& gm = table.gm();
    const auto n = std::max<std::size_t>(gm.botDelays.size(), 1);
    std::string key;
    auto put = [&key](long long value, char tag) {
        key += std::to_string(value);
        key += tag;
    };
    put(seat, '|');
    // The counter is reduced to its place in the schedule: with 100 delays, 207 and 307 both give
    // 7. An empty schedule counts as length 1, which avoids a division by zero.
    put(static_cast<long long>(static_cast<std::size_t>(table.parts.controller->botCounter) % n),
        '|');
    for (const auto& s : gm.playerObjects) {
        put(s->finishedPawns, s->canEnterHome ? 'e' : 'l');
        for (const LudoPawnController* p : s->pawns) {
            put(p->currentPosition, p->inJoint() ? (p->mainInJoint ? 'm' : 's') : ',');
        }
    }
    for (const LudoPathObjectController* square : table.parts.squares) {
        // The order of pawns in a shared square's list is part of the state and does not follow
        // from their positions. A single pawn has no order, so its square is skipped. Seat 2, pawn
        // 3 is written as 2 * 4 + 3 = 11, unique across seats.
        if (square->pawns.size() > 1) {
            put(square->squareId(), '/');
            for (const LudoPawnController* p : square->pawns) {
                put(p->playerIndex * 4 + p->index, '.');
            }
        }
    }
    return key;
}

void checkInvariants(Table& table, int turn, std::vector<std::string>& violations) {
    // Breaches are collected, not thrown, so the match plays on. One that persists is reported
    // again after each later turn.
    const auto& seats = table.gm().playerObjects;
    for (std::size_t s = 0; s < seats.size(); ++s) {
        if (seats[s]->finishedPawns > board::kPawnsPerSeat) {
            violations.push_back("turn " + std::to_string(turn) + ": seat " + std::to_string(s) +
                                 " has " + std::to_string(seats[s]->finishedPawns) + " pawns home");
        }
        for (const LudoPawnController* p : seats[s]->pawns) {
            if (p->currentPosition < -1 || p->currentPosition > board::kHomeIndex) {
                violations.push_back("turn " + std::to_string(turn) + ": pawn " +
                                     std::to_string(p->index) + " of seat " + std::to_string(s) +
                                     " at " + std::to_string(p->currentPosition));
            }
        }
    }
}

}  // namespace

void drawBotSchedule(std::uint64_t seed, float playerTime, std::vector<int>& values,
                     std::vector<float>& delays) {
    // The room's schedule text, as a room creator would draw it, from
    // its own stream apart from the phone's random numbers.
    platform::SeededRandom random(seed ^ 0x9E3779B97F4A7C15ULL);
    // If the drawn text does not parse, both lists come back empty, so values and delays never
    // stem from different schedules.
    const auto schedule = parseBotMoves(generateBotMoves(playerTime, random));
    values = schedule ? schedule->diceValues : std::vector<int>{};
    delays = schedule ? schedule->delays : std::vector<float>{};
}

MatchResult runMatch(const MatchConfig& config, bool keepTurns) {
    // Turns pass from seat to seat here, unlike in runCheck. The callbacks below hold references
    // to this function's locals, so time on this table may be advanced only while the function is
    // running.
    Table table(config.mode, config.players, config.seed, true);
    MatchResult result;
    TurnRecord turn;
    bool stopped = false;
    std::unordered_set<std::string> seenTurnStarts;
    table.app->run([&] {
        auto& gm = table.gm();
        drawBotSchedule(config.seed, gm.playerTime, gm.botDiceValues, gm.botDelays);
        LudoGameController& controller = *table.parts.controller;
        controller.observer.diceValue = [&turn](int, int value) { turn.dice.push_back(value); };
        controller.observer.moveStarted = [&turn, &gm](int seat, int pawn, int value) {
            // Whether the pawn leaves its base is read from the pawn as its move starts. Once it
            // stood on the board, the same test would give false.
            const auto* p = gm.playerObjects[static_cast<std::size_t>(seat)]
                                ->pawns[static_cast<std::size_t>(pawn)];
            turn.moves.push_back(MoveRecord{pawn, value, !p->isOnBoard});
        };
        controller.observer.capture = [&turn](int, int, int seat, int pawn) {
            turn.captures.push_back(CaptureRecord{seat, pawn});
        };
        table.flow->onTurnStart = [&](int seat) {
            // One record is reused for all turns: cleared here, filled by the controller
            // callbacks, and copied out at the turn's end. The count goes up only at the end,
            // hence the + 1 for the number.
            turn = TurnRecord{};
            turn.number = result.turnCount + 1;
            turn.seat = seat;
            // Bot-only play is deterministic: a position that comes back at the start of a turn
            // with the schedule cursor where it was will come back for ever. Long matches only.
            if (result.turnCount >= kCycleWatchAfterTurns &&
                !seenTurnStarts.insert(turnStartKey(table, seat)).second) {
                // The insert fails only for a key already stored, so the first watched turn can
                // never end the match.
                table.flow->endInStalemate();
            }
        };
        table.flow->onTurnEnd = [&](int seat) {
            ++result.turnCount;
            turn.pawnsHome = gm.playerObjects[static_cast<std::size_t>(seat)]->finishedPawns;
            // The count was raised above, so a breach carries the same number as the record of the
            // turn that has just ended.
            checkInvariants(table, result.turnCount, result.violations);
            if (keepTurns) {
                result.turns.push_back(turn);
            }
            if (result.turnCount >= config.maxTurns) {
                // This only raises a flag, which runUntil reads after the current scheduler step.
                // With a limit of 5000 it is set as turn 5000 ends.
                stopped = true;
            }
        };
        table.flow->startMatch(0);
    });
    // The return value is not needed: whether the match ended, hit the turn limit or ran out of
    // events, the results below are read from the table as it stands.
    table.runUntil([&] { return table.flow->over() || stopped; }, 1e7);
    result.finished = table.flow->over();
    result.stalemate = table.flow->stalemate();
    result.finishingOrder = table.flow->finishingOrder();
    for (const auto& seat : table.gm().playerObjects) {
        std::vector<int> positions;
        for (const LudoPawnController* p : seat->pawns) {
            positions.push_back(p->currentPosition);
        }
        result.finalPositions.push_back(positions);
    }
    result.virtualSeconds = table.engine->clock().scheduler().time();
    result.frames = table.engine->clock().scheduler().frameCount();
    return result;
}

// --- check

namespace {

// Returns a reference into the input, which must outlive its use. A field holding null counts as
// present and is left to the caller's type check.
const json& require(const json& input, const char* field) {
    auto it = input.find(field);
    if (it == input.end()) {
        throw InputError(field, "missing");
    }
    return *it;
}

// Both bounds are inclusive. A number written as 3.0 is refused, because the JSON library stores
// it as floating point.
int intField(const json& value, const std::string& field, int low, int high) {
    if (!value.is_number_integer()) {
        throw InputError(field, "not an integer");
    }
    // The value is read as 64 bits and checked before it is narrowed; otherwise 4294967297 would
    // turn into 1 and pass as a die value.
    const auto v = value.get<std::int64_t>();
    if (v < low || v > high) {
        throw InputError(field, "outside " + std::to_string(low) + ".." + std::to_string(high));
    }
    return static_cast<int>(v);
}

// A validated check position, as plain data apart from any board. The two vectors canEnterHome and
// finished have one entry per seat once readPosition returns.
struct Position {
    MyGameMode mode = MyGameMode::Classic;
    int seats = 2;
    int current = 0;
    int dice = 1;
    std::vector<bool> canEnterHome;
    std::vector<int> finished;
    struct Placed {
        int seat, pawn, pos;
    };
    // Holds just the pawns the input lists, each seat and pawn pair at most once; pos is an index
    // on that seat's own path, or -1 in base.
    std::vector<Placed> pawns;
    struct Joint {
        int seat, main, second;
    };
    std::vector<Joint> joints;
};

// Stops at the first problem and throws an InputError naming the field. The order matters: seats
// is read before current and the arrays, whose bounds and lengths depend on it, and pawns before
// finished is compared and joints are matched.
Position readPosition(const json& input) {
    if (!input.is_object()) {
        throw InputError("input", "not a JSON object");
    }
    Position p;
    const json& mode = require(input, "mode");
    // A mode that is not a string becomes the same empty result as an unknown name, so both give
    // one error.
    const auto parsed = mode.is_string() ? parseGameMode(mode.get<std::string>()) : std::nullopt;
    if (!parsed) {
        throw InputError("mode", "not Classic, Master or Quick");
    }
    p.mode = *parsed;
    p.seats = intField(require(input, "seats"), "seats", 2, 4);
    if (p.seats == 3) {
        throw InputError("seats", "not 2 or 4");
    }
    p.current = intField(require(input, "current"), "current", 0, p.seats - 1);
    p.dice = intField(require(input, "dice"), "dice", 1, 6);
    const json& enter = require(input, "canEnterHome");
    if (!enter.is_array() || static_cast<int>(enter.size()) != p.seats) {
        throw InputError("canEnterHome", "not an array of one bool per seat");
    }
    for (std::size_t s = 0; s < enter.size(); ++s) {
        if (!enter[s].is_boolean()) {
            throw InputError("canEnterHome[" + std::to_string(s) + "]", "not a bool");
        }
        p.canEnterHome.push_back(enter[s].get<bool>());
    }
    // The field is optional, and a seat without a given count starts with none finished.
    p.finished.assign(static_cast<std::size_t>(p.seats), 0);
    if (auto it = input.find("finished"); it != input.end()) {
        if (!it->is_array() || static_cast<int>(it->size()) != p.seats) {
            throw InputError("finished", "not an array of one count per seat");
        }
        for (std::size_t s = 0; s < it->size(); ++s) {
            p.finished[s] = intField((*it)[s], "finished[" + std::to_string(s) + "]", 0, 4);
        }
    }
    const json& pawns = require(input, "pawns");
    if (!pawns.is_array()) {
        throw InputError("pawns", "not an array");
    }
    std::set<std::pair<int, int>> seen;
    for (std::size_t i = 0; i < pawns.size(); ++i) {
        const std::string at = "pawns[" + std::to_string(i) + "]";
        if (!pawns[i].is_object()) {
            throw InputError(at, "not an object");
        }
        Position::Placed placed{};
        placed.seat = intField(require(pawns[i], "seat"), at + ".seat", 0, p.seats - 1);
        placed.pawn = intField(require(pawns[i], "pawn"), at + ".pawn", 0, 3);
        placed.pos = intField(require(pawns[i], "pos"), at + ".pos", -1, board::kHomeIndex);
        if (!seen.insert({placed.seat, placed.pawn}).second) {
            throw InputError(at, "pawn listed twice");
        }
        p.pawns.push_back(placed);
    }
    // Pawns not listed are in their base, so only the pawns listed at home can be counted home.
    for (int s = 0; s < p.seats; ++s) {
        // Only a count that is too high is refused. With two pawns listed at home, finished may be
        // 0, 1 or 2, while 3 is an error.
        int home = 0;
        for (const auto& placed : p.pawns) {
            home += placed.seat == s && placed.pos == board::kHomeIndex ? 1 : 0;
        }
        if (p.finished[static_cast<std::size_t>(s)] > home) {
            throw InputError("finished[" + std::to_string(s) + "]",
                             "more than the seat's pawns listed at home (pos 56)");
        }
    }
    if (auto it = input.find("joints"); it != input.end()) {
        if (!it->is_array()) {
            throw InputError("joints", "not an array");
        }
        std::set<std::pair<int, int>> jointed;
        for (std::size_t i = 0; i < it->size(); ++i) {
            const std::string at = "joints[" + std::to_string(i) + "]";
            const json& j = (*it)[i];
            if (!j.is_object()) {
                throw InputError(at, "not an object");
            }
            Position::Joint joint{};
            joint.seat = intField(require(j, "seat"), at + ".seat", 0, p.seats - 1);
            joint.main = intField(require(j, "main"), at + ".main", 0, 3);
            joint.second = intField(require(j, "second"), at + ".second", 0, 3);
            if (p.mode != MyGameMode::Master) {
                throw InputError(at, "joints exist only in Master");
            }
            if (joint.main == joint.second) {
                throw InputError(at, "a joint needs two pawns");
            }
            // Both pawns go into one set, so a pawn is caught on reuse in either role: after a
            // joint of 0 and 1, a joint of 2 and 1 for the same seat fails.
            if (!jointed.insert({joint.seat, joint.main}).second ||
                !jointed.insert({joint.seat, joint.second}).second) {
                throw InputError(at, "a pawn is in two joints");
            }
            auto posOf = [&p](int seat, int pawn) {
                for (const auto& placed : p.pawns) {
                    if (placed.seat == seat && placed.pawn == pawn) {
                        return placed.pos;
                    }
                }
                return -1;
            };
            // Unlisted pawns and pawns in base both give -1, which the first test refuses.
            // Comparing indexes is enough because both pawns belong to one seat and share its
            // path: 12 and 12 pass, 12 and 13 do not.
            const int a = posOf(joint.seat, joint.main);
            if (a < 0 || a != posOf(joint.seat, joint.second)) {
                throw InputError(at, "the two pawns do not stand on one board square");
            }
            p.joints.push_back(joint);
        }
    }
    return p;
}

// Mode, seats, current and dice are copied from the input, so current and dice still describe the
// move just played. The rest is read from the board.
json positionToJson(Table& table, const Position& p) {
    json out;
    out["mode"] = std::string(toString(p.mode));
    out["seats"] = p.seats;
    out["current"] = p.current;
    out["dice"] = p.dice;
    auto& gm = table.gm();
    json enter = json::array();
    json finished = json::array();
    for (const auto& seat : gm.playerObjects) {
        enter.push_back(seat->canEnterHome);
        finished.push_back(seat->finishedPawns);
    }
    out["canEnterHome"] = enter;
    out["finished"] = finished;
    // Starting from an explicit array makes an empty list come out as [] and not null. Pawns are
    // found through the squares they stand on, so they appear in square order, and those in base
    // are left out, as the input format allows.
    json pawns = json::array();
    for (const LudoPathObjectController* square : table.parts.squares) {
        for (const LudoPawnController* pawn : square->pawns) {
            pawns.push_back({{"seat", pawn->playerIndex},
                             {"pawn", pawn->index},
                             {"pos", pawn->currentPosition}});
        }
    }
    out["pawns"] = pawns;
    json joints = json::array();
    for (const auto& seat : gm.playerObjects) {
        for (const LudoPawnController* pawn : seat->pawns) {
            // Both pawns of a joint report being in it; taking only the main one lists each joint
            // once.
            if (pawn->inJoint() && pawn->mainInJoint) {
                joints.push_back({{"seat", pawn->playerIndex},
                                  {"main", pawn->index},
                                  {"second", pawn->pawnInJoint->index}});
            }
        }
    }
    out["joints"] = joints;
    return out;
}

}  // namespace

json runCheck(const json& input) {
    // Validation comes first, so a bad position throws before a table is built. The seed is fixed,
    // which keeps the table's random numbers the same from one check to the next.
    const Position p = readPosition(input);
    Table table(p.mode, p.seats, 1, false);
    json answer;
    std::optional<int> choice;  // the pawn the bot moved, seen when its move starts
    table.app->run([&] {
        auto& gm = table.gm();
        // A schedule of one entry: the die value under test and half a second of delay.
        gm.botDiceValues = {p.dice};
        gm.botDelays = {0.5F};
        for (int s = 0; s < p.seats; ++s) {
            auto& seat = *gm.playerObjects[static_cast<std::size_t>(s)];
            seat.canEnterHome = p.canEnterHome[static_cast<std::size_t>(s)];
            seat.finishedPawns = p.finished[static_cast<std::size_t>(s)];
            seat.homeLockObjects->setActive(gm.needToKillOpponentToEnterHome && !seat.canEnterHome);
        }
        for (const auto& placed : p.pawns) {
            LudoPawnController* pawn = gm.playerObjects[static_cast<std::size_t>(placed.seat)]
                                           ->pawns[static_cast<std::size_t>(placed.pawn)];
            // A pawn's own position and the list held by its square are separate, and both must be
            // set. A pawn in base has index -1 and no square to join.
            pawn->PlaceAt(placed.pos);
            if (placed.pos >= 0) {
                pawn->path[static_cast<std::size_t>(placed.pos)]->AddPawn(pawn);
            }
        }
        // Joints are formed only after every pawn has been placed, since both partners must
        // already stand on their square.
        for (const auto& joint : p.joints) {
            auto& seat = *gm.playerObjects[static_cast<std::size_t>(joint.seat)];
            LudoPawnController::FormJoint(*seat.pawns[static_cast<std::size_t>(joint.main)],
                                          *seat.pawns[static_cast<std::size_t>(joint.second)]);
        }
        gm.currentPlayer = gm.playerObjects[static_cast<std::size_t>(p.current)];

        // What the bot sees before it moves: the legal-move test and the score of each pawn.
        json movable = json::array();
        json scores = json::object();
        // This has to run before the move is started below, because the move changes the positions
        // the tests and scores depend on. With no legal move, movable stays [] and scores stays
        // {}.
        for (LudoPawnController* pawn : gm.currentPlayer->pawns) {
            if (pawn->CheckIfCanMove(p.dice)) {
                movable.push_back(pawn->index);
                scores[std::to_string(pawn->index)] = pawn->GetMoveScore(p.dice);
            }
        }
        answer["movable"] = movable;
        answer["scores"] = scores;
        table.parts.controller->observer.moveStarted = [&choice](int, int pawn, int) {
            // Only the first move counts as the bot's choice; later move starts leave it alone.
            if (!choice) {
                choice = pawn;
            }
        };
        // The value as the die hands it over at the end of its animation.
        table.parts.controller->HighlightPawnsToMove(1, p.dice);
    });
    LudoGameController& controller = *table.parts.controller;
    table.runUntil(
        [&] {
            // A check ends either with the turn or when the bot is about to roll again, so a bonus
            // roll is not played. Waiting for the pawns to stop keeps "after" from showing a pawn
            // partway through its move.
            return (table.flow->turnEnded() || controller.botRollPending()) &&
                   !table.anyPawnMoving();
        },
        120.0);
    table.app->run([&] {
        // If no move was started, choice is null; it cannot be confused with pawn 0.
        answer["choice"] = choice ? json(*choice) : json(nullptr);
        answer["after"] = positionToJson(table, p);
        answer["nextShotPossible"] = controller.nextShotPossible;
        answer["turnEnds"] = table.flow->turnEnded();
        answer["seatFinished"] = table.flow->seatFinished();
    });
    return answer;
}

// --- output

std::string formatTurn(const TurnRecord& turn) {
    // One line per turn, with a dash for an empty list. Rolling 6 and 3, leaving base and then
    // moving on gives, for example: turn 12 seat 1 dice 6,3 moves p0:out,p0:+3 captures s2p1 home
    // 0.
    std::ostringstream out;
    out << "turn " << turn.number << " seat " << turn.seat << " dice ";
    for (std::size_t i = 0; i < turn.dice.size(); ++i) {
        out << (i ? "," : "") << turn.dice[i];
    }
    if (turn.dice.empty()) {
        out << "-";
    }
    out << " moves ";
    for (std::size_t i = 0; i < turn.moves.size(); ++i) {
        const auto& m = turn.moves[i];
        out << (i ? "," : "") << "p" << m.pawn
            << (m.fromBase ? ":out" : ":+" + std::to_string(m.dieValue));
    }
    if (turn.moves.empty()) {
        out << "-";
    }
    out << " captures ";
    for (std::size_t i = 0; i < turn.captures.size(); ++i) {
        out << (i ? "," : "") << "s" << turn.captures[i].seat << "p" << turn.captures[i].pawn;
    }
    if (turn.captures.empty()) {
        out << "-";
    }
    out << " home " << turn.pawnsHome;
    return out.str();
}

json turnToJson(const TurnRecord& turn) {
    // Unlike the text line, the JSON keeps the die value of a move out of base as well, next to
    // the fromBase flag.
    json moves = json::array();
    for (const auto& m : turn.moves) {
        moves.push_back({{"pawn", m.pawn}, {"dice", m.dieValue}, {"fromBase", m.fromBase}});
    }
    json captures = json::array();
    for (const auto& c : turn.captures) {
        captures.push_back({{"seat", c.seat}, {"pawn", c.pawn}});
    }
    return {{"turn", turn.number}, {"seat", turn.seat},    {"dice", turn.dice},
            {"moves", moves},      {"captures", captures}, {"home", turn.pawnsHome}};
}

}  // namespace ludo::sim
