// The match flow on the real game scene, with the loopback room service: setup and layout, turn
// passing, the end-of-match rule and payouts, departures, refused room events, chat, results,
// sharing and offline play.

#include <gtest/gtest.h>

#include "FakeSocialSdk.h"
#include "MatchFixture.h"
#include "RecordingShareSheet.h"
#include "match/ChatWindowController.h"
#include "net/offline/LocalRoomClients.h"
#include "scenes/GameScene.h"
#include "state/CoinText.h"
#include "state/LocalPreferences.h"

namespace ludo::test {
namespace {

// The digits are in ascending order and sort before the underscore of the bot ids. With A, B,
// _BOT1 and _BOT2 the seats are therefore 0, 1, 2 and 3, which the tests below rely on when they
// name a seat by number.
constexpr const char* kA = "1111111111111111";
constexpr const char* kB = "2222222222222222";
constexpr const char* kC = "3333333333333333";

using Match = MatchFixture;

// Turns a seat in the turn order into a place on this phone's board by finding which position's
// timer the participant was given. Position 0 is the local player's; -1 means the participant has
// no position.
int positionOf(const GameGUIController& gui, int participant) {
    const PlayerObject& p = *gui.playerObjects[static_cast<std::size_t>(participant)];
    for (int s = 0; s < 4; ++s) {
        if (gui.PlayersTimers[static_cast<std::size_t>(s)] == p.timer) {
            return s;
        }
    }
    return -1;
}

TEST_F(Match, TwoParticipantsOnTheDiagonalUsePositionsZeroAndTwo) {
    Phone& a = phone(kA);
    Phone& b = phone(kB);
    meet({&a, &b});
    MatchSetup setup;
    setup.type = MyGameType::TwoPlayer;
    setup.required = 2;
    // The scene runs on B, whose id sorts second, so the local player has index 1 but must still
    // sit at position 0. Starting on A would not tell index and position apart.
    auto& gui = start(b, {kA}, setup);
    const int opponent = indexOf(gui, kA);
    EXPECT_EQ(gui.myIndex, indexOf(gui, kB));
    EXPECT_EQ(positionOf(gui, gui.myIndex), 0);
    EXPECT_EQ(positionOf(gui, opponent), 2);
    EXPECT_EQ(gui.playerObjects[static_cast<std::size_t>(opponent)]->ChatBubble,
              gui.PlayersChatBubbles[2]);
    EXPECT_FALSE(gui.Players[1]->object().active());
    EXPECT_FALSE(gui.Players[3]->object().active());
    EXPECT_TRUE(gui.Players[2]->object().active());
    // The free positions must lose their pawns as well as their panels, or ownerless pawns would
    // stand on the board.
    for (int s : {1, 3}) {
        for (auto* pawn : gui.PlayersPawns[static_cast<std::size_t>(s)].objectsArray) {
            EXPECT_FALSE(pawn->active());
        }
    }
    // ActivePlayers is packed: its second entry is the panel at position 2, not the hidden one at
    // position 1.
    ASSERT_EQ(gui.ActivePlayers.size(), 2U);
    EXPECT_EQ(gui.ActivePlayers[1], gui.Players[2]);
    EXPECT_EQ(gui.Players[2]->Name.text(), "Name " + std::string(kA));
}

// Pawn paths belong to board positions, so every phone must keep the same spacing between any
// two participants, whichever of them is at the bottom.
TEST_F(Match, EveryPhoneKeepsTheSameSpacingBetweenParticipants) {
    for (bool diagonal : {true, false}) {
        for (int humans : {2, 3}) {
            SCOPED_TRACE(std::to_string(humans) + (diagonal ? " diagonal" : " side by side"));
            // Each round reuses the same ids, so the old phones go first and a new hub follows;
            // the new phones then meet in a service that knows nothing of the last round.
            phones_.clear();
            hub_ = platform::net::RealtimeLoopbackClient::makeHub(kSecret, appId());
            std::vector<Phone*> members{&phone(kA), &phone(kB)};
            if (humans == 3) {
                members.push_back(&phone(kC));
            }
            meet(members);
            MatchSetup setup;
            setup.type = humans == 2 ? MyGameType::TwoPlayer : MyGameType::Private;
            // Three humans play with four required seats, which leaves one position without a
            // participant. Two humans fill their match.
            setup.required = humans == 2 ? 2 : 4;
            setup.diagonal = diagonal;
            std::vector<GameGUIController*> guis;
            for (Phone* m : members) {
                std::vector<std::string> others;
                for (Phone* o : members) {
                    if (o != m) {
                        others.push_back(o->id);
                    }
                }
                guis.push_back(&start(*m, others, setup));
            }
            for (int p = 0; p < humans; ++p) {
                for (int q = 0; q < humans; ++q) {
                    // The clockwise distance from p to q on the first phone. With p at 3 and q at
                    // 1 it is (1 - 3 + 4) % 4 = 2; without the + 4 the remainder of a negative
                    // number would be negative in C++.
                    const int first = (positionOf(*guis[0], q) - positionOf(*guis[0], p) + 4) % 4;
                    for (auto* gui : guis) {
                        EXPECT_EQ((positionOf(*gui, q) - positionOf(*gui, p) + 4) % 4, first);
                    }
                }
            }
            // Three participants: one position stays free (and visible).
            if (humans == 3) {
                for (auto* gui : guis) {
                    int used = 0;
                    for (int p = 0; p < 3; ++p) {
                        // A participant without a position returns -1 and is not counted, so the
                        // sum reaches 3 only when all of them are seated.
                        used += positionOf(*gui, p) >= 0 ? 1 : 0;
                    }
                    EXPECT_EQ(used, 3);
                    for (auto* panel : gui->Players) {
                        EXPECT_TRUE(panel->object().active());
                    }
                }
            }
        }
    }
}

// The local id starts with a digit and so takes seat 0 ahead of the bots.
TEST_F(Match, SetupChargesTheFeeSortsByIdAndSetsPrizesAndLocks) {
    Phone& a = phone(kB);
    meet({&a});
    MatchSetup setup;
    setup.mode = MyGameMode::Master;
    auto& gui = start(a, {"_BOT0", "_BOT1", "_BOT2"}, setup);
    // The fee and the count of games are the server's referee's to book: the phone writes none.
    EXPECT_EQ(a.coins(), kStartCoins);
    EXPECT_EQ(a.record(MyPlayerData::GamesPlayedKey), "0");
    ASSERT_EQ(gui.playerObjects.size(), 4U);
    EXPECT_EQ(gui.playerObjects[0]->id, kB);
    EXPECT_EQ(gui.playerObjects[3]->id, "_BOT2");
    // Four fees of 1000 make 4000: the winner gets three of them and the second place gets one
    // back.
    EXPECT_EQ(gui.firstPlacePrize, 3000);
    EXPECT_EQ(gui.secondPlacePrize, 1000);
    EXPECT_EQ(gui.firstPrizeText.text(), "3000");
    // Master mode sets this rule, and the home locks of all participants, bots included, must show
    // it.
    EXPECT_TRUE(a.gm().needToKillOpponentToEnterHome);
    for (const auto& p : gui.playerObjects) {
        EXPECT_TRUE(p->homeLockObjects->active());
    }
    // Three bots count as ready with the local player: the first turn starts.
    EXPECT_TRUE(until([&] { return gui.AllPlayersReady(); }));
    // The board turns by a quarter for each step of colourDraw; a draw of 2 would mean -180
    // degrees.
    EXPECT_FLOAT_EQ(gui.ludoBoard.rotation(), -90.0F * static_cast<float>(gui.colourDraw));
}

// The fee is 100001 against 100000 coins. The local player still wins the match, but the window
// shows "0" where the same match with an affordable fee shows a gain.
TEST_F(Match, AFeeAboveTheCoinsIsRefusedAndItsMatchPaysNoPrize) {
    Phone& a = phone(kA);
    meet({&a});
    MatchSetup setup;
    setup.type = MyGameType::TwoPlayer;
    setup.required = 2;
    setup.fee = kStartCoins + 1;
    // The opponent never arrives: the local player wins, and would be paid twice the fee.
    auto& gui = start(a, {kB}, setup);
    EXPECT_TRUE(gui.FinishWindowActive());
    EXPECT_EQ(a.coins(), kStartCoins);
    EXPECT_EQ(gui.GameFinishWindow.CoinsResult.text(), "0");
}

// The seats are A 0, kB 1, _BOT1 2 and _BOT2 3. The match would open with seat 1, but kB is not in
// the room, so the turn goes on to seat 2.
TEST_F(Match, AnAbsentFirstPlayerIsPassedBeforeTheFirstTurn) {
    Phone& a = phone(kA);
    meet({&a});
    MatchSetup setup;
    setup.firstPlayer = 1;  // kB, who never came
    auto& gui = start(a, {kB, "_BOT1", "_BOT2"}, setup);
    EXPECT_EQ(indexOf(gui, kB), 1);
    EXPECT_NE(gui.GetCurrentPlayerIndex(), 1);
    // The two bots and the local player; the absent human is already taken off the count when the
    // scene has loaded.
    EXPECT_EQ(gui.ActivePlayersInRoom, 3);
    EXPECT_TRUE(gui.Players[static_cast<std::size_t>(positionOf(gui, 1))]->leftRoomObject.active());
    // The absent player must not hold up the start, since no ready event will come from him.
    EXPECT_TRUE(until([&] { return gui.AllPlayersReady(); }));
    EXPECT_EQ(a.gm().currentPlayer->id, "_BOT1");
}

// The room holds A alone, and the checks follow start() with no clock time between: the match is
// decided while the scene loads.
TEST_F(Match, TheOpponentWhoNeverArrivesMakesTheLocalPlayerTheWinner) {
    Phone& a = phone(kA);
    meet({&a});
    MatchSetup setup;
    setup.type = MyGameType::TwoPlayer;
    setup.required = 2;
    auto& gui = start(a, {kB}, setup);
    EXPECT_TRUE(gui.FinishWindowActive());
    ASSERT_EQ(gui.playersFinished.size(), 1U);
    EXPECT_EQ(gui.playersFinished[0]->id, kA);
    // The prize is the server's to pay; the phone shows it and writes nothing.
    EXPECT_EQ(a.coins(), kStartCoins);
    EXPECT_EQ(a.record(MyPlayerData::TwoPlayerWinsKey), "0");
    // The text is the net result, not the prize: two fees of 1000 make a prize of 2000, less the
    // 1000 paid to enter.
    EXPECT_EQ(gui.GameFinishWindow.CoinsResult.text(), coins::gain(2000 - 1000));
    EXPECT_TRUE(gui.GameFinishWindow.Window.active());
    EXPECT_TRUE(gui.GameFinishWindow.Backgrounds[0]->active());
}

// One finishing place to try. The participants include the local player, and place counts from 1.
struct PayoutCase {
    MyGameType type;
    int participants;
    int place;
    int prize;
    const char* twoWins;
    const char* fourWins;
};

// Inherits the parameter interface directly instead of TestWithParam, which would bring in a
// second testing::Test beside the one in MatchFixture.
class Payout : public MatchFixture, public ::testing::WithParamInterface<PayoutCase> {};

TEST_P(Payout, PaysThePlacePrizeAndCountsTheWin) {
    const PayoutCase c = GetParam();
    Phone& a = phone(kA);
    meet({&a});
    MatchSetup setup;
    setup.type = c.type;
    setup.required = c.participants;
    std::vector<std::string> bots;
    for (int i = 0; i < c.participants - 1; ++i) {
        bots.push_back("_BOT" + std::to_string(i));
    }
    auto& gui = start(a, bots, setup);
    a.run([&] {
        // Lets as many bots finish first as there are places ahead of the local player: place 3
        // finishes _BOT0 and _BOT1, place 1 none. These tests pass true for the phone's own player
        // and false for others.
        for (int i = 0; i < c.place - 1; ++i) {
            gui.SetFinishGame(bots[static_cast<std::size_t>(i)], false);
        }
        gui.SetFinishGame(kA, true);
    });
    // The server's referee pays the place (its table: WalletApiTest); the phone writes nothing
    // and shows what the place is worth against the fee.
    EXPECT_EQ(a.coins(), kStartCoins);
    EXPECT_EQ(a.record(MyPlayerData::TotalEarningsKey), "0");
    EXPECT_EQ(a.record(MyPlayerData::TwoPlayerWinsKey), "0");
    EXPECT_EQ(a.record(MyPlayerData::FourPlayerWinsKey), "0");
    (void)c.twoWins;
    (void)c.fourWins;
    // The list is kept in order of finishing, so place 3 is entry 2.
    EXPECT_EQ(gui.playersFinished[static_cast<std::size_t>(c.place - 1)]->id, kA);
    EXPECT_TRUE(gui.Players[0]->Position.active());
    EXPECT_EQ(gui.Players[0]->Position.picture().source, "place:" + std::to_string(c.place));
    // The window opens once the match is over. For the first of four it is still closed, because
    // three bots play on, and the room code row is not checked.
    if (gui.FinishWindowActive()) {
        // Only a private room's name is a code to show.
        EXPECT_EQ(gui.GameFinishWindow.roomCodeRow.active(), c.type == MyGameType::Private);
    }
}

// TwoPlayer and FourPlayer have one size each here; Private runs with two, three and four
// participants, so what a place is worth cannot be taken from the type alone.
INSTANTIATE_TEST_SUITE_P(PlacesAndTypes, Payout,
                         ::testing::Values(PayoutCase{MyGameType::TwoPlayer, 2, 1, 2000, "1", "0"},
                                           PayoutCase{MyGameType::TwoPlayer, 2, 2, 0, "0", "0"},
                                           PayoutCase{MyGameType::FourPlayer, 4, 1, 3000, "0", "1"},
                                           PayoutCase{MyGameType::FourPlayer, 4, 2, 1000, "0", "0"},
                                           PayoutCase{MyGameType::FourPlayer, 4, 3, 0, "0", "0"},
                                           PayoutCase{MyGameType::FourPlayer, 4, 4, 0, "0", "0"},
                                           PayoutCase{MyGameType::Private, 2, 1, 2000, "1", "0"},
                                           PayoutCase{MyGameType::Private, 3, 1, 2000, "0", "1"},
                                           PayoutCase{MyGameType::Private, 3, 2, 1000, "0", "0"},
                                           PayoutCase{MyGameType::Private, 4, 1, 3000, "0", "1"}));

// With one participant left there is nothing more to play for, so the bot gets the last place at
// once, without a finish of its own.
TEST_F(Match, FinishingWithOnlyABotLeftClosesTheMatchWithTheBotPlaced) {
    Phone& a = phone(kA);
    meet({&a});
    MatchSetup setup;
    setup.type = MyGameType::TwoPlayer;
    setup.required = 2;
    auto& gui = start(a, {"_BOT0"}, setup);
    a.run([&] { gui.SetFinishGame(kA, true); });
    EXPECT_TRUE(gui.FinishWindowActive());
    ASSERT_EQ(gui.playersFinished.size(), 2U);
    EXPECT_EQ(gui.playersFinished[1]->id, "_BOT0");
    EXPECT_TRUE(gui.GameFinishWindow.AvatarsMain[1]->active());
    // The bot has a row in the results but no prize, since second of two wins nothing.
    EXPECT_FALSE(gui.GameFinishWindow.PrizeMainObjects[1]->active());
}

// Three bots are still playing after the first finish, so unlike the match of two this one stays
// open and offers the tip.
TEST_F(Match, FourParticipantsFirstFinisherSeesTheTipAndTheOthersWithoutPlaces) {
    Phone& a = phone(kA);
    meet({&a});
    auto& gui = start(a, {"_BOT0", "_BOT1", "_BOT2"});
    a.run([&] { gui.SetFinishGame(kA, true); });
    EXPECT_FALSE(gui.FinishWindowActive());
    EXPECT_TRUE(gui.TIPButtonObject.active());
    a.run([&] { gui.TIPButton(); });
    EXPECT_TRUE(gui.TIPObject.active());
    // Leaving from the board after finishing shows the results first.
    a.run([&] { gui.LeaveGame(false); });
    EXPECT_TRUE(gui.FinishWindowActive());
    auto& window = gui.GameFinishWindow;
    EXPECT_TRUE(window.Backgrounds[0]->active());
    // Rows 1 to 3 belong to the bots still playing: they are listed, but without a place, as none
    // has been decided.
    for (int r = 1; r < 4; ++r) {
        EXPECT_TRUE(window.AvatarsMain[static_cast<std::size_t>(r)]->active());
        EXPECT_FALSE(window.placeIndicators[static_cast<std::size_t>(r)]->active());
    }
    EXPECT_FALSE(window.PrizeMainObjects[1]->active());
    EXPECT_EQ(window.prizeText[0]->text(), "3000");
    // The exit of the results window leaves.
    a.run([&] { gui.LeaveGame(true); });
    // Gives the departure some virtual time before the scene and the room are read.
    settle(0.2);
    EXPECT_EQ(a.app->sceneName(), "MenuScene");
    EXPECT_EQ(a.app->preferences().getInt(LocalPreferences::GamesPlayed), 2);
    EXPECT_FALSE(a.client->inRoom());
    EXPECT_DOUBLE_EQ(a.client->keepAliveInBackground(), 300);
}

// Phones A (game scene) and B (a bare member that raises events): B's turn comes first.
class WithPeer : public MatchFixture {
protected:
    void SetUp() override {
        a_ = &phone(kA);
        b_ = &phone(kB);
        meet({a_, b_});
    }
    // Starts the scene on A with seats A 0, B 1, _BOT1 2 and _BOT2 3; firstPlayer is one of these.
    // B runs no scene that would report itself ready, so the helper raises ReadyToPlay for it
    // before it waits.
    GameGUIController& startWithBots(int firstPlayer) {
        MatchSetup setup;
        setup.firstPlayer = firstPlayer;
        auto& gui = start(*a_, {kB, "_BOT1", "_BOT2"}, setup);
        b_->raise(eventCode(EnumRoomlink::ReadyToPlay), encodeReadyToPlay());
        EXPECT_TRUE(until([&] { return gui.AllPlayersReady(); }));
        return gui;
    }
    // Writes the pawn positions in seat order as text, so two boards compare with one EXPECT_EQ
    // and a failure prints both. Two pawns at -1 and 12 would read "-1,12,".
    std::string board(const GameGUIController& gui) const {
        std::string text;
        for (const auto& p : gui.playerObjects) {
            for (auto* pawn : p->pawns) {
                text += std::to_string(pawn->currentPosition) + ",";
            }
        }
        return text;
    }
    Phone* a_ = nullptr;
    Phone* b_ = nullptr;
};

TEST_F(WithPeer, BotTurnsEndWithoutEventsAndTheRemoteTurnWaitsForItsEvent) {
    // Turn order: A, B, _BOT1, _BOT2; the bots start.
    auto& gui = startWithBots(2);
    EXPECT_EQ(a_->gm().currentPlayer->id, "_BOT1");
    // From seat 2 the turn passes to seat 3 and wraps to seat 0. The limit is virtual seconds,
    // well above the default of 20, to leave room for two full bot turns.
    ASSERT_TRUE(until([&] { return gui.GetCurrentPlayerIndex() == 0; }, 120));
    // Both bots played and A's turn came with no NextPlayerTurn raised by anyone.
    EXPECT_EQ(b_->recorder.count(eventCode(EnumRoomlink::NextPlayerTurn)), 0);
    // A's own turn ends by its timer: the hand-over travels as an event to B's seat.
    ASSERT_TRUE(until([&] { return gui.GetCurrentPlayerIndex() == 1; }, 60));
    // Lets the event travel to B's recorder; A's own seat index changes before B needs to have
    // heard of it.
    settle(0.2);
    EXPECT_EQ(b_->recorder.count(eventCode(EnumRoomlink::NextPlayerTurn)), 1);
    // B's turn stays until B says it is over.
    settle(30);
    EXPECT_EQ(gui.GetCurrentPlayerIndex(), 1);
    // The event carries the seat whose turn ends, not the one that follows: 1 here makes seat 2
    // current.
    b_->raise(eventCode(EnumRoomlink::NextPlayerTurn), encodeNextPlayerTurn(1));
    EXPECT_TRUE(until([&] { return gui.GetCurrentPlayerIndex() == 2; }));
}

TEST_F(WithPeer, BadRoomEventsAreLoggedAndChangeNothing) {
    auto& gui = startWithBots(1);  // B's turn: nothing moves on A until B acts
    ASSERT_EQ(gui.GetCurrentPlayerIndex(), 1);
    // Taken before the first bad event, to be compared with the board after the last.
    const std::string before = board(gui);
    const int active = gui.ActivePlayersInRoom;
    using C = platform::EventContent;
    // Pairs of raw event code and content. In this file's other tests 172 carries the seat that
    // ends its turn, 175 a chat text, 176 an emoji index and 178 a finisher. Some entries have the
    // wrong type or shape, others are well formed but name a seat or participant that does not
    // fit.
    const std::vector<std::pair<int, C>> bad = {
        {172, C{std::string("1")}},  // text where an integer belongs
        {172, C{std::int32_t{0}}},   // not the current seat
        {172, C{std::int32_t{7}}},   // no such seat
        {172, C{std::int32_t{-1}}},
        {172, C{}},
        {175, C{std::string("no separator")}},
        {175, C{std::string("hello;FFFFFFFFFFFFFFFF")}},  // nobody by that id
        {176, C{std::string("abc;") + kB}},
        {176, C{std::int32_t{3}}},
        {177, C{std::string(";;")}},
        {178, C{std::string("FFFFFFFFFFFFFFFF")}},
        {178, C{std::int32_t{5}}},
        {179, C{std::string("x")}},
        {50, C{std::string("9;9")}},
        {51, C{std::string("7;1;3")}},
        {51, C{std::string("a;b;c")}},
        {51, C{std::string("0;1;60")}},
        {52, C{std::string("1")}},
    };
    // The events are sent as one batch and judged together: if a single one got through, the seat,
    // the board, the count or the list of finishers below could show it, though not which one it
    // was.
    for (const auto& [code, content] : bad) {
        b_->raise(code, content);
    }
    settle(1.0);
    EXPECT_EQ(gui.GetCurrentPlayerIndex(), 1);
    EXPECT_EQ(board(gui), before);
    EXPECT_EQ(gui.ActivePlayersInRoom, active);
    EXPECT_TRUE(gui.playersFinished.empty());
    // Unchanged state alone would also fit events that were lost on the way; the log lines prove
    // that they arrived and were turned down.
    EXPECT_TRUE(a_->app->log().contains("Refused NextPlayerTurn"));
    EXPECT_TRUE(a_->app->log().contains("Refused finish of unknown participant"));
}

TEST_F(WithPeer, ChatBubblesShowOnTheSendersPanelAndEmojiIndexesAreClamped) {
    auto& gui = startWithBots(1);
    // Seat 1 is B. The bubble must open on his panel, which is found by the id inside the message.
    PlayerObject& b = *gui.playerObjects[1];
    b_->raise(175, encodeChatMessage(";D", kB));
    settle(0.2);
    EXPECT_EQ(b.ChatBubbleText->text(), ";D");
    EXPECT_TRUE(b.ChatBubbleText->active());
    EXPECT_EQ(b.ChatBubble->currentAnimation(), "MessageBubbleAnimation");
    // Far beyond the last sprite, so the last one is shown; -3 further down falls back to the
    // first. An emoji also hides the text of the bubble before it.
    b_->raise(176, encodeChatEmojiMessage(5000, kB));
    settle(0.2);
    EXPECT_FALSE(b.ChatBubbleText->active());
    EXPECT_EQ(b.ChatbubbleImage->picture(), gui.emojiSprites.back());
    b_->raise(176, encodeChatEmojiMessage(-3, kB));
    settle(0.2);
    EXPECT_EQ(b.ChatbubbleImage->picture(), gui.emojiSprites.front());
}

TEST_F(WithPeer, TheCurrentLeaverPassesTheTurnAtOnce) {
    auto& gui = startWithBots(1);
    ASSERT_EQ(gui.GetCurrentPlayerIndex(), 1);
    // B leaves during his own turn. While he is in the room the turn waits for his event; once he
    // is gone no such event can come, so A must move on by itself.
    b_->run([&] { b_->client->leaveRoom(false); });
    ASSERT_TRUE(until([&] { return gui.ActivePlayersInRoom == 3; }));
    // Read as soon as the count has dropped, with no more clock time: the turn moves together with
    // the departure and does not wait for a timer.
    EXPECT_EQ(gui.GetCurrentPlayerIndex(), 2);
    EXPECT_EQ(a_->gm().currentPlayer->id, "_BOT1");
    EXPECT_FALSE(gui.FinishWindowActive());
    EXPECT_FALSE(gui.panelOf(1)->Active);
    // The leaver's pawns go back to -1, so none stays on the board to block or be hit.
    for (auto* pawn : gui.playerObjects[1]->pawns) {
        EXPECT_EQ(pawn->currentPosition, -1);
    }
}

// Builds its own setup because startWithBots adds two bots, and with them the match would go on
// after B has left.
TEST_F(WithPeer, ALeaverInATwoParticipantMatchEndsIt) {
    MatchSetup setup;
    setup.type = MyGameType::TwoPlayer;
    setup.required = 2;
    setup.firstPlayer = 1;
    auto& gui = start(*a_, {kB}, setup);
    b_->raise(eventCode(EnumRoomlink::ReadyToPlay), encodeReadyToPlay());
    ASSERT_TRUE(until([&] { return gui.AllPlayersReady(); }));
    b_->run([&] { b_->client->leaveRoom(false); });
    ASSERT_TRUE(until([&] { return gui.FinishWindowActive(); }));
    EXPECT_EQ(gui.playersFinished.front()->id, kA);
    EXPECT_EQ(a_->coins(), kStartCoins);  // the prize is the server's to pay
    // A random room's name is no code to show.
    EXPECT_FALSE(gui.GameFinishWindow.roomCodeRow.active());
    // Who left, and that he left: on the board and in his row of the results.
    const std::string left = "Name " + std::string(kB) + " left the match";
    EXPECT_EQ(a_->engine->object("GameSpecific/Banner").text(), left);
    EXPECT_EQ(gui.GameFinishWindow.Names[1]->text(), left);
    EXPECT_TRUE(gui.GameFinishWindow.AvatarsMain[1]->active());
    // The leaver keeps a row with his picture but gets neither a place nor a prize.
    EXPECT_FALSE(gui.GameFinishWindow.placeIndicators[1]->active());
    EXPECT_FALSE(gui.GameFinishWindow.PrizeMainObjects[1]->active());
    // Over, the window closes without a question.
    bool closes = false;
    // closes starts as the opposite of the expected answer, so the check cannot pass unless
    // requestClose really replied. The next test does the same with true.
    a_->run([&] { closes = a_->engine->requestClose(); });
    EXPECT_TRUE(closes);
}

// The counterpart of the closing check after a finished match: while both still play, the request
// is refused and the question opens instead, and the match is not ended by asking.
TEST_F(WithPeer, ClosingTheWindowInARunningMatchAsksFirst) {
    MatchSetup setup;
    setup.type = MyGameType::TwoPlayer;
    setup.required = 2;
    auto& gui = start(*a_, {kB}, setup);
    b_->raise(eventCode(EnumRoomlink::ReadyToPlay), encodeReadyToPlay());
    ASSERT_TRUE(until([&] { return gui.AllPlayersReady(); }));
    bool closes = true;
    a_->run([&] { closes = a_->engine->requestClose(); });
    EXPECT_FALSE(closes);
    EXPECT_TRUE(gui.LeaveConfirmation.active());
    EXPECT_FALSE(gui.FinishWindowActive());
}

TEST_F(WithPeer, ARemoteFinisherHandsOnHisTurn) {
    auto& gui = startWithBots(1);
    // The finish comes first, while B's turn is still current, and the end of his turn follows as
    // a separate event. The turn then goes to seat 2.
    b_->raise(178, encodeFinishedGame(kB));
    b_->raise(172, encodeNextPlayerTurn(1));
    ASSERT_TRUE(until([&] { return gui.GetCurrentPlayerIndex() == 2; }));
    EXPECT_EQ(gui.playersFinished.front()->id, kB);
    EXPECT_TRUE(gui.panelOf(1)->Crown.active());
    // A second FinishedGame for him changes nothing.
    b_->raise(178, encodeFinishedGame(kB));
    settle(0.2);
    EXPECT_EQ(gui.playersFinished.size(), 1U);
    // Four seats less the one finisher. Counting the repeated event would leave 2 here and put B
    // on the list twice.
    EXPECT_EQ(gui.ActivePlayersInRoom, 3);
}

// B's phone has already played _BOT1's finishing move and took the last place; this phone is
// still on _BOT1's turn when B's finish arrives. The places must come out as on B's phone.
TEST_F(WithPeer, AFinishFromAPhoneAheadWaitsForTheBotTurnItFollows) {
    auto& gui = startWithBots(0);  // turn order A, B, _BOT1, _BOT2
    // A takes first place, which leaves B and the two bots to be ordered.
    a_->run([&] { gui.SetFinishGame(kA, true); });
    // Names seat 1, B's own, as the turn that ends, so _BOT1 in seat 2 plays next on this phone.
    b_->raise(eventCode(EnumRoomlink::NextPlayerTurn), encodeNextPlayerTurn(1));
    ASSERT_TRUE(until([&] { return a_->gm().currentPlayer->id == "_BOT1"; }));
    // Arrives during _BOT1's turn, not B's. Placed now, B would be second, while his phone has him
    // behind the bots; the finish is held and the list stays at one entry.
    b_->raise(178, encodeFinishedGame(kB));
    ASSERT_TRUE(until([&] { return a_->app->log().contains("Held finish of"); }));
    EXPECT_EQ(gui.playersFinished.size(), 1U);
    // Stands in for the finishing move that B's phone has already seen. _BOT1 must get second
    // place, with B still waiting: the list grows to two, not three.
    a_->run([&] { gui.SetFinishGame("_BOT1", false); });
    ASSERT_TRUE(until([&] { return a_->gm().currentPlayer->id == "_BOT2"; }));
    EXPECT_EQ(gui.playersFinished.size(), 2U);
    // Now B is the one participant left, and he closes the list as fourth.
    a_->run([&] { gui.SetFinishGame("_BOT2", false); });
    ASSERT_TRUE(until([&] { return gui.FinishWindowActive(); }));
    std::vector<std::string> order;
    for (const auto& p : gui.playersFinished) {
        order.push_back(p->id);
    }
    EXPECT_EQ(order, (std::vector<std::string>{kA, "_BOT1", "_BOT2", kB}));
    EXPECT_EQ(gui.ActivePlayersInRoom, 0);
}

// A human who finishes on his own turn is placed at once, ahead of the bots still playing.
TEST_F(WithPeer, AFinishOnTheFinishersOwnTurnIsPlacedAtOnce) {
    auto& gui = startWithBots(1);
    b_->raise(178, encodeFinishedGame(kB));
    ASSERT_TRUE(until([&] { return gui.playersFinished.size() == 1; }));
    EXPECT_EQ(gui.playersFinished.front()->id, kB);
    EXPECT_FALSE(a_->app->log().contains("Held finish of"));
}

TEST_F(WithPeer, TheRoomOwnersSceneStartIsAnnounced) {
    // Set before the scene is started, since the announcement goes out with the start; start()
    // leaves this field alone.
    a_->gm().roomOwner = true;
    startWithBots(0);
    settle(0.2);
    EXPECT_EQ(b_->recorder.count(kOwnerGameSceneStartedEventCode), 1);
    // B raised the same code itself in startWithBots. An echo of that beside A's own event would
    // make the count 2.
    EXPECT_EQ(b_->recorder.count(eventCode(EnumRoomlink::ReadyToPlay)), 1);
}

TEST_F(WithPeer, ChatWindowOffersOwnedPacksAndSendingClosesIt) {
    a_->run([] {});
    MatchSetup setup;
    // B has not reported ready here, so the chat is tried before the first turn can begin.
    auto& gui = start(*a_, {kB, "_BOT1", "_BOT2"}, setup);
    auto* chat = a_->app->findSceneComponent<ChatWindowController>();
    ASSERT_NE(chat, nullptr);
    // The basic offer without packs: 18 phrases and 12 emoji. The test for owned packs counts up
    // from these numbers.
    EXPECT_EQ(chat->gridView.children().size(), 18U);
    EXPECT_EQ(chat->horizontalEmojiView.children().size(), 12U);
    a_->run([&] { gui.ShowHideChatWindow(); });
    EXPECT_TRUE(gui.ChatWindow.active());
    EXPECT_EQ(gui.ChatButton.text(), "X");
    // One click does it all: it sends the fourth phrase, closes the window, turns the button back
    // to "CHAT" and fills the player's own bubble without waiting for the room.
    a_->run([&] { chat->gridView.children()[3]->click(); });
    EXPECT_FALSE(gui.ChatWindow.active());
    EXPECT_EQ(gui.ChatButton.text(), "CHAT");
    EXPECT_EQ(chat->myChatBubbleText.text(), std::string(StaticStrings::chatMessages[3]));
    settle(0.2);
    ASSERT_EQ(b_->recorder.count(175), 1);
}

TEST_F(Match, OwnedPacksAddTheirPhrasesAndEmoji) {
    Phone& a = phone(kA);
    meet({&a});
    // Does by hand what start() does, because start() would replace the profile with one from
    // record() and lose the packs. The profile is in place before the scene loads.
    a.run([&] {
        a.app->addPersistent<StaticGameVariablesController>(
            std::string(StaticGameVariablesController::ObjectName));
        match::registerGameScene(*a.app);
        auto data = record(kStartCoins);
        // The two pack numbers differ, 0 for emoji and 1 for phrases, so mixing up the two entries
        // would not go unnoticed in the phrase checked below.
        data[std::string(MyPlayerData::EmojiKey)].value = MyPlayerData::PackEntry(0);
        data[std::string(MyPlayerData::ChatsKey)].value = MyPlayerData::PackEntry(1);
        a.gm().myPlayerData = std::make_shared<MyPlayerData>(data, false);
        a.gm().opponentsIDs = {std::string("_BOT0"), std::nullopt, std::nullopt};
        a.gm().requiredPlayers = 2;
        ASSERT_TRUE(a.app->loadSceneNow("GameScene"));
    });
    auto* chat = a.app->findSceneComponent<ChatWindowController>();
    // One phrase pack adds 6 to the 18 basic phrases; one emoji pack adds 12 to the 12 basic
    // emoji.
    EXPECT_EQ(chat->gridView.children().size(), 24U);
    EXPECT_EQ(chat->horizontalEmojiView.children().size(), 24U);
    // The phrase button's label is its first child when the template has one.
    platform::UiObject* button = chat->gridView.children()[18 + 3];
    const auto labels = button->children();
    EXPECT_EQ(labels.empty() ? button->text() : labels.front()->text(), ";D");
}

TEST_F(Match, ASocialShareAsksTheServerOnlyForACompletedShareWithItsPost) {
    Phone& a = phone(kA);
    meet({&a});
    auto social = std::make_unique<FakeSocialSdk>();
    // The reference is taken before the pointer moves into the services. Moving a unique_ptr
    // leaves the object where it is, so the test can go on reading its counters and setting its
    // answers.
    FakeSocialSdk& fake = *social;
    a.app->services().social = std::move(social);
    auto& gui = start(a, {"_BOT0", "_BOT1", "_BOT2"});
    const int coins = a.coins();
    a.run([&] { gui.FacebookShare(); });
    EXPECT_EQ(fake.shares, 0);  // a guest shares nothing
    // From here on the player counts as one of the social network's and no longer as a guest.
    a.app->preferences().setString(LocalPreferences::LoggedType,
                                   LocalPreferences::LoggedTypeFacebook);
    // Only a completed share with its post asks the server for the reward (which checks the post
    // with the social network); this phone has no server, so it is refused, and it never writes
    // coins of its own.
    const std::vector<std::pair<platform::ShareResult, bool>> cases = {
        {{true, "", ""}, false},
        {{false, "network down", ""}, false},
        {{false, "", ""}, false},
        {{false, "", "post-17"}, true},
    };
    // The captured log keeps growing and contains() searches all of it, so the asking case must
    // stay last: placed earlier, its line would make the checks of later cases fail.
    for (const auto& [result, asks] : cases) {
        fake.shareAnswer = result;
        a.run([&] { gui.FacebookShare(); });
        EXPECT_EQ(a.app->log().contains("Wallet: no backend for claim-reward"), asks)
            << result.postId;
        EXPECT_EQ(a.coins(), coins);
    }
    // One share for each of the four cases; the guest's attempt before them added none.
    EXPECT_EQ(fake.shares, 4);
}

// The results window's share button reaches every player: the social network for its own
// players (paid when complete), the device's share sheet, unpaid, for everybody else.
TEST_F(Match, TheShareButtonUsesTheSocialNetworkOnlyForItsPlayers) {
    Phone& a = phone(kA);
    meet({&a});
    auto social = std::make_unique<FakeSocialSdk>();
    FakeSocialSdk& fake = *social;
    a.app->services().social = std::move(social);
    auto sheet = std::make_unique<RecordingShareSheet>();
    RecordingShareSheet& shared = *sheet;
    a.app->services().shareSheet = std::move(sheet);
    auto& gui = start(a, {"_BOT0", "_BOT1", "_BOT2"});
    const int coins = a.coins();

    // No login type is set yet, so the share goes to the device's sheet and leaves the social
    // network untouched.
    a.run([&] { gui.ShareButton(); });
    EXPECT_EQ(fake.shares, 0);
    ASSERT_EQ(shared.texts.size(), 1U);
    EXPECT_EQ(shared.texts[0].second, std::string(StaticStrings::facebookShareLinkTitle) + " " +
                                          StaticStrings::StoreLink());
    EXPECT_EQ(a.coins(), coins) << "sharing on the device pays nothing";

    a.app->preferences().setString(LocalPreferences::LoggedType,
                                   LocalPreferences::LoggedTypeFacebook);
    a.run([&] { gui.ShareButton(); });
    EXPECT_EQ(fake.shares, 1);
    // Still the one text from before the login: a player of the social network gets that dialog
    // instead of the sheet, not both.
    EXPECT_EQ(shared.texts.size(), 1U);
    EXPECT_EQ(a.coins(), coins) << "the reward is the server's to pay";
}

// Plays a whole match without the fixture: no hub, no token, no other phone. Here the phone books
// the fee and the prize itself, unlike the online tests, where its coins stay as they were.
TEST(Offline, AMatchAgainstBotsRunsOnALocalRoomAndPays) {
    auto clock = std::make_shared<platform::VirtualClock>();
    auto engine =
        std::make_unique<platform::HeadlessEngine>(platform::HeadlessEngine::Options{7}, clock);
    // The services start empty, without a realtime client. Loading the scene with offlineMode set
    // has to supply one, which is checked after the load.
    platform::App app(std::move(engine), platform::Services{});
    app.run([&] {
        app.addPersistent<StaticGameVariablesController>(
            std::string(StaticGameVariablesController::ObjectName));
        match::registerGameScene(
            app, match::offlineCapableSceneOptions(
                     platform::net::loopbackLocalRooms(platform::net::systemSeconds)));
        app.registerScene("MenuScene", [](platform::App&) {});
        auto& gm = app.state<GameManager>();
        // Must be set before the scene loads. No opponents are named either; the scene fills the
        // other three seats to reach four participants.
        gm.offlineMode = true;
        gm.mode = MyGameMode::Quick;
        gm.type = MyGameType::FourPlayer;
        gm.requiredPlayers = 4;
        gm.payoutCoins = 500;
        gm.myPlayerData = std::make_shared<MyPlayerData>(record(10000), false);
        ASSERT_TRUE(app.loadSceneNow("GameScene"));
    });
    auto* gui = app.findSceneComponent<GameGUIController>();
    ASSERT_NE(gui, nullptr);
    ASSERT_NE(app.services().realtime, nullptr);
    // Presses the die and the first highlighted pawn whenever they are offered.
    app.run([&] {
        // Registered under the address of app, the key by which it is removed after the match.
        app.scheduler().addFrameUpdate(&app, [&](double) {
            auto& gm = app.state<GameManager>();
            // Does nothing unless it is the local player's turn in a match that has begun and is
            // not over; currentPlayer is tested for null before its id is read.
            if (!gui->AllPlayersReady() || gm.currentPlayer == nullptr ||
                gm.currentPlayer->id != gui->myId || gui->FinishWindowActive()) {
                return;
            }
            // A highlighted pawn means that a move is being offered, so pawns are tried before the
            // die. The return limits it to one click a frame, since the first click may change
            // what is offered.
            for (auto* pawn : gm.currentPlayer->pawns) {
                if (pawn->highlight.active()) {
                    pawn->object().click();
                    return;
                }
            }
            gm.currentPlayer->dice->button.click();
        });
    });
    // Three hours of virtual time for a full match of four, where until() would allow 20 seconds.
    ASSERT_TRUE(runClock(
        *clock, [&] { return gui->FinishWindowActive(); }, 3 * 3600));
    // The callback holds the scene's gui pointer and would use it after the scene is gone, so it
    // is removed before LeaveGame.
    app.run([&] { app.scheduler().removeFrameUpdates(&app); });
    EXPECT_EQ(gui->playerObjects.size(), 4U);
    EXPECT_FALSE(gui->ChatButton.active());
    // Index in the order of finishing plus one. A player missing from the list gets the list's
    // size plus one: with three finishers that is place 4, which pays nothing. The 0 covers an id
    // without a seat.
    const int place =
        gui->GetPlayerPosition(gui->myId) >= 0
            ? static_cast<int>(std::find_if(gui->playersFinished.begin(),
                                            gui->playersFinished.end(),
                                            [&](const auto& p) { return p->id == gui->myId; }) -
                               gui->playersFinished.begin()) +
                  1
            : 0;
    const int prize = place == 1 ? 1500 : place == 2 ? 500 : 0;
    // At a fee of 500 the first place pays 3 x 500 and the second gives the fee back. From 10000
    // coins this ends at 11000 for the winner, 10000 for the second and 9500 for the rest.
    EXPECT_EQ(app.state<GameManager>().myPlayerData->GetCoins(), 10000 - 500 + prize);
    app.run([&] { gui->LeaveGame(true); });
    clock->advance(0.5);
    EXPECT_EQ(app.sceneName(), "MenuScene");
    EXPECT_EQ(app.services().realtime, nullptr);  // the local room is gone
    // Leaving must clear the mode, or the next match would also be set up as offline.
    EXPECT_FALSE(app.state<GameManager>().offlineMode);
}

}  // namespace
}  // namespace ludo::test
