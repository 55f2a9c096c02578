#pragma once
// ludo-server settings: defaults, then a JSON config file, then LUDO_* environment variables,
// then the command line.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ludo::server {

// What the referee beside every online match does with an event that breaks the rules.
enum class RefereeMode { Off, Observe, Enforce };

struct RealtimeSettings {
    std::size_t maxFrameBytes = 16 * 1024;
    std::size_t maxContentBytes = 4096;
    std::size_t maxProperties = 16;
    std::size_t maxPropertyBytes = 4096;  // one value; the bot schedule is about 1.1 KB
    std::size_t maxNameLength = 64;       // room names, nicknames, user ids, property keys
    std::size_t maxPlayersPerRoom = 16;
    std::size_t maxRooms = 20000;
    double messagesPerSecond = 50;  // sustained per connection
    double messageBurst = 100;
    double heartbeatTimeoutSeconds = 20;
    double lobbyUpdateIntervalSeconds = 0.1;
    std::size_t maxQueuedUnreliable = 256;  // an unreliable event is dropped past this backlog
    // Per user, over all his connections: one user cannot churn rooms for everyone else.
    double roomCreationsPerSecond = 5;
    double roomCreationBurst = 20;
    std::size_t maxConnectionsPerUser = 8;  // authenticated realtime connections at once
    // Joins of rooms that do not exist, per minute (also the burst): guessing private codes.
    double failedJoinsPerUserPerMinute = 12;
    double failedJoinsPerAddressPerMinute = 120;
    // Over the whole service: past it, an address that failed within the last minute is refused.
    double failedJoinsPerMinute = 60;
    // Observe logs and counts a refusal but relays the event: a disagreement with honest phones
    // shows up in the metrics before any match is affected.
    RefereeMode referee = RefereeMode::Observe;
    // How much faster than real time the referee times a match's turns. Only for test setups
    // whose phones run at a raised time scale; a server setting, never a room's, so no player
    // can shorten another's turns.
    double matchTimeScale = 1;
    // The turn timer the referee plays for a seat nobody plays: the phones' turn time (timed at
    // matchTimeScale).
    double turnSeconds = 20;
    // Seconds a player who dropped out of a running match keeps his seat for coming back.
    double playerTtlSeconds = 120;
};

// Mail relay and request limits of the backend.
struct BackendSettings {
    std::string smtpUrl;  // smtp://host:25 or smtps://host:465; empty: mails go to the outbox
    std::string smtpUsername;
    std::string smtpPassword;  // from the file or the environment; never logged
    bool smtpRequireTls = false;
    double loginsPerSecondPerAddress = 50;  // bursts are four times the rate
    double callsPerSecondPerPlayer = 50;
    // The developer name pays coins; for test servers only.
    bool allowDevCoins = false;
};

// The sandbox ad service and the video reward.
struct AdsSettings {
    std::size_t videoRewardsPerDay = 10;  // credited videos per player per UTC day
    double videoSeconds = 6;              // a rewarded video's length
    std::string noFill;                   // networks answering "no fill", comma-separated
    // What an admin request (admin/fill) must carry in X-Admin-Token; empty: they are refused.
    // A secret: never on the command line, never logged.
    std::string adminToken;
};

struct ServerConfig {
    std::string listen = "127.0.0.1:8720";  // host:port; port 0 picks a free one
    // PEM files; both set: the port speaks only HTTPS and WSS.
    std::string tlsCert;
    std::string tlsKey;
    std::string dataDir;   // empty: $XDG_DATA_HOME/ludo-zarnico
    std::string store;     // empty or "sqlite": in dataDir; or postgresql://...
    unsigned threads = 0;  // 0: one per CPU this process may run on
    std::string logLevel = "info";
    std::size_t maxConnections = 19500;
    // One address may hold at most this many (0: no bound; behind a reverse proxy every client
    // has the proxy's address). The last connectionReserve slots go only to addresses holding
    // fewer than a player's few: new sign-ins, health checks.
    std::size_t maxConnectionsPerAddress = 512;
    std::size_t connectionReserve = 500;
    // TLS handshakes in progress from one address: each holds a TLS state and its buffers.
    std::size_t maxTlsHandshakesPerAddress = 32;
    std::size_t maxHttpBodyBytes = 1024 * 1024;
    double httpTimeoutSeconds = 30;
    std::size_t httpWorkers = 32;  // run the handlers that wait for disk or hashing
    // Unsent data a WebSocket may pile up before the peer counts as not reading.
    std::size_t maxQueuedBytes = 4 * 1024 * 1024;
    std::size_t maxQueuedMessages = 1024;

    std::string titleId = "5E1A7";
    std::string realtimeAppId = "7c0d5a8e-3b1f-4e62-9a57-2f4d8c1b6e90";
    std::string chatAppId = "b3e9f1d2-6a4c-4f0b-8e7d-5c2a9f3e1b74";
    std::string chatAppVersion = "1.4";
    std::int64_t tokenLifetimeSeconds = 24 * 3600;

    // Refereed matches older than this many days are purged; 0: kept for ever.
    int matchLogDays = 30;

    RealtimeSettings realtime;
    BackendSettings backend;
    AdsSettings ads;
};

// One named setting: "--name" on the command line, "name" in the file, LUDO_NAME in the
// environment (upper case, '-' as '_').
struct Setting {
    std::string name;
    std::string help;
    std::function<void(const std::string&)> set;  // throws std::invalid_argument
    bool onCommandLine = true;  // false for secrets: other users can read a command line
};
std::vector<Setting> settingsOf(ServerConfig& config);

struct ConfigLoad {
    ServerConfig config;
    bool exit = false;        // --help or an error: print message, exit with exitCode
    bool auditCoins = false;  // --audit-coins: check the balances against the ledger, then exit
    int exitCode = 0;
    std::string message;
    // --export-match ID [--out FILE]: write that kept match as JSON instead of serving.
    std::string exportMatch;
    std::string exportOut;  // empty: standard output
};

ConfigLoad loadConfig(int argc, const char* const* argv,
                      const std::map<std::string, std::string>& environment);

std::map<std::string, std::string> currentEnvironment();
std::string defaultDataDir(const std::map<std::string, std::string>& environment);

// "host:port" -> parts; throws std::invalid_argument.
void splitHostPort(const std::string& listen, std::string& host, std::uint16_t& port);

}  // namespace ludo::server
