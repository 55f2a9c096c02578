// The offline room's client signs in with a token the room checks by the clock the program
// gives: the token is dated by it when the room is made and checked by it at the connection.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "net/offline/LocalRoomClients.h"
#include "platform/App.h"
#include "platform/headless/HeadlessEngine.h"

namespace ludo::test {
namespace {

struct ConnectionWatch final : platform::RealtimeListener {
    bool connected = false;
    std::string disconnected;
    void OnConnectedToMaster() override { connected = true; }
    void OnDisconnected(const std::string& cause) override {
        disconnected = cause.empty() ? "?" : cause;
    }
};

TEST(LocalRoomClients, TheRoomAdmitsItsTokenForADayByTheClockItIsGiven) {
    const struct {
        double hoursLater;  // from the room's making to the connection, by the given clock
        bool admitted;
    } cases[] = {{0, true}, {23.9, true}, {24.1, false}, {-5, true}};
    for (const auto& c : cases) {
        std::int64_t now = 1'700'000'000;
        auto owned = std::make_unique<platform::HeadlessEngine>();
        platform::HeadlessEngine& engine = *owned;
        platform::App app(std::move(owned), {});
        const auto makeRoom = platform::net::loopbackLocalRooms([&now] { return now; });
        platform::LocalRoomClient made;
        ConnectionWatch watch;
        app.run([&] {
            made = makeRoom(app, "local-player", "local-app");
            made.client->addListener(&watch);
        });
        ASSERT_NE(made.client, nullptr);
        EXPECT_EQ(made.auth.userId, "local-player");
        now += static_cast<std::int64_t>(c.hoursLater * 3600);
        app.run([&] { made.client->connect(made.auth, "local-app"); });
        engine.clock().advance(1);
        EXPECT_EQ(watch.connected, c.admitted) << c.hoursLater << " h later";
        EXPECT_EQ(watch.disconnected.empty(), c.admitted) << c.hoursLater << " h later";
        app.run([&] {
            made.client->removeListener(&watch);
            made.client.reset();
        });
    }
}

}  // namespace
}  // namespace ludo::test
