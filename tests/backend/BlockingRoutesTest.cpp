// Handlers registered as blocking run on the listener's workers: while they wait, the I/O
// thread keeps serving everything else, as many run at once as there are workers, and a
// stop waits for the ones still running.

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "HttpTestClient.h"
#include "server/core/Server.h"

namespace ludo::server::testing {
namespace {

// Handlers wait here until the test opens it; counts who is inside.
class Gate {
public:
    void pass() {
        std::unique_lock lock(mutex_);
        ++inside_;
        most_ = std::max(most_, inside_);
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        --inside_;
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool waitInside(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return inside_ >= count; });
    }
    int inside() {
        std::lock_guard lock(mutex_);
        return inside_;
    }
    int most() {
        std::lock_guard lock(mutex_);
        return most_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int inside_ = 0;
    int most_ = 0;
    bool open_ = false;
};

class BlockingRoutesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        dir =
            std::filesystem::temp_directory_path() / ("ludo-blocking-" + std::to_string(random()));
    }
    void TearDown() override {
        gate.open();
        server.stop();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // One I/O thread, so a handler blocking on it would hold up every other request.
    void start(std::size_t workers) {
        server.addService([this](ServiceRegistry& registry, ServiceContext&) {
            registry.addBlockingHttpRoute("POST", "/slow", [this](const HttpRequest& request) {
                gate.pass();
                HttpResponse response;
                response.body = request.body;
                return response;
            });
            registry.addBlockingHttpRoute("POST", "/broken",
                                          [](const HttpRequest&) -> HttpResponse {
                                              throw std::runtime_error("handler failed");
                                          });
        });
        ServerConfig config;
        config.listen = "127.0.0.1:0";
        config.dataDir = dir.string();
        config.threads = 1;
        config.httpWorkers = workers;
        port = server.start(config);
    }

    std::future<HttpReply> slowRequest(const std::string& body) {
        return std::async(std::launch::async,
                          [this, body] { return httpPost(port, "/slow", body); });
    }

    std::filesystem::path dir;
    std::ostringstream log;
    Server server{log};
    Gate gate;
    std::uint16_t port = 0;
};

TEST_F(BlockingRoutesTest, WaitingHandlersLeaveTheIoThreadFreeUpToThePoolSize) {
    start(3);
    std::vector<std::future<HttpReply>> replies;
    for (int i = 0; i < 4; ++i) {
        replies.push_back(slowRequest("reply " + std::to_string(i)));
    }
    ASSERT_TRUE(gate.waitInside(3));
    // Every worker is held; plain routes still answer on the one I/O thread.
    EXPECT_EQ(httpRequest(port, boost::beast::http::verb::get, "/api/v1/health").status, 200);
    EXPECT_EQ(httpRequest(port, boost::beast::http::verb::get, "/metrics").status, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(gate.inside(), 3) << "the fourth request waits for a free worker";
    gate.open();
    for (int i = 0; i < 4; ++i) {
        auto reply = replies[static_cast<std::size_t>(i)].get();
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, "reply " + std::to_string(i));
    }
    EXPECT_EQ(gate.most(), 3);
}

TEST_F(BlockingRoutesTest, AThrowingHandlerAnswers500AndTheWorkerCarriesOn) {
    start(1);
    auto broken = httpPost(port, "/broken", "{}");
    EXPECT_EQ(broken.status, 500);
    EXPECT_NE(broken.body.find("internal"), std::string::npos) << broken.body;
    EXPECT_NE(log.str().find("handler failed"), std::string::npos);
    gate.open();
    EXPECT_EQ(httpPost(port, "/slow", "after").body, "after");
}

TEST_F(BlockingRoutesTest, StopWaitsForTheHandlersStillRunning) {
    start(2);
    auto reply = slowRequest("late");
    ASSERT_TRUE(gate.waitInside(1));
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        server.stop();
        stopped = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(stopped) << "a handler is still running";
    gate.open();
    stopper.join();
    EXPECT_TRUE(stopped);
    // The server stopped before the answer could be written: the client sees the connection go.
    EXPECT_ANY_THROW(reply.get());
}

}  // namespace
}  // namespace ludo::server::testing
