// A lost chat connection comes back by itself, at once after a good connection and then more and
// more slowly while the service stays away, so an outage never turns phones into a tight loop.

#include <gtest/gtest.h>

#include "ChatPhones.h"

namespace ludo::test {
namespace {

class ChatReconnectTest : public ChatPhones {
protected:
    void cutAll() {
        for (CuttableChatTransport* transport : std::vector(line_->live)) {
            transport->cut();
        }
    }
};

TEST_F(ChatReconnectTest, ALostConnectionIsMadeAgainAtOnceAndPresenceReturns) {
    OnlinePhone& ana = chatPhone("ana-device");
    CuttableChatTransport* anasLine = line_->live.at(0);
    OnlinePhone& bo = chatPhone("bo-device");
    follow(bo, ana);
    // Ana follows Bo as her friends list would have it.
    ana.gm().friendsIDForStatus = {bo.id};
    follow(ana, bo);
    ASSERT_TRUE(until([&] {
        const auto entries = entriesFor(bo, ana.id);
        return !entries.empty() && entries[0][1] == "2" && !entriesFor(ana, bo.id).empty();
    }));
    settle(TallyhubManager::kChatStableSeconds);

    const std::size_t opensBefore = line_->opens.size();
    const double lostAt = now();
    platform::ChatClient* bosClient = bo.gm().chatClient;
    anasLine->cut();
    ASSERT_TRUE(until([&] { return countLogged(ana, "Subscribed to CHAT") == 2; }, 5));
    EXPECT_TRUE(ana.logged("Chat disconnected - Reconnect"));
    EXPECT_EQ(line_->opens.size(), opensBefore + 1);
    EXPECT_LT(line_->opens.back() - lostAt, 1.0);  // at once, no waiting
    EXPECT_EQ(bo.gm().chatClient, bosClient);      // Bo's line was not touched

    // Bo saw Ana drop and come back, in his one entry for her.
    ASSERT_TRUE(until([&] { return entriesFor(bo, ana.id).at(0)[1] == "2"; }));
    EXPECT_TRUE(bo.logged("Status change for: " + ana.id + " to: 0"));
    EXPECT_EQ(entriesFor(bo, ana.id).size(), 1u);

    // The new connection follows Ana's friends again: Bo leaving still reaches her.
    bo.run([&] { bo.manager->switchUser(); });
    ASSERT_TRUE(until([&] { return entriesFor(ana, bo.id).at(0)[1] == "0"; }, 5));
}

TEST_F(ChatReconnectTest, WhileTheServiceIsDownAttemptsSlowDownAndStopAtTheCap) {
    OnlinePhone& ana = chatPhone("ana-device");
    settle(TallyhubManager::kChatStableSeconds);
    const std::size_t opensBefore = line_->opens.size();
    line_->down = true;
    cutAll();
    const double lostAt = now();
    settle(300);

    std::vector<double> attempts(line_->opens.begin() + static_cast<long>(opensBefore),
                                 line_->opens.end());
    ASSERT_GE(attempts.size(), 3u);
    EXPECT_LT(attempts.front() - lostAt, 1.0);  // the first one at once
    // Then waits that grow (jitter keeps each within half of its step) up to the cap.
    double longest = 0;
    for (std::size_t i = 1; i < attempts.size(); ++i) {
        const double gap = attempts[i] - attempts[i - 1];
        EXPECT_GE(gap, 0.5) << i;
        EXPECT_LE(gap, TallyhubManager::kChatReconnectCapSeconds + 1) << i;
        longest = std::max(longest, gap);
    }
    EXPECT_GE(longest, TallyhubManager::kChatReconnectCapSeconds / 2);
    // Five minutes of outage cost a handful of attempts, not thousands.
    EXPECT_LE(attempts.size(), 25u);

    // The service returns: the phone is back within one capped wait, online again.
    line_->down = false;
    const int subscribedBefore = countLogged(ana, "Subscribed to CHAT");
    ASSERT_TRUE(until([&] { return countLogged(ana, "Subscribed to CHAT") > subscribedBefore; },
                      TallyhubManager::kChatReconnectCapSeconds + 2));
    ASSERT_NE(ana.gm().chatClient, nullptr);
    EXPECT_TRUE(ana.gm().chatClient->isConnected());
    settle(TallyhubManager::kChatStableSeconds);
    // After a good connection a new loss reconnects at once again.
    const std::size_t opensAfter = line_->opens.size();
    const double lostAgainAt = now();
    cutAll();
    ASSERT_TRUE(until([&] { return line_->opens.size() > opensAfter; }, 5));
    EXPECT_LT(line_->opens.back() - lostAgainAt, 1.0);
}

}  // namespace
}  // namespace ludo::test
