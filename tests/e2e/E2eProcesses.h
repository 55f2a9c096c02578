#pragma once
// The processes of an end-to-end test: a ludo-server on a free loopback port with its own data
// directory, and `ludo-sim phone` runs. Every wait is for a condition, with a generous limit.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ludo::e2e {

// A fresh directory under the system's temporary one, removed with the object (kept when
// LUDO_E2E_KEEP is set, to read the phones' logs after a failure).
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class ServerProcess {
public:
    // Port 0: one of the system's choosing; a given port is for restarting on the same one.
    ServerProcess(std::filesystem::path dataDir, std::uint16_t port = 0,
                  std::vector<std::string> extraArgs = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    std::uint16_t port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    std::string log() const;
    // SIGTERM and wait; true when it exited 0.
    bool stop();
    // SIGKILL and wait: a crash or a power cut, nothing flushed on the way out.
    void kill();
    pid_t pid() const { return pid_; }

private:
    std::filesystem::path dataDir_;
    std::filesystem::path logFile_;
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

// A loopback port held by this test and refusing every connection: bound, never listening, so
// the system gives it to no other program while the test needs it. It stands for a server
// that is gone, and keeps a stopped server's port until the server starts on it again (both
// sockets allow reuse; a bound socket that does not listen is no conflict for one that does).
class HeldPort {
public:
    // Port 0: a free one of the system's choosing.
    explicit HeldPort(std::uint16_t port = 0);
    ~HeldPort();
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;

    std::uint16_t port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

struct ProcessResult {
    int exitCode = -1;   // -1: killed after the time limit
    std::string output;  // stdout and stderr together
};

// A program run in the background with its output in a file.
class Process {
public:
    Process(const std::string& program, const std::vector<std::string>& args,
            std::filesystem::path outputFile);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Waits up to `limit`; kills the process if it is still running then.
    ProcessResult wait(std::chrono::seconds limit = std::chrono::seconds(240));
    bool running();
    // Ends it at once, as when a phone's app is killed or its battery dies.
    void kill();

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::filesystem::path outputFile_;
};

std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& text);
// Waits until `file` exists (and `contains` appears in it when given).
bool waitForFile(const std::filesystem::path& file, std::chrono::seconds limit,
                 const std::string& contains = {});

// `ludo-sim phone --server ADDRESS --script SCRIPT --data-dir DIR [extra...]`, in the background.
std::unique_ptr<Process> startPhone(const std::string& address, const std::string& script,
                                    const std::filesystem::path& dataDir,
                                    const std::vector<std::string>& extra = {});
ProcessResult runPhone(const std::string& address, const std::string& script,
                       const std::filesystem::path& dataDir,
                       const std::vector<std::string>& extra = {});
std::string scriptPath(const std::string& name);
// A script's variables ("NAME=VALUE") as the phone's arguments: --var NAME=VALUE each.
std::vector<std::string> scriptVars(const std::vector<std::string>& vars);

// One JSON POST to the server's /api/v1/<route>, with a session ticket when given; the status
// and the body.
std::pair<int, std::string> postApi(std::uint16_t port, const std::string& route,
                                    const std::string& jsonBody);
// The same with a session ticket.
std::pair<int, std::string> postApi(std::uint16_t port, const std::string& route,
                                    const std::string& jsonBody, const std::string& ticket);

// Player name -> stored "Coins", read from the server's SQLite file (also while it runs).
std::map<std::string, long long> storedCoins(const std::filesystem::path& serverDir);
// What a phone saved: its first line.
std::string firstLine(const std::string& text);
// A private room's code as the room screen shows it: eight digits.
bool isRoomCode(const std::string& text);
// A coin figure as the menu shows it: "4 500".
std::string menuCoins(long long coins);
// What a Quick four-seat match pays for the results' outcome text: 3 x the fee first, 1 x
// second, nothing after.
long long quickFourPrize(const std::string& outcome, long long fee);

}  // namespace ludo::e2e
