// Rewarded videos from end to end: ludo-server's ad sandbox and a headless phone as separate
// processes; the coins are read back from the server's store.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "E2eProcesses.h"

namespace ludo::e2e {
namespace {

using nlohmann::json;

class VideoReward : public ::testing::Test {
protected:
    // A short video keeps the test quick; the server still times it.
    TempDir dir;
    ServerProcess server{dir.path() / "server", 0, {"--ads-video-seconds", "2"}};

    // The coins the server holds for the guest of the phone in `phoneDir`.
    std::string storedCoins(const std::filesystem::path& phoneDir) {
        const json prefs = json::parse(readFile(phoneDir / "phone-1" / "preferences.json"));
        const auto [status, login] =
            postApi(server.port(), "login/custom-id",
                    json{{"titleId", "5E1A7"},
                         {"customId", prefs.value("unique_identifier", "")},
                         {"createAccount", false}}
                        .dump());
        EXPECT_EQ(status, 200) << login;
        const json session = json::parse(login);
        const auto [readStatus, read] =
            postApi(server.port(), "user-data/read",
                    json{{"playerId", session.value("playerId", "")}, {"keys", {"Coins"}}}.dump(),
                    session.value("sessionTicket", ""));
        EXPECT_EQ(readStatus, 200) << read;
        return json::parse(read)["data"]["Coins"].value("value", std::string{});
    }
};

TEST_F(VideoReward, AWatchedVideoRaisesTheStoredCoinsBy250AndASkippedOneByNothing) {
    const auto watched =
        runPhone(server.address(), scriptPath("video-watched.phone"), dir.path() / "watcher");
    ASSERT_EQ(watched.exitCode, 0) << watched.output;
    EXPECT_EQ(storedCoins(dir.path() / "watcher"), "5250");

    const auto skipped =
        runPhone(server.address(), scriptPath("video-skipped.phone"), dir.path() / "skipper");
    ASSERT_EQ(skipped.exitCode, 0) << skipped.output;
    EXPECT_EQ(storedCoins(dir.path() / "skipper"), "5000");
    EXPECT_NE(server.log().find("video reward of 250 coins"), std::string::npos);
}

}  // namespace
}  // namespace ludo::e2e
