// Coin purchases from end to end: ludo-server with its sandbox store and headless phones
// (`ludo-sim phone`) as separate processes; the coins are read back from the server.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "E2eProcesses.h"

namespace ludo::e2e {
namespace {

using nlohmann::json;

// Drives phone processes through coin purchases against the fixture's server, then asks that
// server over its HTTP API what balance it holds. Every phone run of a test shares one device
// folder, so the guest account and the list of pending purchases carry over from run to run. The
// API helpers sign in with the identifier the phone left in its preferences, so they need an
// earlier phone run that wrote the file.
class Purchase : public ::testing::Test {
protected:
    TempDir dir;
    ServerProcess server{dir.path() / "server"};

    ProcessResult phone(const std::string& script, std::vector<std::string> vars,
                        std::vector<std::string> extra = {}) {
        const auto named = scriptVars(vars);
        extra.insert(extra.end(), named.begin(), named.end());
        return runPhone(server.address(), scriptPath(script), dir.path() / "device", extra);
    }
    std::filesystem::path pendingFile() const {
        return dir.path() / "device" / "phone-1" / "purchases-pending.json";
    }
    // The device's guest account, signed in over the API as the test's own session.
    std::pair<std::string, std::string> account() {
        const auto prefs =
            json::parse(readFile(dir.path() / "device" / "phone-1" / "preferences.json"));
        // With createAccount false the request asks for the phone's existing account only, so the
        // balance read later cannot come from one made by this login.
        auto [status, body] = postApi(server.port(), "login/custom-id",
                                      json{{"titleId", "5E1A7"},
                                           {"customId", prefs.value("unique_identifier", "")},
                                           {"createAccount", false}}
                                          .dump());
        // A fatal ASSERT needs a void function, so a bad status is only recorded here and parsing
        // goes on.
        EXPECT_EQ(status, 200) << body;
        const auto reply = json::parse(body);
        return {reply.value("playerId", ""), reply.value("sessionTicket", "")};
    }
    int storedCoins() {
        auto [player, ticket] = account();
        auto [status, body] =
            postApi(server.port(), "user-data/read",
                    json{{"playerId", player}, {"keys", {"Coins"}}}.dump(), ticket);
        EXPECT_EQ(status, 200) << body;
        // The value is held as a string; a missing key or a JSON number makes get throw, which
        // fails the test.
        return std::stoi(json::parse(body)["data"]["Coins"]["value"].get<std::string>());
    }
    std::pair<int, std::string> redeem(const std::string& receipt) {
        auto [player, ticket] = account();
        return postApi(server.port(), "purchases/redeem", json{{"receipt", receipt}}.dump(),
                       ticket);
    }
};

TEST_F(Purchase, ABoughtPackRaisesTheStoredCoinsByItsAmount) {
    // The pack adds 50000 to the 5000 a new guest holds, hence 55000.
    const auto bought = phone("buy-coins.phone", {"pack=4", "product=ludo_50000_coins",
                                                  "answer=confirm", "coins=55 000"});
    ASSERT_EQ(bought.exitCode, 0) << bought.output;
    EXPECT_EQ(storedCoins(), 55000);
    const auto declined = phone(
        "menu-buy.phone", {"pack=1", "product=ludo_1000_coins", "answer=decline", "coins=55 000"});
    ASSERT_EQ(declined.exitCode, 0) << declined.output;
    EXPECT_EQ(storedCoins(), 55000);
}

TEST_F(Purchase, AKilledPhoneGetsItsCoinsAtTheNextStartOnceAndReceiptsAreNotReplayed) {
    const auto killed = phone(
        "buy-coins.phone", {"pack=2", "product=ludo_5000_coins", "answer=confirm", "coins=10 000"},
        {"--die-after-store-receipt"});
    ASSERT_EQ(killed.exitCode, 9) << killed.output;
    // Copied before the restart, which empties the list; the copy is put back later to replay the
    // receipt.
    const std::string pending = readFile(pendingFile());
    const std::string receipt = json::parse(pending).at(0).at("receipt").get<std::string>();
    EXPECT_EQ(storedCoins(), 5000);

    const auto restarted = phone("menu-coins.phone", {"coins=10 000"});
    ASSERT_EQ(restarted.exitCode, 0) << restarted.output;
    EXPECT_EQ(storedCoins(), 10000);
    EXPECT_EQ(json::parse(readFile(pendingFile())).size(), 0U);

    // The same receipt delivered again by the game, then sent by hand, then forged.
    writeFile(pendingFile(), pending);
    // A second credit would show here as 15000 instead of 10000.
    const auto replayed = phone("menu-coins.phone", {"coins=10 000"});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_EQ(redeem(receipt).first, 409);
    std::string forged = receipt;
    // 15 is the length of "ludo_5000_coins". If the receipt did not contain that text, find would
    // give npos and replace would throw.
    forged.replace(forged.find("ludo_5000_coins"), 15, "ludo_9000_coins");
    EXPECT_EQ(redeem(forged).first, 400);
    EXPECT_EQ(storedCoins(), 10000);
}

}  // namespace
}  // namespace ludo::e2e
