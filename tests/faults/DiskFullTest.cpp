// The store's disk fills up: the server's data directory is a small tmpfs. New writes are
// refused with StorageFull, nothing acknowledged is lost, and writes work again once space
// returns. Needs root (to mount); skipped with a message elsewhere.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "FaultProcesses.h"

namespace ludo::e2e {
namespace {

class SmallDisk {
public:
    SmallDisk(const std::filesystem::path& at, const std::string& size) : at_(at) {
        std::filesystem::create_directories(at_);
        const std::string options = "size=" + size + ",mode=0700";
        if (::mount("tmpfs", at_.c_str(), "tmpfs", 0, options.c_str()) == 0) {
            mounted_ = true;
        } else {
            error_ = std::strerror(errno);
        }
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(at_.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }

    // Writes a filler file until the disk refuses more.
    void fill() {
        std::ofstream out(at_ / "filler", std::ios::binary);
        const std::string block(64 * 1024, 'x');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
        }
    }
    void free() { std::filesystem::remove(at_ / "filler"); }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
    std::string error_;
};

// 3 values of 16 KiB: within the body limit, and each such write needs new pages.
nlohmann::json bigUpdate(const std::string& prefix) {
    nlohmann::json data = nlohmann::json::object();
    for (int i = 0; i < 3; ++i) {
        data[prefix + std::to_string(i)] = std::string(16 * 1024, static_cast<char>('a' + i % 26));
    }
    return {{"data", data}};
}

std::string storedValue(std::uint16_t port, const Guest& guest, const std::string& key) {
    const auto reply =
        callApi(port, "user-data/read", {{"playerId", guest.playerId}}, guest.ticket);
    if (reply.status != 200 || !reply.body["data"].contains(key)) {
        return {};
    }
    return reply.body["data"][key]["value"];
}

TEST(DiskFull, WritesAreRefusedClearlyNothingAcknowledgedIsLostAndSpaceReturning) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mounting a size-limited tmpfs needs root";
    }
    TempDir dir;
    SmallDisk disk(dir.path() / "small", "8m");
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a size-limited tmpfs here: " << disk.error();
    }
    auto server = std::make_unique<ServerProcess>(dir.path() / "small");
    const std::uint16_t port = server->port();
    const Guest guest = guestLogin(port, "disk-full-player");
    std::vector<std::pair<std::string, std::string>> acknowledged;
    for (int i = 0; i < 5; ++i) {
        const std::string key = "Before" + std::to_string(i);
        ASSERT_EQ(callApi(port, "user-data/update", {{"data", {{key, "v" + std::to_string(i)}}}},
                          guest.ticket)
                      .status,
                  200);
        acknowledged.emplace_back(key, "v" + std::to_string(i));
    }

    disk.fill();
    ApiReply refused;
    for (int attempt = 0; attempt < 90 && refused.status != 507; ++attempt) {
        refused = callApi(port, "user-data/update",
                          bigUpdate("Full" + std::to_string(attempt) + "-"), guest.ticket);
        if (refused.status == 200) {
            // It fitted after all (free pages inside the file); it counts as acknowledged.
            acknowledged.emplace_back("Full" + std::to_string(attempt) + "-0",
                                      std::string(16 * 1024, 'a'));
        }
    }
    ASSERT_EQ(refused.status, 507) << refused.body.dump();
    EXPECT_EQ(refused.body["error"]["name"], "StorageFull");
    EXPECT_EQ(refused.body["error"]["code"], 1098);
    EXPECT_EQ(refused.body["error"]["message"], "The server's storage is full; try again later");
    EXPECT_NE(server->log().find("the store is full"), std::string::npos) << server->log();
    // Reads go on while the disk is full.
    EXPECT_EQ(storedValue(port, guest, "Before0"), "v0");

    disk.free();
    ApiReply after;
    ASSERT_TRUE(eventually(
        [&] {
            after =
                callApi(port, "user-data/update", {{"data", {{"After", "back"}}}}, guest.ticket);
            return after.status == 200;
        },
        std::chrono::seconds(60)))
        << after.body.dump();
    acknowledged.emplace_back("After", "back");

    // Nothing acknowledged was lost, neither now nor after a crash and restart.
    server->kill();
    const HeldPort held(port);  // no other test's server takes it while this one is down
    server = std::make_unique<ServerProcess>(dir.path() / "small", port);
    for (const auto& [key, value] : acknowledged) {
        EXPECT_EQ(storedValue(port, guest, key), value) << key;
    }
}

}  // namespace
}  // namespace ludo::e2e
