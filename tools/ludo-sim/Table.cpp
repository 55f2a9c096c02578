/*
 * Plays one match on several in-process game clients that share a virtual clock and a loopback
 * room hub, and checks that they stay in step. TableRun builds the phones, brings them into one
 * room, loads the game scene on each, then moves the clock until the match is over, stuck or too
 * long. Callbacks do the work meanwhile: autoplay presses controls each frame, and turnStarted
 * records the board and compares it with the other phones' record of the same turn. What they
 * learn stays in the Phone structs and differences_, from which report builds the result. The
 * command function parses arguments, calls runTable and turns the result into text and an exit
 * code.
 */
#include "Table.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "Simulator.h"
#include "board/GameDiceController.h"
#include "board/LudoPawnController.h"
#include "board/PlayerObject.h"
#include "core/AuthToken.h"
#include "match/GameGUIController.h"
#include "net/RealtimeLoopbackClient.h"
#include "online/BotMoves.h"
#include "online/RoomEvents.h"
#include "online/RoomProperties.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "platform/headless/HeadlessEngine.h"
#include "scenes/GameScene.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"
#include "state/StaticGameVariablesController.h"
#include "state/StaticStrings.h"

namespace ludo::sim {

namespace {

// Given both to the hub and to mintAuthToken, so the phones' tokens are minted with the key the
// hub was made with. The two uses must stay the same value.
constexpr const char* kSecret = "table-secret-known-only-to-this-process";
// Six hours, 21600 s, measured on the shared virtual clock and not in real time.
constexpr double kMaxVirtualSeconds = 6 * 3600;
// No turn has started on any phone for this long: the match is stuck.
constexpr double kStallSeconds = 600;
// Second stall limit, counted in frames. It trips even when virtual time hardly moves between
// frames and kStallSeconds would take very long to reach.
constexpr std::uint64_t kStallFrames = 200000;

std::string appId() {
    return std::string(StaticStrings::RoomlinkAppID);
}

// Draws 16 digits from the caller's generator, so the same seed gives the same id. It relies on
// range leaving out its upper bound: index 16 of kHex is the terminating zero.
std::string hexId(platform::Random& random) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string id;
    for (int i = 0; i < 16; ++i) {
        id += kHex[random.range(0, 16)];
    }
    return id;
}

// Numbers are stored as decimal text: the counters start at "0", and 1000000 coins become
// "1000000". prepare builds each phone's MyPlayerData from this.
platform::UserData startingRecord(int coins) {
    platform::UserData data;
    for (auto key : {MyPlayerData::TotalEarningsKey, MyPlayerData::GamesPlayedKey,
                     MyPlayerData::TwoPlayerWinsKey, MyPlayerData::FourPlayerWinsKey}) {
        data[std::string(key)] = {"0", 0, true};
    }
    data[std::string(MyPlayerData::CoinsKey)] = {std::to_string(coins), 0, true};
    data[std::string(MyPlayerData::PlayerName)] = {"Table", 0, true};
    data[std::string(MyPlayerData::LoggedTypeKey)] = {"Guest", 0, true};
    return data;
}

// One phone at the table.
struct Phone {
    // Index in phones_, and the number that the leave and stall settings refer to. Phone 0 creates
    // the room.
    int number = 0;
    std::string id;
    std::unique_ptr<platform::App> app;
    // client and loopback point to the same object, owned by app through its services. The second
    // keeps the concrete type, which stallIncoming is called on. Neither may be used after app is
    // gone.
    platform::RealtimeClient* client = nullptr;
    platform::net::RealtimeLoopbackClient* loopback = nullptr;
    std::unique_ptr<platform::SeededRandom> hands;  // the autoplayer's choices
    // Entry t - 1 belongs to turn t, so the size is also this phone's turn count.
    std::vector<std::string> snapshots;             // board at each turn start
    // Set just before LeaveGame is called. From then on the phone no longer plays, holds up the
    // end of the match or takes part in the finishing order check.
    bool left = false;
    // True from the moment a press is scheduled until it runs. autoplay is called every frame and
    // would otherwise queue a second press for the same offer.
    bool actionPending = false;
    // Remembers the decision to let the timer run out. Without it the next frame would draw again
    // and, at a chance of 0.02, almost surely press after all.
    bool skipThisChance = false;
    int coinsBefore = 0;

    // Looked up on each call and not kept, because the scene that holds it can go away during the
    // match. over, autoplay and report test the result for null.
    GameGUIController* gui() const { return app->findSceneComponent<GameGUIController>(); }
    GameManager& gm() const { return app->state<GameManager>(); }
};

// Pawn positions of every participant, by participant index.
std::string boardSnapshot(const GameGUIController& gui) {
    // Commas join a participant's four pawns and single spaces separate participants, as in
    // "3,0,0,0 7,0,0,-9", where -9 marks a missing pawn. describeDifference splits at the spaces,
    // so a participant's part must contain none.
    std::string text;
    for (std::size_t p = 0; p < gui.playerObjects.size(); ++p) {
        text += p == 0 ? "" : " ";
        for (std::size_t i = 0; i < 4; ++i) {
            const LudoPawnController* pawn = gui.playerObjects[p]->pawns[i];
            text += (i == 0 ? "" : ",") + std::to_string(pawn ? pawn->currentPosition : -9);
        }
    }
    return text;
}

// Names just the participants whose pawns differ. With turn 5, phones 0 and 1, and the boards
// "3,0,0,0 7,0,0,0" and "3,0,0,0 9,0,0,0", the text is "turn 5: phone 0 and phone 1 differ:
// participant 1 pawns 7,0,0,0 vs 9,0,0,0;".
std::string describeDifference(int turn, const Phone& a, const std::string& sa, const Phone& b,
                               const std::string& sb) {
    std::ostringstream out;
    out << "turn " << turn << ": phone " << a.number << " and phone " << b.number << " differ:";
    std::istringstream ia(sa);
    std::istringstream ib(sb);
    std::string pa;
    std::string pb;
    // Ends with the shorter of the two texts.
    for (int p = 0; ia >> pa && ib >> pb; ++p) {
        if (pa != pb) {
            out << " participant " << p << " pawns " << pa << " vs " << pb << ";";
        }
    }
    return out.str();
}

// State of a single match; runTable makes a new object for each one. Scheduled callbacks hold this
// and raw Phone pointers, so phones_ stores unique_ptrs: the vector may grow without moving a
// Phone.
class TableRun {
public:
    explicit TableRun(const TableConfig& config) : config_(config) {
        hub_ = platform::net::RealtimeLoopbackClient::makeHub(kSecret, appId());
    }

    // The order is fixed: the room needs connected clients, startMatches reads the room's
    // properties, and play needs the callbacks that startMatches installs.
    TableResult run() {
        makePhones();
        gatherInRoom();
        startMatches();
        play();
        return report();
    }

private:
    void makePhones() {
        // One generator serves all phones, which draw their ids from it in turn. Seed 1 gives 1 *
        // 7919 + 17 = 7936.
        platform::SeededRandom ids(config_.seed * 7919 + 17);
        for (int n = 0; n < config_.humans; ++n) {
            auto phone = std::make_unique<Phone>();
            phone->number = n;
            phone->id = hexId(ids);
            platform::HeadlessEngine::Options options;
            // Each phone's engine gets its own seed: for seed 1 phones 0 and 1 get 101 and 102.
            // With at most four phones, the next match seed starts clear of these, at 202.
            options.seed = config_.seed * 101 + static_cast<std::uint64_t>(n);
            // Every engine gets the same clock_, so moving it once moves all phones together.
            auto engine = std::make_unique<platform::HeadlessEngine>(options, clock_);
            platform::Services services;
            // The client is built on a reference to the engine, so it must be made before the
            // engine is moved into App. Moving a unique_ptr leaves its object in place, so the
            // reference and the raw pointers taken below stay valid.
            auto loopback = std::make_unique<platform::net::RealtimeLoopbackClient>(
                *engine, hub_, config_.latencySeconds);
            phone->loopback = loopback.get();
            services.realtime = std::move(loopback);
            phone->client = services.realtime.get();
            phone->app = std::make_unique<platform::App>(std::move(engine), std::move(services));
            // A generator apart from the engine's, so the autoplayer's draws do not shift the
            // engine's random numbers. Both follow from the match seed.
            phone->hands = std::make_unique<platform::SeededRandom>(options.seed ^ 0xABCDEF);
            phone->app->log().setCapture(false);
            // Setting the variable to anything, even an empty value, sends the phones' logs to
            // stderr. The sink copies the number because it outlives this loop, and prints with an
            // explicit length because a string_view need not end in a zero.
            if (std::getenv("LUDO_TABLE_LOG") != nullptr) {
                const int number = n;
                phone->app->log().addSink([number](std::string_view line) {
                    std::fprintf(stderr, "[%d] %.*s\n", number, static_cast<int>(line.size()),
                                 line.data());
                });
            }
            phones_.push_back(std::move(phone));
        }
    }

    // False means that done did not come true within the limit; gatherInRoom throws in that case.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        return clock_->runUntil(done, seconds);
    }

    void gatherInRoom() {
        // Taken from the system clock, not from the virtual one that drives the match. The time
        // put in each token lies one day ahead of it.
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        for (auto& phone : phones_) {
            phone->app->run([&] {
                const std::string token =
                    server::mintAuthToken(kSecret, {phone->id, appId(), now + 24 * 3600});
                phone->client->connect({phone->id, {{"username", phone->id}, {"Token", token}}},
                                       appId());
                phone->client->setNickName(phone->id);
            });
        }
        // All phones must be ready before the first creates the room and the others join.
        if (!runUntil([&] { return allReady(); }, 30)) {
            throw std::runtime_error("the phones did not connect");
        }
        Phone& creator = *phones_.front();
        // The bots' schedule and the first player come from a third generator, so they depend on
        // the match seed alone. The schedule is drawn first; swapping the two draws would change
        // the match that a given seed produces.
        platform::SeededRandom roomRandom(config_.seed ^ 0x5EED5EEDULL);
        const std::string schedule = generateBotMoves(20.0F, roomRandom);
        const int first = roomRandom.range(0, config_.players);
        creator.app->run([&] {
            creator.client->createRoom(std::nullopt,
                                       randomRoomOptions(config_.mode, type(), config_.entryFee,
                                                         config_.players, schedule, first));
        });
        if (!runUntil([&] { return creator.client->inRoom(); }, 30)) {
            throw std::runtime_error("the room was not created");
        }
        // The room was created without a name of our choosing, so the others learn it from the
        // creator's client.
        const std::string room = creator.client->currentRoom()->name;
        // Starts at 1 because phone 0 is already inside. With one human the loop does nothing.
        for (std::size_t n = 1; n < phones_.size(); ++n) {
            phones_[n]->app->run([&] { phones_[n]->client->joinRoom(room); });
        }
        if (!runUntil([&] { return allInRoom(); }, 30)) {
            throw std::runtime_error("the phones did not meet in one room");
        }
    }

    MyGameType type() const {
        return config_.players == 2 ? MyGameType::TwoPlayer : MyGameType::FourPlayer;
    }

    bool allReady() const {
        for (const auto& p : phones_) {
            if (!p->client->isConnectedAndReady()) {
                return false;
            }
        }
        return true;
    }

    // Asks each phone for its own view of the room. The count is compared with humans and not
    // players, since bots never join the room; prepare fills in their seats.
    bool allInRoom() const {
        for (const auto& p : phones_) {
            const auto room = p->client->currentRoom();
            if (!room || static_cast<int>(room->players.size()) != config_.humans) {
                return false;
            }
        }
        return true;
    }

    // What matchmaking leaves in each phone's shared state.
    void prepare(Phone& phone) {
        auto& gm = phone.gm();
        gm.mode = config_.mode;
        gm.type = type();
        gm.requiredPlayers = config_.players;
        gm.payoutCoins = config_.entryFee;
        gm.roomOwner = phone.number == 0;
        gm.nameMy = "Player " + std::to_string(phone.number);
        gm.avatarMy = platform::Picture{"avatar:" + std::to_string(phone.number)};
        gm.myPlayerData = std::make_shared<MyPlayerData>(startingRecord(config_.startCoins), false);
        // Read before the game scene loads, so the change that report shows covers whatever the
        // match does to the balance.
        phone.coinsBefore = gm.myPlayerData->GetCoins();
        const auto room = phone.client->currentRoom();
        // The schedule and the first player are read back from the room and not from config_, so
        // every phone works from the values the creator published.
        if (auto text = propertyText(room->properties, RoomPropertyKeys::BotMoves)) {
            extractBotMoves(*text);
        }
        gm.firstPlayerInGame = firstPlayerOf(room->properties, config_.players);
        // Slots not filled below stay nullopt, as in a two-player match, which uses just slot 0.
        gm.opponentsIDs.assign(GameManager::kOpponentSlots, std::nullopt);
        gm.opponentsNames.assign(GameManager::kOpponentSlots, std::nullopt);
        gm.opponentsAvatars.assign(GameManager::kOpponentSlots, platform::Picture{});
        // Other humans come first, in phone order, then bots. With 4 players and 3 humans, phone 1
        // gets phone 0 in slot 0, phone 2 in slot 1 and the bot "Guest100002" in slot 2.
        std::size_t slot = 0;
        for (const auto& other : phones_) {
            if (other.get() != &phone) {
                gm.opponentsIDs[slot] = other->id;
                gm.opponentsNames[slot] = "Player " + std::to_string(other->number);
                gm.opponentsAvatars[slot] = platform::Picture{"avatar:1"};
                ++slot;
            }
        }
        // Fills up to slot players - 2, one slot for each seat but the phone's own. Each phone has
        // humans - 1 slots taken by then, so a bot gets the same slot, id and name on all of them.
        for (; static_cast<int>(slot) <= config_.players - 2; ++slot) {
            gm.opponentsIDs[slot] = botId(static_cast<int>(slot));
            gm.opponentsNames[slot] = "Guest" + std::to_string(100000 + static_cast<int>(slot));
            gm.opponentsAvatars[slot] = platform::Picture{"avatar:2"};
        }
    }

    // Works in two passes, so that every phone has its scenes registered and its state prepared
    // before the first game scene loads.
    void startMatches() {
        for (auto& phone : phones_) {
            phone->app->run([&] {
                phone->app->addPersistent<StaticGameVariablesController>(
                    std::string(StaticGameVariablesController::ObjectName));
                phone->app->addPersistent<TallyhubManager>(
                    std::string(TallyhubManager::ObjectName));
                match::registerGameScene(*phone->app);
                // Registered with an empty builder, so the name exists in the app without any menu
                // content behind it.
                phone->app->registerScene("MenuScene", [](platform::App&) {});
                prepare(*phone);
            });
        }
        for (auto& phone : phones_) {
            // The callbacks below live on after this loop, so they capture the plain pointer and
            // not the loop's reference.
            Phone* p = phone.get();
            p->app->run([&] {
                if (!p->app->loadSceneNow("GameScene")) {
                    throw std::runtime_error("the game scene did not start");
                }
                GameGUIController* gui = p->gui();
                // The controller exists only once the scene is loaded. The hook must be in place
                // before the clock moves again, or turns would start without being recorded.
                gui->onTurnStart = [this, p](int) { turnStarted(*p); };
                // Registered under the key p, by which the leave step removes it again.
                p->app->scheduler().addFrameUpdate(p, [this, p](double) { autoplay(*p); });
            });
        }
    }

    // Each pair of phones is compared by whichever reaches the turn later. If phone 0 starts turn
    // 7 while phone 1 has 6 snapshots, phone 1 is skipped; when phone 1 gets there, it finds phone
    // 0's entry and compares.
    void turnStarted(Phone& phone) {
        GameGUIController* gui = phone.gui();
        phone.snapshots.push_back(boardSnapshot(*gui));
        // Counted after the push, so the first turn is 1.
        const int turn = static_cast<int>(phone.snapshots.size());
        for (const auto& other : phones_) {
            if (other.get() == &phone || static_cast<int>(other->snapshots.size()) < turn) {
                continue;
            }
            // A phone that left saw its last turn begin before its departure reached the others.
            if (other->left && turn == static_cast<int>(other->snapshots.size())) {
                continue;
            }
            const std::string& theirs = other->snapshots[static_cast<std::size_t>(turn - 1)];
            // Once two boards part, later turns tend to differ as well, so this check stops adding
            // entries at 20.
            if (theirs != phone.snapshots.back() && differences_.size() < 20) {
                differences_.push_back(
                    describeDifference(turn, *other, theirs, phone, phone.snapshots.back()));
            }
        }
        // The turn is this phone's own count and must match exactly, so the stall starts once.
        if (config_.stall && phone.number == stalledPhone() && config_.stall->turn == turn) {
            phone.app->log().write("Network stall: incoming traffic held for " +
                                   std::to_string(config_.stall->milliseconds) + " ms");
            phone.loopback->stallIncoming(config_.stall->milliseconds / 1000.0);
        }
        if (config_.leave && config_.leave->phone == phone.number && config_.leave->turn == turn &&
            !phone.left) {
            Phone* p = &phone;
            // Scheduled with zero delay instead of done here, because this code runs inside the
            // controller's own onTurnStart call and leaving takes the scene away. The controller
            // is looked up again when the callback runs.
            phone.app->scheduler().invoke(p, "leave", 0, [p] {
                if (GameGUIController* g = p->gui()) {
                    p->left = true;
                    // Its controls go with the scene.
                    p->app->scheduler().cancelInvoke(p, "press");
                    p->app->scheduler().removeFrameUpdates(p);
                    g->LeaveGame(true);
                }
            });
        }
    }

    // -1 stands for the last phone: with 3 humans that is phone 2.
    int stalledPhone() const {
        return config_.stall && config_.stall->phone >= 0 ? config_.stall->phone
                                                          : config_.humans - 1;
    }

    // Presses what a player would press: the die when it is offered, then one of the
    // highlighted pawns; now and then it lets the turn timer run out instead.
    void autoplay(Phone& phone) {
        GameGUIController* gui = phone.gui();
        // Nothing is decided while a press is on its way or before every player is ready.
        if (phone.left || gui == nullptr || phone.actionPending || !gui->AllPlayersReady()) {
            return;
        }
        auto& gm = phone.gm();
        // On someone else's turn a decision to wait is dropped, so the phone's next turn begins
        // with a fresh draw.
        if (gm.currentPlayer == nullptr || gm.currentPlayer->id != gui->myId) {
            phone.skipThisChance = false;
            return;
        }
        PlayerObject& me = *gm.currentPlayer;
        platform::UiObject* dieButton = me.dice != nullptr ? &me.dice->button : nullptr;
        std::vector<LudoPawnController*> highlighted;
        for (LudoPawnController* pawn : me.pawns) {
            if (pawn != nullptr && pawn->highlight.active()) {
                highlighted.push_back(pawn);
            }
        }
        // The die counts as offered only when its button both accepts presses and is visible.
        const bool dieOffered =
            dieButton != nullptr && dieButton->interactable() && dieButton->activeInHierarchy();
        // Nothing to press means the last offer is over, so the next one gets its own draw.
        if (!dieOffered && highlighted.empty()) {
            phone.skipThisChance = false;
            return;
        }
        if (phone.skipThisChance) {
            return;
        }
        // One draw settles the offer, and skipThisChance or actionPending keeps later frames from
        // drawing again. At a chance of 0.02, a draw of 0.01 waits for the timer and 0.35 goes on
        // to press.
        if (phone.hands->value() < config_.waitForTimerChance) {
            phone.skipThisChance = true;
            return;
        }
        // A second draw sets the pause before the press: 0.35 gives 0.55 s.
        const double delay = 0.2 + phone.hands->value();
        phone.actionPending = true;
        Phone* p = &phone;
        // A highlighted pawn takes precedence over the die. The choice is made now, while the list
        // is fresh, and not when the press runs.
        LudoPawnController* pick = highlighted.empty()
                                       ? nullptr
                                       : highlighted[static_cast<std::size_t>(phone.hands->range(
                                             0, static_cast<int>(highlighted.size())))];
        // The callback holds raw pointers into the scene, so leaving has to cancel it by its name,
        // "press".
        phone.app->scheduler().invoke(p, "press", delay, [p, pick, dieButton] {
            p->actionPending = false;
            if (pick != nullptr) {
                // The turn may have moved on during the pause. If the highlight is gone nothing is
                // clicked, and autoplay decides afresh on a later frame.
                if (pick->highlight.active()) {
                    pick->object().click();
                }
            } else if (dieButton != nullptr) {
                dieButton->click();
            }
        });
    }

    // Phones that left, or that have no game controller, do not hold up the end. If every phone
    // has left, the match counts as over.
    bool over() const {
        for (const auto& p : phones_) {
            if (p->left) {
                continue;
            }
            GameGUIController* gui = p->gui();
            if (gui != nullptr && !gui->FinishWindowActive()) {
                return false;
            }
        }
        return true;
    }

    // Either limit ends the match: one phone going past maxTurns, or the virtual clock passing
    // kMaxVirtualSeconds.
    bool tooLong() const {
        for (const auto& p : phones_) {
            if (static_cast<int>(p->snapshots.size()) > config_.maxTurns) {
                return true;
            }
        }
        return clock_->scheduler().time() > kMaxVirtualSeconds;
    }

    // Summed over all phones, so a turn starting on any one of them counts as progress in play.
    int turnsSoFar() const {
        int turns = 0;
        for (const auto& p : phones_) {
            turns += static_cast<int>(p->snapshots.size());
        }
        return turns;
    }

    void play() {
        // No turn count equals -1, so the first pass always sets the starting time and frame for
        // the stall check.
        int lastTurns = -1;
        double lastChange = 0;
        std::uint64_t lastFrame = 0;
        while (!over() && !tooLong()) {
            // The phones act while the clock moves: due presses, frame updates and turn starts run
            // from here.
            clock_->jumpToNextDue(0.25);
            const double now = clock_->scheduler().time();
            const std::uint64_t frame = clock_->scheduler().frameCount();
            // A new turn anywhere restarts both stall limits. If the last one was seen at 900 s,
            // the match counts as stuck once the clock is past 1500 s, or sooner if more than
            // 200000 frames go by.
            if (const int turns = turnsSoFar(); turns != lastTurns) {
                lastTurns = turns;
                lastChange = now;
                lastFrame = frame;
            } else if (now - lastChange > kStallSeconds || frame - lastFrame > kStallFrames) {
                stalled_ = true;
                break;
            }
        }
        // Asked again because the loop also ends on a stall or a limit. It is settled before the
        // clock advances further, so a results window that opens in those last seconds does not
        // make the match finished.
        finished_ = over();
        // Let the last events land.
        clock_->advance(2.0);
    }

    TableResult report() {
        TableResult result;
        result.finished = finished_;
        result.stalled = stalled_;
        // The board is taken from the first phone that still has a controller, followed by the
        // index of its current player.
        if (stalled_) {
            for (const auto& p : phones_) {
                if (GameGUIController* gui = p->gui()) {
                    result.stallBoard = boardSnapshot(*gui) + " current " +
                                        std::to_string(gui->GetCurrentPlayerIndex());
                    break;
                }
            }
        }
        result.virtualSeconds = clock_->scheduler().time();
        // The finishing order of the first phone that did not leave; the later ones are compared
        // with it.
        std::optional<std::vector<std::string>> reference;
        for (const auto& p : phones_) {
            PhoneReport r;
            r.id = p->id;
            r.left = p->left;
            r.turns = static_cast<int>(p->snapshots.size());
            r.coinsBefore = p->coinsBefore;
            auto& gm = p->gm();
            // 0 stands in when the phone has no player data.
            r.coinsAfter = gm.myPlayerData ? gm.myPlayerData->GetCoins() : 0;
            if (GameGUIController* gui = p->gui(); gui != nullptr && !p->left) {
                r.closed = gui->FinishWindowActive();
                for (const auto& f : gui->playersFinished) {
                    r.finishingOrder.push_back(f->id);
                }
                // A later phone is compared only if its results window opened, since an order
                // still being filled would differ without any disagreement.
                if (!reference) {
                    reference = r.finishingOrder;
                } else if (*reference != r.finishingOrder && r.closed) {
                    differences_.push_back("finishing order of phone " + std::to_string(p->number) +
                                           " differs from the first phone's");
                }
            }
            result.phones.push_back(std::move(r));
        }
        result.differences = differences_;
        return result;
    }

    TableConfig config_;
    std::shared_ptr<platform::VirtualClock> clock_ = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<realtime::LoopbackHub> hub_;
    std::vector<std::unique_ptr<Phone>> phones_;
    // Filled by turnStarted and report. The phones agree exactly when it is empty.
    std::vector<std::string> differences_;
    bool finished_ = false;
    bool stalled_ = false;
};

// Returns the argument after the first match of name. A name in last place has no value and counts
// as absent. The value is taken as it stands: "--leave --stall" yields "--stall", which number
// then refuses.
std::optional<std::string> option(const std::vector<std::string>& args, const std::string& name) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == name) {
            return args[i + 1];
        }
    }
    return std::nullopt;
}

// Accepts digits only, so "-1" and "+5" are refused. Eighteen digits stay below the limit of long
// long, so the sum cannot overflow. A missing option and a malformed one both give nullopt;
// callers that must tell them apart test the option first.
std::optional<long long> number(const std::optional<std::string>& text) {
    if (!text || text->empty() || text->size() > 18) {
        return std::nullopt;
    }
    long long value = 0;
    for (char c : *text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// Returns the exit code for bad arguments, so a caller can report and leave in one statement.
int bad(const std::string& message) {
    std::cerr
        << "ludo-sim table: " << message << "\n"
        << "usage: ludo-sim table --players 2|4 --humans 1..4 --mode Classic|Master|Quick "
           "--seed N [--latency MS] [--leave PHONE@TURN] [--stall MS@TURN [--stall-phone N]]\n";
    return 2;
}

}  // namespace

// Checks the seats itself, since it can be called without the command's parsing. Bad values throw
// invalid_argument, and a failed set-up throws runtime_error from TableRun.
TableResult runTable(const TableConfig& config) {
    if (config.players != 2 && config.players != 4) {
        throw std::invalid_argument("players: expected 2 or 4");
    }
    if (config.humans < 1 || config.humans > config.players) {
        throw std::invalid_argument("humans: expected 1 to the number of players");
    }
    return TableRun(config).run();
}

int runTableCommand(const std::vector<std::string>& args) {
    TableConfig config;
    const auto players = number(option(args, "--players"));
    if (!players || (*players != 2 && *players != 4)) {
        return bad("players: expected 2 or 4");
    }
    config.players = static_cast<int>(*players);
    // Has to follow the players check, as config.players is its upper limit.
    const auto humans = number(option(args, "--humans"));
    if (!humans || *humans < 1 || *humans > config.players) {
        return bad("humans: expected 1 to the number of players");
    }
    config.humans = static_cast<int>(*humans);
    const auto mode = option(args, "--mode");
    const auto parsed = mode ? parseGameMode(*mode) : std::nullopt;
    if (!parsed) {
        return bad("mode: expected Classic, Master or Quick");
    }
    config.mode = *parsed;
    const auto seed = number(option(args, "--seed"));
    if (!seed) {
        return bad("seed: expected a whole number");
    }
    config.seed = static_cast<std::uint64_t>(*seed);
    // Without the option the default latency stays; with it the value must parse. 40 becomes 0.04
    // s.
    if (auto latency = option(args, "--latency")) {
        const auto ms = number(latency);
        if (!ms || *ms > 5000) {
            return bad("latency: expected 0 to 5000 milliseconds");
        }
        config.latencySeconds = static_cast<double>(*ms) / 1000.0;
    }
    if (auto leave = option(args, "--leave")) {
        // "1@30" gives phone 1 and turn 30. Without an '@' the turn must be set to nullopt
        // explicitly, because npos + 1 wraps to 0 and the whole text would be read as the turn.
        const auto at = leave->find('@');
        const auto phone = number(leave->substr(0, at));
        const auto turn = at == std::string::npos ? std::nullopt : number(leave->substr(at + 1));
        if (!phone || !turn || *phone >= config.humans || *turn < 1) {
            return bad("leave: expected PHONE@TURN with PHONE below the number of humans");
        }
        config.leave = TableConfig::Leave{static_cast<int>(*phone), static_cast<int>(*turn)};
    }
    if (auto stall = option(args, "--stall")) {
        const auto at = stall->find('@');
        const auto ms = number(stall->substr(0, at));
        const auto turn = at == std::string::npos ? std::nullopt : number(stall->substr(at + 1));
        if (!ms || !turn || *ms > 60000 || *turn < 1) {
            return bad("stall: expected MS@TURN with MS up to 60000 and TURN from 1");
        }
        // -1 picks the last phone unless --stall-phone names one. That option is read only when
        // --stall is given.
        config.stall = TableConfig::Stall{static_cast<int>(*ms), static_cast<int>(*turn), -1};
        if (auto phone = option(args, "--stall-phone")) {
            const auto n = number(phone);
            if (!n || *n >= config.humans) {
                return bad("stall-phone: expected a phone below the number of humans");
            }
            config.stall->phone = static_cast<int>(*n);
        }
    }
    const TableResult result = runTable(config);
    for (std::size_t n = 0; n < result.phones.size(); ++n) {
        const PhoneReport& p = result.phones[n];
        std::cout << "phone " << n << " " << p.id << (p.left ? " left" : "")
                  << (p.closed ? " closed" : "") << " turns " << p.turns << " order";
        for (const auto& id : p.finishingOrder) {
            std::cout << " " << id;
        }
        // Only the plus sign is added by hand, as a negative number prints its own: 1000000 ->
        // 999500 shows (-500).
        std::cout << " coins " << p.coinsBefore << " -> " << p.coinsAfter << " ("
                  << (p.coinsAfter - p.coinsBefore >= 0 ? "+" : "") << p.coinsAfter - p.coinsBefore
                  << ")\n";
    }
    if (!result.finished) {
        std::cout << "match did not finish"
                  << (result.stalled ? " (stuck: " + result.stallBoard + ")" : "") << " after "
                  << static_cast<long>(result.virtualSeconds) << " s"
                  << "\n";
    }
    for (const auto& d : result.differences) {
        std::cout << "DIFFERENCE " << d << "\n";
    }
    std::cout << (result.agreed() ? "phones agree" : "phones disagree") << "\n";
    // A table that never closes is as much a fault as one that disagrees.
    return result.agreed() && result.finished ? 0 : 1;
}

}  // namespace ludo::sim
