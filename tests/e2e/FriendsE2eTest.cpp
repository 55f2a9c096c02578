// Friends from end to end: ludo-server and two headless phones (`ludo-sim phone`) as separate
// processes. A and B meet in A's private room, A adds B from his info window during the match and
// B accepts; after the match each lists the other "Online", B quits and A's list turns him
// "Offline"; B comes back, A challenges him from the list into a new private room and starts it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "E2eProcesses.h"

namespace ludo::e2e {
namespace {

using std::chrono::seconds;

// The realtime and chat services drop a silent connection after this long (ludo-server's
// default heartbeat timeout); a friend who quits is "Offline" by then at the latest.
constexpr auto kHeartbeatTimeout = seconds(20);

TEST(FriendsE2e, MatchMatesBecomeFriendsSeeEachOthersPresenceAndMeetAgainByAChallenge) {
    TempDir dir;
    ServerProcess server{dir.path() / "server"};
    const auto out = dir.path();
    const std::vector<std::string> vars = {"--var", "out=" + out.string(), "--var", "aname=Annika",
                                           "--var", "bname=Bertram"};
    auto a = startPhone(server.address(), scriptPath("friends-a.phone"), out / "a", vars);
    auto b = startPhone(server.address(), scriptPath("friends-b.phone"), out / "b", vars);

    const ProcessResult first = b->wait(seconds(420));
    ASSERT_EQ(first.exitCode, 0) << first.output << "\nA so far:\n" << a->wait(seconds(1)).output;
    EXPECT_EQ(firstLine(readFile(out / "b-saw-online.txt")), "Online");
    EXPECT_EQ(firstLine(readFile(out / "a-saw-online.txt")), "Online");
    const auto quit = std::chrono::steady_clock::now();
    writeFile(out / "b-quit.txt", "quit\n");
    ASSERT_TRUE(waitForFile(out / "a-saw-offline.txt", seconds(120))) << "A never saw B offline\n"
                                                                      << a->wait(seconds(1)).output;
    EXPECT_LE(std::chrono::steady_clock::now() - quit, kHeartbeatTimeout + seconds(10));

    auto again = startPhone(server.address(), scriptPath("friends-b-again.phone"), out / "b", vars);
    const ProcessResult challenged = again->wait(seconds(300));
    const ProcessResult aResult = a->wait(seconds(120));
    ASSERT_EQ(challenged.exitCode, 0) << challenged.output;
    ASSERT_EQ(aResult.exitCode, 0) << aResult.output;
    const std::string code = firstLine(readFile(out / "challenge-code.txt"));
    ASSERT_TRUE(isRoomCode(code)) << code;
    EXPECT_NE(firstLine(readFile(out / "first-code.txt")), code);
    // B went into A's room by the invitation's code and found A there; A saw him arrive.
    const std::string bLog = readFile(out / "b" / "phone-1" / "log.txt");
    const auto joined = bLog.find("Join room: " + code);
    ASSERT_NE(joined, std::string::npos) << bLog;
    EXPECT_NE(bLog.find("Players in room 2", joined), std::string::npos);
    const std::string aLog = readFile(out / "a" / "phone-1" / "log.txt");
    const auto created = aLog.find("Private room name: " + code);
    ASSERT_NE(created, std::string::npos);
    EXPECT_NE(aLog.find("New player joined", created), std::string::npos);
}

}  // namespace
}  // namespace ludo::e2e
