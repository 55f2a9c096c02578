#pragma once
// What the fault scenarios add to the end-to-end processes: a ludo-faultproxy in front of the
// server, commanded over its control socket, and backend calls with a session ticket.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "E2eProcesses.h"

namespace ludo::e2e {

class FaultProxyProcess {
public:
    FaultProxyProcess(const std::filesystem::path& dir, std::uint16_t targetPort,
                      std::vector<std::string> extraArgs = {});
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    std::uint16_t port() const { return port_; }
    // One control line; the proxy's reply ("ok ..." or "error ...").
    std::string command(const std::string& line) const;
    std::string log() const { return readFile(logFile_); }

private:
    std::filesystem::path logFile_;
    std::unique_ptr<Process> process_;
    std::uint16_t port_ = 0;
    std::uint16_t controlPort_ = 0;
};

struct ApiReply {
    int status = 0;
    nlohmann::json body;
};
ApiReply callApi(std::uint16_t port, const std::string& route, const nlohmann::json& body,
                 const std::string& ticket = {});

// A guest account's player id and session ticket.
struct Guest {
    std::string playerId;
    std::string ticket;
};
Guest guestLogin(std::uint16_t port, const std::string& customId);
// A token the realtime service accepts for that guest.
std::string realtimeToken(std::uint16_t port, const Guest& guest);

// Waits until `condition` holds, polling; false after `limit`.
bool eventually(const std::function<bool()>& condition, std::chrono::seconds limit);

}  // namespace ludo::e2e
