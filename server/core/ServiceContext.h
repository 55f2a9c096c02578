#pragma once
// What a service gets from the server when it is installed.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "Config.h"
#include "Http.h"
#include "Logger.h"
#include "MatchSettlement.h"
#include "Metrics.h"

namespace ludo::realtime {
class MatchLogSink;
}

namespace ludo::server {

struct ServiceContext {
    const ServerConfig& config;
    const std::string& secret;  // signs auth tokens; never log it
    Logger& log;
    Metrics& metrics;
    // Calls fn on an I/O thread every interval until the server stops.
    std::function<void(std::chrono::milliseconds interval, std::function<void()> fn)> every;
    // Set by the realtime service for the others (chat's private messages): whether two users
    // play in one room. Empty until then.
    std::function<bool(const std::string& a, const std::string& b)> usersShareRoom = {};
    // Set by the realtime service: where the refereed matches go to be kept.
    std::function<void(std::shared_ptr<realtime::MatchLogSink>)> keepMatchesIn = {};
    // Filled by the backend for the realtime service's referee: match fees and prizes.
    std::shared_ptr<SettlementSlot> settlement = std::make_shared<SettlementSlot>();
};

using ServiceInstaller = std::function<void(ServiceRegistry&, ServiceContext&)>;

// Counts a refused input in /metrics: ludo_refusals_total{service=...,reason=...}.
void countRefusal(Metrics& metrics, const std::string& service, const std::string& reason);

}  // namespace ludo::server
