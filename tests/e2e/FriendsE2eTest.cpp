// Friends from end to end: ludo-server and two headless phones (`ludo-sim phone`) as separate
// processes. A creates a private room, B joins it by its code; in the match A adds B from his
// info window, B accepts the request, and each finds the other in his friend list.

#include <gtest/gtest.h>

#include <cctype>
#include <thread>

#include "E2eProcesses.h"

namespace ludo::e2e {
namespace {

bool isRoomCode(const std::string& text) {
    const std::string code = text.substr(0, text.find('\n'));
    if (code.size() != 8) {
        return false;
    }
    for (char c : code) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

TEST(FriendsE2e, TwoPlayersOfOneMatchBecomeFriendsAndListEachOther) {
    TempDir dir;
    ServerProcess server{dir.path() / "server"};
    const std::vector<std::string> vars = {
        "--var", "out=" + dir.path().string(), "--var", "aname=Annika", "--var", "bname=Bertram"};
    auto a = startPhone(server.address(), scriptPath("friends-a.phone"), dir.path() / "a", vars);
    auto b = startPhone(server.address(), scriptPath("friends-b.phone"), dir.path() / "b", vars);

    // A writes the room code shown on his screen once a second; B types the first real code.
    std::string code;
    for (int i = 1; i <= 15 && code.empty(); ++i) {
        const auto file = dir.path() / ("code-" + std::to_string(i) + ".txt");
        if (!waitForFile(file, std::chrono::seconds(180))) {
            break;
        }
        if (const std::string text = readFile(file); isRoomCode(text)) {
            code = text.substr(0, 8);
        }
    }
    ASSERT_FALSE(code.empty()) << "A never showed a room code";
    writeFile(dir.path() / "code.txt", code);

    const ProcessResult bResult = b->wait(std::chrono::seconds(420));
    const ProcessResult aResult = a->wait(std::chrono::seconds(420));
    EXPECT_EQ(bResult.exitCode, 0) << bResult.output;
    EXPECT_EQ(aResult.exitCode, 0) << aResult.output;
}

}  // namespace
}  // namespace ludo::e2e
