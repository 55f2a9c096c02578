// Phones that press for a game in the same instant meet: ludo-server and headless phones
// (`ludo-sim phone`, two processes) on loopback. Every phone signs in, waits for one go, and
// presses within a few milliseconds of the others; its log says when its request left, which
// room it met in and whether bots came.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "E2eProcesses.h"

namespace ludo::e2e {
namespace {

using std::chrono::seconds;

// The phones of one run press within this much of each other.
constexpr double kPressSpreadSeconds = 0.05;

// What one phone's log says of its search.
struct Search {
    std::string phone;
    double requestedAt = -1;  // on the machine's monotonic clock: the one-step search left
    std::string room;
    int bots = 0;  // bots this phone seated
};

// "[   12.345] text" -> 12.345 and "text".
std::pair<double, std::string> splitLine(const std::string& line) {
    const auto close = line.find("] ");
    if (line.empty() || line[0] != '[' || close == std::string::npos) {
        return {-1, line};
    }
    return {std::stod(line.substr(1, close - 1)), line.substr(close + 2)};
}

Search readSearch(const std::filesystem::path& log, const std::string& phone) {
    Search search;
    search.phone = phone;
    std::ifstream in(log);
    // The phones of one run count seconds from its start; the origin puts runs on one clock.
    double origin = 0;
    for (std::string line; std::getline(in, line);) {
        const auto [at, text] = splitLine(line);
        if (text.rfind("Run clock origin: ", 0) == 0) {
            origin = std::stod(text.substr(18));
        } else if (text.rfind("Join or create room: ", 0) == 0 && search.requestedAt < 0) {
            search.requestedAt = origin + at;
        } else if (text.rfind("Room: ", 0) == 0 && search.room.empty()) {
            search.room = text.substr(6);
        } else if (text.rfind("Name: Guest", 0) == 0) {
            ++search.bots;
        }
    }
    return search;
}

class PressingTogether : public ::testing::Test {
protected:
    TempDir dir;
    ServerProcess server{dir.path() / "server"};

    // `phones` phones of `script`, split over two ludo-sim processes, press at one go; the
    // searches they logged.
    std::vector<Search> pressTogether(const std::string& script, int phones) {
        const std::filesystem::path go = dir.path() / "go";
        const int first = phones / 2;
        std::vector<std::unique_ptr<Process>> runs;
        std::vector<std::filesystem::path> dataDirs;
        for (int count : {first, phones - first}) {
            if (count == 0) {
                continue;
            }
            const auto data = dir.path() / ("run-" + std::to_string(runs.size()));
            const std::string out = data.string();
            auto extra = scriptVars({"go=" + go.string(), "out=" + out});
            // Gathering at ten times the speed: a room that found no one would get its bots
            // half a second later, and the match starts 0.3 s after the room is full.
            extra.insert(extra.end(), {"--phones", std::to_string(count), "--time-scale", "10"});
            runs.push_back(startPhone(server.address(), scriptPath(script), data, extra));
            dataDirs.push_back(data);
        }
        for (std::size_t run = 0; run < runs.size(); ++run) {
            const int count = run == 0 && runs.size() == 2 ? first : phones - first;
            for (int phone = 1; phone <= count; ++phone) {
                const auto ready = dataDirs[run] / ("ready-" + std::to_string(phone) + ".txt");
                EXPECT_TRUE(waitForFile(ready, seconds(180)))
                    << "phone " << phone << " of run " << run << " never reached the menu\n"
                    << runs[run]->wait(seconds(1)).output;
            }
        }
        writeFile(go, "go\n");
        std::vector<Search> searches;
        for (std::size_t run = 0; run < runs.size(); ++run) {
            const auto result = runs[run]->wait(seconds(180));
            EXPECT_EQ(result.exitCode, 0) << result.output;
            for (const auto& entry : std::filesystem::directory_iterator(dataDirs[run])) {
                const std::string name = entry.path().filename().string();
                if (entry.is_directory() && name.rfind("phone-", 0) == 0) {
                    searches.push_back(
                        readSearch(entry.path() / "log.txt", std::to_string(run) + "/" + name));
                }
            }
        }
        EXPECT_EQ(searches.size(), static_cast<std::size_t>(phones));
        return searches;
    }

    // Room name -> its phones' searches; each phone searched once and found a room.
    static std::map<std::string, std::vector<Search>> byRoom(const std::vector<Search>& all) {
        std::map<std::string, std::vector<Search>> rooms;
        for (const Search& search : all) {
            EXPECT_GE(search.requestedAt, 0) << search.phone << " never searched in one step";
            EXPECT_FALSE(search.room.empty()) << search.phone << " never entered a room";
            rooms[search.room].push_back(search);
        }
        return rooms;
    }

    // Each room's phones pressed within the spread (else the run proved nothing).
    static void expectPressedTogether(const std::string& room, const std::vector<Search>& inside) {
        const auto [earliest, latest] = std::minmax_element(
            inside.begin(), inside.end(),
            [](const Search& a, const Search& b) { return a.requestedAt < b.requestedAt; });
        EXPECT_LE(latest->requestedAt - earliest->requestedAt, kPressSpreadSeconds) << room;
    }

    void expectPairsMeetWithoutBots(int pairs) {
        const auto searches = pressTogether("meet-quick.phone", 2 * pairs);
        const auto rooms = byRoom(searches);
        EXPECT_EQ(rooms.size(), static_cast<std::size_t>(pairs));
        int roomsWithBots = 0;
        for (const auto& [room, inside] : rooms) {
            EXPECT_EQ(inside.size(), 2U) << room;
            expectPressedTogether(room, inside);
            roomsWithBots += std::any_of(inside.begin(), inside.end(),
                                         [](const Search& s) { return s.bots > 0; })
                                 ? 1
                                 : 0;
        }
        EXPECT_EQ(roomsWithBots, 0);
    }
};

TEST_F(PressingTogether, TwentyPairsPressingQuickGameAtOnceAllMeetWithoutBots) {
    expectPairsMeetWithoutBots(20);
}

TEST_F(PressingTogether, ThreePhonesAtTheFourPlayerTableMeetInOneRoomAndABotTakesTheFourth) {
    const auto searches = pressTogether("meet-four-table.phone", 3);
    const auto rooms = byRoom(searches);
    ASSERT_EQ(rooms.size(), 1U);
    const auto& [room, inside] = *rooms.begin();
    EXPECT_EQ(inside.size(), 3U);
    expectPressedTogether(room, inside);
    for (const Search& search : inside) {
        EXPECT_EQ(search.bots, 1) << search.phone << ": the fourth seat, and only that one";
    }
}

}  // namespace
}  // namespace ludo::e2e
