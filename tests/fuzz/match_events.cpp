// Room events as a running match reads them. Phone A runs the game scene of a four-seat match
// with phone B (a bare room member) and two bots; B's seat plays first. Each input line is an
// event B raises through the in-process room service, "<code> <i|s|n><content>" (i: a decimal
// integer, s: text, n: no content), or "~<seconds>" to let the match run. Whatever B sends,
// A's board stays on the board (every pawn -1 to 56), the current seat is a participant, and
// no more participants finish than there are. FUZZ_VERBOSE=1 prints A's log after each line.

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "FuzzSupport.h"
#include "board/LudoPawnController.h"
#include "board/PlayerObject.h"
#include "core/AuthToken.h"
#include "match/GameGUIController.h"
#include "net/RealtimeLoopbackClient.h"
#include "online/BotMoves.h"
#include "online/RoomEvents.h"
#include "platform/App.h"
#include "platform/headless/HeadlessEngine.h"
#include "scenes/GameScene.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"
#include "state/StaticGameVariablesController.h"
#include "state/StaticStrings.h"

namespace {

using namespace ludo;
using ludo::fuzz::require;

// Plays a match between two in-process phones on virtual time and checks the board as events
// arrive. Each input gets a new Table, which connects both phones to one hub, puts them in a room,
// loads the game scene on A and reports B as ready. The entry point then turns input lines into
// events raised by B or into waiting time, and runs checkBoard after the lines it acts on. Both
// phones share one clock, so nothing moves in the match until settle or until runs it. This secret
// signs the phones' tokens and is given to the hub as well.
constexpr const char* kSecret = "match-fuzz-secret-only-in-this-process";
constexpr const char* kA = "0000000000000A00";
constexpr const char* kB = "0000000000000B00";

// The app owns the realtime client; the pointer beside it is borrowed and is good only as long as
// the app lives.
struct Phone {
    std::unique_ptr<platform::App> app;
    platform::RealtimeClient* client = nullptr;
    void run(const std::function<void()>& fn) const { app->run(fn); }
};

platform::UserData record(int coins) {
    platform::UserData data;
    for (auto key : {MyPlayerData::TotalEarningsKey, MyPlayerData::GamesPlayedKey,
                     MyPlayerData::TwoPlayerWinsKey, MyPlayerData::FourPlayerWinsKey,
                     MyPlayerData::EmojiKey, MyPlayerData::ChatsKey}) {
        data[std::string(key)] = {"0", 0, true};
    }
    data[std::string(MyPlayerData::CoinsKey)] = {std::to_string(coins), 0, true};
    return data;
}

class Table {
public:
    // The order matters: B needs the room's name from A, the scene starts once A sees two players,
    // and B's ready event needs a scene to receive it.
    Table() {
        a_ = phone(kA, 3);
        b_ = phone(kB, 4);
        a_.run([&] { a_.client->createRoom(std::nullopt, roomOptions()); });
        until([&] { return a_.client->inRoom(); });
        const std::string name = a_.client->currentRoom()->name;
        b_.run([&] { b_.client->joinRoom(name); });
        until([&] {
            const auto room = a_.client->currentRoom();
            return room && room->players.size() == 2 && b_.client->inRoom();
        });
        startScene();
        raise(eventCode(EnumRoomlink::ReadyToPlay), encodeReadyToPlay());
        until([&] { return gui().AllPlayersReady(); });
    }

    void raise(int code, const platform::EventContent& content) {
        b_.run([&] { b_.client->raiseEvent(code, content, true); });
    }
    // The condition is false throughout, so the clock runs for the full time given.
    void settle(double seconds) {
        clock_->runUntil([] { return false; }, seconds);
    }
    // Stops as soon as done() holds and gives up after 30 seconds on the virtual clock.
    bool until(const std::function<bool()>& done) { return clock_->runUntil(done, 30); }

    // Looked up afresh at each call, so a match that has left the game scene fails here instead of
    // being checked through an old pointer.
    GameGUIController& gui() const {
        auto* g = a_.app->findSceneComponent<GameGUIController>();
        require(g != nullptr, "the game scene stays loaded");
        return *g;
    }
    platform::App& app() const { return *a_.app; }

private:
    static platform::RoomOptions roomOptions() {
        platform::RoomOptions options;
        options.maxPlayers = 4;
        return options;
    }

    // Builds a connected phone. The engine and the realtime client are used through a reference
    // and a pointer while their owners move into the App; the objects themselves stay where they
    // are. Needs clock_ and hub_, which are set up before the constructor's body runs.
    Phone phone(const std::string& id, std::uint64_t seed) {
        Phone p;
        auto engine = std::make_unique<platform::HeadlessEngine>(
            platform::HeadlessEngine::Options{seed}, clock_);
        platform::Services services;
        services.realtime =
            std::make_unique<platform::net::RealtimeLoopbackClient>(*engine, hub_, 0.01);
        p.client = services.realtime.get();
        p.app = std::make_unique<platform::App>(std::move(engine), std::move(services));
        p.app->log().setCapture(std::getenv("FUZZ_VERBOSE") != nullptr);
        // The token's end time, one hour ahead, is counted from the system clock and not from the
        // virtual clock the match runs on.
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        const std::string app(StaticStrings::RoomlinkAppID);
        p.run([&] {
            p.client->connect({id,
                               {{"username", id},
                                {"Token", server::mintAuthToken(kSecret, {id, app, now + 3600})}}},
                              app);
            p.client->setNickName(id);
        });
        until([&] { return p.client->isConnectedAndReady(); });
        return p;
    }

    // Fills the GameManager before loading the scene, as the scene starts from this state: four
    // seats, made up of A and three opponents.
    void startScene() {
        a_.run([&] {
            a_.app->addPersistent<StaticGameVariablesController>(
                std::string(StaticGameVariablesController::ObjectName));
            match::registerGameScene(*a_.app, {});
            // An empty scene under this name, so a match that goes back to the menu has something
            // to load.
            a_.app->registerScene("MenuScene", [](platform::App&) {});
            auto& gm = a_.app->state<GameManager>();
            gm.mode = MyGameMode::Master;  // joints and the home lock: the most rules in play
            gm.type = MyGameType::FourPlayer;
            gm.requiredPlayers = 4;
            gm.payoutCoins = 1000;
            gm.firstPlayerInGame = 1;
            gm.nameMy = "Ann";
            gm.myPlayerData = std::make_shared<MyPlayerData>(record(100000), false);
            // Ten dice values, then three delays: fixed, so the bots get the same schedule for
            // every input.
            extractBotMoves("3,5,2,6,1,4,6,6,2,3;2.1,2.2,2.3");
            const std::vector<std::string> opponents{kB, "_BOT1", "_BOT2"};
            // The lists are sized first, since the loop below writes by index.
            gm.opponentsIDs.assign(3, std::nullopt);
            gm.opponentsNames.assign(3, std::nullopt);
            gm.opponentsAvatars.assign(3, platform::Picture{});
            for (std::size_t i = 0; i < opponents.size(); ++i) {
                gm.opponentsIDs[i] = opponents[i];
                gm.opponentsNames[i] = "Name " + opponents[i];
                gm.opponentsAvatars[i] = platform::Picture{"avatar:1"};
            }
            require(a_.app->loadSceneNow("GameScene"), "the game scene loads");
        });
    }

    // Clock and hub are declared before the phones, so they exist when the constructor builds a
    // phone and are destroyed after both.
    std::shared_ptr<platform::VirtualClock> clock_ = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<realtime::LoopbackHub> hub_ = platform::net::RealtimeLoopbackClient::makeHub(
        kSecret, std::string(StaticStrings::RoomlinkAppID));
    Phone a_;
    Phone b_;
};

// False when the text is no content of the form above.
bool readContent(std::string_view text, platform::EventContent& out) {
    // Only the first character decides here: "n" and "nabc" both mean no content, as does an empty
    // text.
    if (text.empty() || text.front() == 'n') {
        out = std::monostate{};
        return true;
    }
    const char kind = text.front();
    text.remove_prefix(1);
    if (kind == 's') {
        out = std::string(text);
        return true;
    }
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number is read for unknown kinds too, and refused here. "i12" gives 12, "i12abc" also
    // gives 12 because the rest is not looked at, and "i3000000000" is refused as too large for 32
    // bits.
    if (kind != 'i' || ec != std::errc{}) {
        return false;
    }
    out = value;
    return true;
}

// Reads the state through table.gui(), so it also checks that the game scene is still there. Both
// ends of the pawn range, -1 and 56, are allowed.
void checkBoard(const Table& table) {
    const GameGUIController& gui = table.gui();
    const int seats = static_cast<int>(gui.playerObjects.size());
    require(gui.GetCurrentPlayerIndex() >= 0 && gui.GetCurrentPlayerIndex() < seats,
            "the current seat is a participant");
    require(gui.playersFinished.size() <= gui.playerObjects.size(), "finishers are participants");
    for (const auto& seat : gui.playerObjects) {
        for (const LudoPawnController* pawn : seat->pawns) {
            require(pawn->currentPosition >= -1 && pawn->currentPosition <= 56,
                    "every pawn stays on its path");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Table table;
    int steps = 0;
    for (std::string_view line : ludo::fuzz::linesOf(ludo::fuzz::textOf(data, size))) {
        // Skipped lines count as well, so at most the first 64 lines are looked at.
        if (++steps > 64) {
            break;  // a bounded match: the fuzzer explores contents, not endurance
        }
        if (!line.empty() && line.front() == '~') {
            double seconds = 0;
            std::from_chars(line.data() + 1, line.data() + line.size(), seconds);
            // Keeps one line from running the match for long: "~500" waits 60 seconds, "~-3" and
            // "~abc" wait none.
            table.settle(std::clamp(seconds, 0.0, 60.0));
        } else {
            const auto space = line.find(' ');
            int code = 0;
            // Reading stops at the space: "7 i12" gives code 7 with the number 12, and "7" alone
            // gives code 7 without content.
            const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), code);
            platform::EventContent content;
            const bool readable = readContent(
                space == std::string_view::npos ? std::string_view{} : line.substr(space + 1),
                content);
            // Codes outside 0 to 199 are not raised. A skipped line lets no time pass and leaves
            // the board as it was last checked.
            if (ec != std::errc{} || !readable || code < 0 || code > 199) {
                continue;
            }
            table.raise(code, content);
            // The event reaches A only while the clock runs, so the check below needs this wait to
            // see its effect.
            table.settle(0.1);
        }
        checkBoard(table);
        if (std::getenv("FUZZ_VERBOSE") != nullptr) {
            std::fprintf(stderr, "after '%.*s': seat %d\n", static_cast<int>(line.size()),
                         line.data(), table.gui().GetCurrentPlayerIndex());
            for (const std::string& entry : table.app().log().lines()) {
                std::fprintf(stderr, "  %s\n", entry.c_str());
            }
        }
        // Emptied after the line is done, so the next printout shows just what the next line
        // caused.
        table.app().log().clear();
    }
    // Gives effects still under way after the last line another second before the final check.
    table.settle(1.0);
    checkBoard(table);
    return 0;
}
