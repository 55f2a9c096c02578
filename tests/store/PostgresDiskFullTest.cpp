// The PostgreSQL store when the database's disk fills up: its tables sit in a tablespace on a
// small tmpfs. A write that finds no room is refused as the store's "full" error (the backend
// answers StorageFull, as on SQLite), earlier writes stay readable, and writing works again once
// there is room. Needs root (to mount) and PostgreSQL; skipped with a message elsewhere.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "TempPostgres.h"
#include "server/store/PostgresStore.h"

namespace ludo::server {
namespace {

using test::TempPostgres;

class PostgresDiskFull : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = TempPostgres::shared();
        if (server_ == nullptr) {
            GTEST_SKIP() << TempPostgres::why();
        }
        if (geteuid() != 0) {
            GTEST_SKIP() << "mounting the small disk needs root";
        }
        disk_ =
            std::filesystem::temp_directory_path() / ("ludo-pg-full-" + std::to_string(::getpid()));
        std::filesystem::create_directories(disk_);
        const passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        // The database's own files (a copy of template1) take about 8 MiB of it.
        const std::string options = "size=24m,mode=0700,uid=" + std::to_string(nobody->pw_uid) +
                                    ",gid=" + std::to_string(nobody->pw_gid);
        if (::mount("tmpfs", disk_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
        }
        mounted_ = true;
        const std::string name = "ludo_full_" + std::to_string(::getpid());
        server_->execSql(server_->urlOf("postgres"),
                         "CREATE TABLESPACE " + name + " LOCATION '" + disk_.string() + "'");
        server_->execSql(server_->urlOf("postgres"),
                         "CREATE DATABASE " + name + " TABLESPACE " + name);
        name_ = name;
        url_ = server_->urlOf(name);
    }
    void TearDown() override {
        if (!name_.empty()) {
            // Gone before its disk, so that no later checkpoint looks for its files.
            server_->execSql(server_->urlOf("postgres"), "DROP DATABASE " + name_);
            server_->execSql(server_->urlOf("postgres"), "DROP TABLESPACE " + name_);
        }
        if (mounted_) {
            ::umount2(disk_.c_str(), MNT_DETACH);
        }
        std::error_code ignored;
        std::filesystem::remove_all(disk_, ignored);
    }

    // Writes a filler file (as root, beside the database's files) until the disk refuses more.
    void fill() {
        std::ofstream out(disk_ / "filler", std::ios::binary);
        const std::string block(64 * 1024, 'x');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
        }
    }
    void makeRoom() { std::filesystem::remove(disk_ / "filler"); }

    TempPostgres* server_ = nullptr;
    std::filesystem::path disk_;
    bool mounted_ = false;
    std::string name_;  // of the database and of its tablespace
    std::string url_;
};

TEST_F(PostgresDiskFull, AWriteWithoutRoomIsRefusedAsFullAndSucceedsOnceThereIsRoom) {
    PostgresStore store({url_, 2});
    const std::string player =
        store
            .loginOrCreate(
                LoginKind::CustomId, "full-disk", true, [] { return std::string(16, 'A'); }, 1)
            .playerId;
    ASSERT_EQ(store.writeUserData(player, {{"Before", "kept"}}, "Public", 1, 300),
              UserDataWrite::Done);
    fill();
    // Values past the page size go to new pages of the value table, which the disk cannot give.
    bool refused = false;
    int written = 0;
    for (int i = 0; i < 200 && !refused; ++i) {
        try {
            store.writeUserData(player, {{"Big" + std::to_string(i), std::string(64 * 1024, 'z')}},
                                "Public", 2, 300);
            ++written;
        } catch (const StoreFullError&) {
            refused = true;
        } catch (const StoreError& error) {
            FAIL() << "a full disk came back as a plain store error: " << error.what();
        }
    }
    ASSERT_TRUE(refused) << written << " big writes went through on a full disk";
    auto data = store.readUserData(player, {});
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->at("Before").value, "kept");
    EXPECT_EQ(data->size(), static_cast<std::size_t>(written) + 1);

    makeRoom();
    EXPECT_EQ(
        store.writeUserData(player, {{"After", std::string(64 * 1024, 'y')}}, "Public", 3, 300),
        UserDataWrite::Done);
    EXPECT_EQ(store.readUserData(player, {"After"})->at("After").value.size(), 64u * 1024u);
}

}  // namespace
}  // namespace ludo::server
