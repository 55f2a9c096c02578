// The referee beside real phones: two phones run the game scene on the in-process room service
// with two bots, their players pressing the die and the pawns (and now and then letting the turn
// timer run out); every event the phones send is fed to a referee, which must accept all of it
// and rank the match as the phones do.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MatchFixture.h"
#include "board/LudoGameController.h"
#include "platform/headless/HeadlessEngine.h"
#include "referee/Referee.h"
#include "rules/MatchEvents.h"

namespace ludo::test {
namespace {

constexpr const char* kA = "1111111111111111";
constexpr const char* kB = "2222222222222222";

// What one phone receives from the others, with the time it arrived and its sender.
struct Tap : platform::RealtimeListener {
    struct Heard {
        double time;
        std::string sender;
        int code;
        platform::EventContent content;
    };
    Tap(Phone& phone, platform::VirtualClock& clock) : phone_(phone), clock_(clock) {}
    void OnEvent(int code, const platform::EventContent& content, int actor) override {
        std::string sender;
        if (const auto room = phone_.client->currentRoom()) {
            for (const auto& player : room->players) {
                if (player.actorNumber == actor) {
                    sender = player.nickName;
                }
            }
        }
        // The server hands a roll it draws back to its roller too: the other phone records it.
        if (const auto me = phone_.client->localPlayer(); me && me->actorNumber == actor) {
            return;
        }
        heard.push_back({clock_.scheduler().time(), sender, code, content});
    }
    std::vector<Heard> heard;

private:
    Phone& phone_;
    platform::VirtualClock& clock_;
};

class RefereeBesidePhones : public MatchFixture {
protected:
    // Presses what a player would press; a player who lets one turn's timer run out presses
    // nothing until the turn has moved on.
    void autoplay(Phone& p, bool& skipping, platform::SeededRandom& hands) {
        GameGUIController& gui = p.gui();
        auto& gm = p.gm();
        if (!gui.AllPlayersReady() || gui.FinishWindowActive() || gm.currentPlayer == nullptr ||
            gm.currentPlayer->id != gui.myId) {
            skipping = false;
            return;
        }
        PlayerObject& me = *gm.currentPlayer;
        platform::UiObject* die = me.dice != nullptr ? &me.dice->button : nullptr;
        const bool dieOffered = die != nullptr && die->interactable() && die->activeInHierarchy();
        std::vector<LudoPawnController*> offered;
        for (LudoPawnController* pawn : me.pawns) {
            if (pawn != nullptr && pawn->highlight.active()) {
                offered.push_back(pawn);
            }
        }
        if (skipping || (!dieOffered && offered.empty())) {
            return;
        }
        if (hands.value() < 0.03) {
            skipping = true;
            ++timersLetRunOut_;
            return;
        }
        p.run([&] {
            if (!offered.empty()) {
                offered[static_cast<std::size_t>(hands.range(0, static_cast<int>(offered.size())))]
                    ->object()
                    .click();
            } else {
                die->click();
            }
        });
    }

    void playMatch(MyGameMode mode, std::uint64_t seed) {
        SCOPED_TRACE(std::string(toString(mode)) + " seed " + std::to_string(seed));
        Phone& a = phone(kA + std::to_string(seed) + std::to_string(static_cast<int>(mode)));
        Phone& b = phone(kB + std::to_string(seed) + std::to_string(static_cast<int>(mode)));
        Tap tapA(a, *clock_);
        Tap tapB(b, *clock_);
        a.run([&] { a.client->addListener(&tapA); });
        b.run([&] { b.client->addListener(&tapB); });
        meet({&a, &b});
        platform::SeededRandom draw(seed);
        MatchSetup setup;
        setup.mode = mode;
        setup.firstPlayer = static_cast<int>(seed % 4);
        setup.schedule = generateBotMoves(20.0F, draw);
        GameGUIController& guiA = start(a, {b.id, "_BOT1", "_BOT2"}, setup);
        GameGUIController& guiB = start(b, {a.id, "_BOT1", "_BOT2"}, setup);
        platform::SeededRandom handsA(seed * 31 + 1);
        platform::SeededRandom handsB(seed * 31 + 2);
        bool skippingA = false;
        bool skippingB = false;
        ASSERT_TRUE(until(
            [&] {
                autoplay(a, skippingA, handsA);
                autoplay(b, skippingB, handsB);
                return guiA.FinishWindowActive() && guiB.FinishWindowActive();
            },
            4 * 3600));
        settle(2);

        referee::MatchSetup match;
        for (const auto& seat : guiA.playerObjects) {
            match.seatIds.push_back(seat->id);
        }
        match.mode = static_cast<rules::Mode>(mode);
        match.firstSeat = a.gm().firstPlayerInGame;
        match.botDice = a.gm().botDiceValues;
        match.botDelays = a.gm().botDelays;
        referee::Referee referee(match);
        referee.start(0);

        std::vector<Tap::Heard> sent = tapA.heard;
        sent.insert(sent.end(), tapB.heard.begin(), tapB.heard.end());
        std::stable_sort(sent.begin(), sent.end(),
                         [](const Tap::Heard& x, const Tap::Heard& y) { return x.time < y.time; });
        int fed = 0;
        for (const Tap::Heard& h : sent) {
            if (!rules::isMatchEventCode(h.code)) {
                continue;
            }
            const referee::Verdict verdict =
                referee.onEvent(referee.seatOf(h.sender), h.code, h.content, h.time);
            ++fed;
            ASSERT_TRUE(verdict.accepted())
                << "event " << h.code << " from " << h.sender << " at " << h.time << ": "
                << referee::toString(verdict.refusal) << " (" << verdict.detail << ")";
        }
        EXPECT_GT(fed, 20);
        EXPECT_TRUE(referee.over());
        std::vector<int> phonesOrder;
        for (const auto& seat : guiA.playersFinished) {
            phonesOrder.push_back(referee.seatOf(seat->id));
        }
        EXPECT_EQ(referee.finishingOrder(), phonesOrder);
    }

    int timersLetRunOut_ = 0;
};

TEST_F(RefereeBesidePhones, AcceptsEveryEventOfTwoPhonesAndTwoBotsAndRanksTheMatchAsTheyDo) {
    for (MyGameMode mode : {MyGameMode::Classic, MyGameMode::Master, MyGameMode::Quick}) {
        playMatch(mode, 1);
        playMatch(mode, 2);
    }
    EXPECT_GT(timersLetRunOut_, 0);  // some turns ended by the timer, with nothing played
}

}  // namespace
}  // namespace ludo::test
