/*
 * Gathers the server's settings from a JSON file, the environment and the command line into one
 * ServerConfig. A table built by settingsOf pairs each setting's name with a function that checks
 * a text value and writes it into the config. loadConfig parses the command line first, but
 * applies its values last, so that each source overwrites what an earlier one set. All three
 * sources go through apply, which looks the name up in the table and puts the source in front of
 * any complaint. Bad input travels as std::invalid_argument up to loadConfig, which turns it into
 * an exit flag, an exit code and a message instead of letting it reach the caller.
 */
#include "Config.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "server/core/StoreLocation.h"

// POSIX leaves this declaration to the program. It stands outside the namespace so that it names
// the C library's variable and not a new one in ludo::server.
extern char** environ;

namespace ludo::server {
namespace {

// %g drops trailing zeros, so a bound of 0.001 reads "0.001" in an error where std::to_string
// would give "0.001000". Large bounds turn to exponents: 1e9 reads "1e+09". With six significant
// digits the text fits easily in 32 bytes.
std::string formatBound(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Both bounds are inclusive. The error names the range but not the text that was refused.
std::size_t parseSize(const std::string& text, std::size_t low, std::size_t high) {
    std::size_t value = 0;
    // from_chars skips no spaces and takes no sign, so " 5", "+5" and "-1" all fail here; a
    // negative number cannot wrap round to a huge size.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The pointer must have reached the end, or "12x" would pass as 12. Empty text and numbers too
    // large for size_t come back as an error code.
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || value < low ||
        value > high) {
        throw std::invalid_argument("expected a whole number from " + std::to_string(low) + " to " +
                                    std::to_string(high));
    }
    return value;
}

// Reads any bounded real number, rates and scales as well as seconds. Exponents are allowed: "1e3"
// is 1000.
double parseSeconds(const std::string& text, double low, double high) {
    std::size_t used = 0;
    double value = 0;
    try {
        // stod throws on text that is no number and on overflow such as "1e999". Both are caught
        // so that the caller gets the message with the range.
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // used counts the characters stod consumed: "5s" gives 1 against a length of 2 and is refused.
    // Empty text needs its own test, since used and the length are then both 0. The range test is
    // written as a negated "inside" because stod accepts "nan", and every comparison with NaN is
    // false.
    if (used != text.size() || text.empty() || !(value >= low && value <= high)) {
        throw std::invalid_argument("expected a number from " + formatBound(low) + " to " +
                                    formatBound(high));
    }
    return value;
}

// Case matters: "True" or "yes" is an error, not a silent false.
bool parseSwitch(const std::string& text) {
    if (text == "1" || text == "true") {
        return true;
    }
    if (text == "0" || text == "false") {
        return false;
    }
    throw std::invalid_argument("expected 1, 0, true or false");
}

// Empty (no relay), or smtp:// or smtps:// followed by a host.
void checkSmtpUrl(const std::string& url) {
    if (url.empty()) {
        return;
    }
    // rfind with position 0 can match only at the start, which makes it a prefix test; the scheme
    // must be in lower case.
    const bool known = url.rfind("smtp://", 0) == 0 || url.rfind("smtps://", 0) == 0;
    // Without "://" the sum wraps round to a small number. That does no harm, because known is
    // false then and the URL is refused anyway.
    const auto host = url.find("://") + 3;
    // Refuses spaces and control characters, line breaks among them. The cast matters where char
    // is signed: bytes from 0x80 up would be negative and count as below a space.
    const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == 0x7F;
    });
    if (!known || host >= url.size() || !clean) {
        throw std::invalid_argument("expected smtp://host[:port] or smtps://host[:port]");
    }
}

// "max-http-body" becomes "LUDO_MAX_HTTP_BODY". The cast to unsigned char is needed because
// toupper is undefined for negative values.
std::string envName(const std::string& name) {
    std::string out = "LUDO_";
    for (char c : name) {
        out += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// Turns a JSON value into the text a command line would carry, so that one setter serves every
// source. null, arrays and objects are refused.
std::string jsonToText(const nlohmann::json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number() || value.is_boolean()) {
        // dump writes true as "true", which parseSwitch accepts. A number keeps its JSON kind: 30
        // becomes "30", but 30.0 becomes "30.0", which parseSize refuses for its fraction.
        return value.dump();
    }
    throw std::invalid_argument("expected a string, number or boolean");
}

// Sets one setting at once, overwriting an earlier source's value. A bad value therefore fails the
// load even when a later source would have replaced it.
void apply(std::vector<Setting>& settings, const std::string& name, const std::string& value,
           const std::string& origin) {
    auto it = std::find_if(settings.begin(), settings.end(),
                           [&](const Setting& s) { return s.name == name; });
    if (it == settings.end()) {
        throw std::invalid_argument(origin + ": unknown setting \"" + name + "\"");
    }
    // The setter knows only the value, so its error is thrown again with the source and name in
    // front, as in "command line: threads: expected a whole number from 0 to 256".
    try {
        it->set(value);
    } catch (const std::invalid_argument& error) {
        throw std::invalid_argument(origin + ": " + name + ": " + error.what());
    }
}

// A file that was named must exist and parse; there is no falling back to the defaults. An unknown
// key is an error too, so a misspelt setting does not go unnoticed.
void applyFile(std::vector<Setting>& settings, const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::invalid_argument("cannot read config file " + path);
    }
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& error) {
        throw std::invalid_argument("config file " + path + " is not valid JSON: " + error.what());
    }
    // items() also walks an array, with the indexes as keys, so without this test a list would be
    // reported as an unknown setting "0".
    if (!root.is_object()) {
        throw std::invalid_argument("config file " + path + " must hold a JSON object");
    }
    // The order of the keys does not matter, since no setter reads another setting. Rules that
    // join two settings wait until loadConfig has applied every source.
    for (const auto& [key, value] : root.items()) {
        try {
            apply(settings, key, jsonToText(value), "config file");
        } catch (const nlohmann::json::exception& error) {
            throw std::invalid_argument("config file: " + key + ": " + error.what());
        }
    }
}

// The match export is a command, not a setting: taken off the command line before the settings
// are read, so that no file or environment can turn a server into an export.
std::vector<const char*> takeExportOptions(int argc, const char* const* argv, ConfigLoad& load) {
    // Holds pointers into argv, not copies, so argv must outlive it.
    std::vector<const char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        // Only a first guess by prefix; the exact match follows below. An option such as
        // "--output" gets a target here but is still passed on.
        std::string* target = arg.starts_with("--export-match") ? &load.exportMatch
                              : arg.starts_with("--out")        ? &load.exportOut
                                                                : nullptr;
        const std::string name = target == &load.exportMatch ? "--export-match" : "--out";
        // Keeps the program name, which CLI11 expects as the first argument, and whatever is
        // neither the bare option nor the option followed by "=".
        if (i == 0 || target == nullptr || (arg != name && !arg.starts_with(name + "="))) {
            rest.push_back(argv[i]);
            continue;
        }
        // Longer than the name means the "=" form: "--export-match=42" has 17 characters against
        // 14, and the value starts at 15. Otherwise the next argument is the value, and advancing
        // i keeps it out of rest.
        if (arg.size() > name.size()) {
            *target = arg.substr(name.size() + 1);
        } else if (i + 1 < argc) {
            *target = argv[++i];
        }
        // Catches both "--out=" and an option that ends the command line.
        if (target->empty()) {
            throw std::invalid_argument(name + " needs a value");
        }
    }
    return rest;
}

}  // namespace

// The setters hold references into c, so c must stay alive and in place for as long as the
// returned settings are used. A new setting needs one entry here to be known to the file, the
// environment, the command line and the help text.
std::vector<Setting> settingsOf(ServerConfig& c) {
    // These helpers build setters. Capturing field by reference binds to the config member it
    // refers to, not to the helper's parameter, so the setter still works after the helper has
    // returned.
    auto text = [](std::string& field) { return [&field](const std::string& v) { field = v; }; };
    auto size = [](std::size_t& field, std::size_t low, std::size_t high) {
        return [&field, low, high](const std::string& v) { field = parseSize(v, low, high); };
    };
    auto seconds = [](double& field, double low, double high) {
        return [&field, low, high](const std::string& v) { field = parseSeconds(v, low, high); };
    };
    RealtimeSettings& r = c.realtime;
    BackendSettings& b = c.backend;
    AdsSettings& a = c.ads;
    // Each entry gives name, help and setter; a trailing false marks a secret that the command
    // line may not carry.
    return {
        {"listen", "address and port to listen on (host:port; port 0 picks one)",
         [&c](const std::string& v) {
             // The split serves only as a check: host and port are thrown away and the text is
             // stored whole.
             std::string host;
             std::uint16_t port = 0;
             splitHostPort(v, host, port);
             c.listen = v;
         }},
        {"tls-cert",
         "PEM certificate chain: with tls-key, the port speaks only HTTPS and WSS (empty: plain)",
         text(c.tlsCert)},
        {"tls-key", "PEM private key of tls-cert, unencrypted, readable by this user only",
         text(c.tlsKey)},
        {"data-dir", "directory for the secret and the databases", text(c.dataDir)},
        {"store",
         "sqlite (a file in the data directory) or postgresql://[user@]host[:port]/db "
         "(password from PGPASSWORD or PGPASSFILE)",
         [&c](const std::string& v) {
             // The check comes before the assignment, so a location it throws on is not stored.
             checkStoreLocation(v);
             c.store = v;
         }},
        {"match-log-days", "days a refereed match is kept for export and replay (0: kept for ever)",
         [&c](const std::string& v) { c.matchLogDays = static_cast<int>(parseSize(v, 0, 36500)); }},
        {"threads", "I/O threads (0: one per available CPU)",
         [&c](const std::string& v) { c.threads = static_cast<unsigned>(parseSize(v, 0, 256)); }},
        {"log-level", "debug, info, warn or error",
         [&c](const std::string& v) {
             if (v != "debug" && v != "info" && v != "warn" && v != "error") {
                 throw std::invalid_argument("expected debug, info, warn or error");
             }
             c.logLevel = v;
         }},
        {"max-connections", "open connections accepted at once",
         size(c.maxConnections, 1, 1000000)},
        {"max-connections-per-address",
         "open connections one client address may hold (0: no bound, e.g. behind a proxy)",
         size(c.maxConnectionsPerAddress, 0, 1000000)},
        {"max-tls-handshakes-per-address",
         "TLS handshakes one client address may have in progress at once",
         size(c.maxTlsHandshakesPerAddress, 1, 1000000)},
        {"connection-reserve",
         "the last connection slots, kept for addresses with few connections (sign-ins, health)",
         size(c.connectionReserve, 0, 1000000)},
        {"max-http-body", "largest HTTP request body in bytes",
         size(c.maxHttpBodyBytes, 1024, 64 * 1024 * 1024)},
        {"http-timeout", "seconds a client has to send an HTTP request",
         seconds(c.httpTimeoutSeconds, 1, 3600)},
        {"http-workers", "threads for HTTP requests that wait for the disk or a password hash",
         size(c.httpWorkers, 1, 1024)},
        {"max-queued-bytes",
         "unsent bytes a WebSocket may hold before its peer is dropped as not reading",
         size(c.maxQueuedBytes, 64 * 1024, 1024 * 1024 * 1024)},
        {"max-queued-messages",
         "unsent messages a WebSocket may hold before its peer is dropped as not reading",
         size(c.maxQueuedMessages, 16, 1000000)},
        {"title-id", "backend title id", text(c.titleId)},
        {"realtime-app-id", "application id the realtime service accepts", text(c.realtimeAppId)},
        {"chat-app-id", "application id the chat service accepts", text(c.chatAppId)},
        {"chat-app-version", "chat application version", text(c.chatAppVersion)},
        {"token-lifetime", "seconds an issued auth token stays valid",
         [&c](const std::string& v) {
             // From one minute to 365 days, which is 31,536,000 seconds.
             c.tokenLifetimeSeconds = static_cast<std::int64_t>(parseSize(v, 60, 365 * 86400));
         }},
        {"max-frame", "largest realtime WebSocket message in bytes",
         size(r.maxFrameBytes, 256, 1024 * 1024)},
        {"max-content", "largest event content in bytes", size(r.maxContentBytes, 16, 1024 * 1024)},
        {"max-properties", "room properties per room", size(r.maxProperties, 1, 256)},
        {"max-property-bytes", "largest room property value in bytes",
         size(r.maxPropertyBytes, 16, 1024 * 1024)},
        {"max-name", "longest room name, nickname, user id or property key",
         size(r.maxNameLength, 8, 1024)},
        {"max-players", "largest room size a client may ask for",
         size(r.maxPlayersPerRoom, 2, 255)},
        {"max-rooms", "rooms held at once", size(r.maxRooms, 1, 10000000)},
        {"rate", "realtime messages per second per connection, sustained",
         seconds(r.messagesPerSecond, 1, 100000)},
        {"rate-burst", "realtime messages a connection may send in a burst",
         seconds(r.messageBurst, 1, 100000)},
        {"room-rate", "rooms one user may create per second, sustained, over all his connections",
         seconds(r.roomCreationsPerSecond, 0.001, 100000)},
        {"room-rate-burst", "rooms one user may create in a burst",
         seconds(r.roomCreationBurst, 1, 100000)},
        {"max-connections-per-user", "realtime connections one user may hold at once",
         size(r.maxConnectionsPerUser, 1, 10000)},
        {"failed-joins-per-user",
         "joins of rooms that do not exist one user may make per minute (and at once)",
         seconds(r.failedJoinsPerUserPerMinute, 1, 100000)},
        {"failed-joins-per-address",
         "joins of rooms that do not exist one address may make per minute (and at once)",
         seconds(r.failedJoinsPerAddressPerMinute, 1, 1000000)},
        {"failed-joins-per-minute",
         "joins of rooms that do not exist the whole service takes per minute before addresses "
         "that failed lately are refused",
         seconds(r.failedJoinsPerMinute, 1, 1000000)},
        {"referee",
         "off, observe (refusals of the rules are logged and counted, events still relayed) or "
         "enforce (a refused event reaches nobody; its sender gets an error)",
         [&r](const std::string& v) {
             if (v == "off") {
                 r.referee = RefereeMode::Off;
             } else if (v == "observe") {
                 r.referee = RefereeMode::Observe;
             } else if (v == "enforce") {
                 r.referee = RefereeMode::Enforce;
             } else {
                 throw std::invalid_argument("expected off, observe or enforce");
             }
         }},
        {"match-time-scale",
         "how many times faster than real time the referee times a match's turns: only for test "
         "setups whose phones run at that time scale (default 1)",
         seconds(r.matchTimeScale, 1, 100)},
        {"turn-seconds",
         "seconds a seat has for each decision; past them (and the phones' allowances) the "
         "referee hands the turn on itself",
         seconds(r.turnSeconds, 1, 600)},
        {"player-ttl",
         "seconds a player who dropped out of a running match keeps his seat to come back to",
         seconds(r.playerTtlSeconds, 0, 86400)},
        {"heartbeat-timeout", "seconds of silence after which a realtime connection is dropped",
         seconds(r.heartbeatTimeoutSeconds, 0.05, 3600)},
        {"lobby-interval", "seconds between lobby room-list updates",
         seconds(r.lobbyUpdateIntervalSeconds, 0.001, 60)},
        {"smtp-url", "mail relay, smtp://host:25 or smtps://host:465 (empty: mails go to outbox/)",
         [&b](const std::string& v) {
             // Checked while the settings load, so that a malformed relay address stops the start
             // and not the first mail.
             checkSmtpUrl(v);
             b.smtpUrl = v;
         }},
        {"smtp-username", "user name at the mail relay", text(b.smtpUsername)},
        {"smtp-password", "password at the mail relay (config file or environment only)",
         text(b.smtpPassword), false},
        {"smtp-require-tls", "1: refuse to send mail unencrypted",
         [&b](const std::string& v) { b.smtpRequireTls = parseSwitch(v); }},
        {"backend-logins-per-second-per-address",
         "logins, registrations and recoveries per second from one address (burst: 4 times)",
         seconds(b.loginsPerSecondPerAddress, 0.001, 1e9)},
        {"backend-calls-per-second-per-player",
         "backend requests per second of one player (burst: 4 times)",
         seconds(b.callsPerSecondPerPlayer, 0.001, 1e9)},
        {"allow-dev-coins", "1: the developer name pays coins (test servers only; off by default)",
         [&b](const std::string& v) { b.allowDevCoins = parseSwitch(v); }},
        {"admin-token",
         "token the admin requests (ad sandbox, match export) carry (config file or "
         "environment only)",
         text(a.adminToken), false},
        {"ads-video-rewards-per-day", "rewarded videos credited per player and UTC day",
         size(a.videoRewardsPerDay, 0, 1000)},
        {"ads-video-seconds", "length of the sandbox's rewarded video",
         seconds(a.videoSeconds, 0, 300)},
        {"ads-no-fill",
         "sandbox ad networks that answer no fill (comma-separated: "
         "network1,network2,network3,video)",
         text(a.noFill)},
    };
}

// Copies the environment once into a map, which loadConfig and defaultDataDir take as a parameter
// instead of reading the process's own.
std::map<std::string, std::string> currentEnvironment() {
    std::map<std::string, std::string> out;
    // environ ends with a null entry and may itself be null once the environment has been cleared.
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string line = *entry;
        // Splits at the first '=', since a value may hold more of them: "A=b=c" gives "A" and
        // "b=c". Entries without one are skipped.
        const auto eq = line.find('=');
        if (eq != std::string::npos) {
            out[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return out;
}

// An empty variable counts as unset. With neither variable the directory is relative, so it
// depends on where the server was started.
std::string defaultDataDir(const std::map<std::string, std::string>& environment) {
    auto xdg = environment.find("XDG_DATA_HOME");
    if (xdg != environment.end() && !xdg->second.empty()) {
        return xdg->second + "/ludo-zarnico";
    }
    auto home = environment.find("HOME");
    if (home != environment.end() && !home->second.empty()) {
        return home->second + "/.local/share/ludo-zarnico";
    }
    return "ludo-zarnico-data";
}

void splitHostPort(const std::string& listen, std::string& host, std::uint16_t& port) {
    // The last colon separates the port, because an IPv6 host has colons of its own. ":8720" is
    // refused for its missing host.
    const auto colon = listen.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        throw std::invalid_argument("expected host:port");
    }
    host = listen.substr(0, colon);
    // "[::1]:8720" yields host "::1" and port 8720; the brackets belong to the notation, not to
    // the address.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    // The range makes the cast lossless, and a missing port fails as empty text. host has already
    // been written when this throws.
    port = static_cast<std::uint16_t>(parseSize(listen.substr(colon + 1), 0, 65535));
}

ConfigLoad loadConfig(int argc, const char* const* argv,
                      const std::map<std::string, std::string>& environment) {
    ConfigLoad result;
    // These setters write straight into result.config, so result must not be moved or replaced
    // before the last of them has run.
    auto settings = settingsOf(result.config);

    CLI::App cli{"ludo-server: accounts, realtime rooms and chat for Ludo Zarnico"};
    std::string configPath;
    cli.add_option("--config", configPath, "JSON file of settings (keys as the long options)");
    cli.footer(
        "Export a kept match instead of serving: ludo-server --export-match ID [--out FILE]\n"
        "(with the settings that name the store: data-dir, store).");
    cli.add_flag("--audit-coins", result.auditCoins,
                 "check every balance against the coin ledger, report mismatches and exit "
                 "(status 3 when any is found)");
    // CLI11 keeps a reference to each string and fills it during parse. Adding entries to a map
    // does not move the ones already there, so those references stay valid.
    std::map<std::string, std::string> given;
    for (const Setting& setting : settings) {
        // A secret's option exists only to be refused without its value in the message.
        auto* option = cli.add_option("--" + setting.name, given[setting.name], setting.help);
        // An empty group hides the option from the help text while the parser still recognises it.
        if (!setting.onCommandLine) {
            option->group("");
        }
    }
    std::vector<const char*> rest;
    try {
        // Has to run before cli.parse, which knows neither export option and would refuse them as
        // unexpected arguments.
        rest = takeExportOptions(argc, argv, result);
    } catch (const std::invalid_argument& error) {
        result.exit = true;
        result.exitCode = 2;
        result.message = error.what();
        return result;
    }
    try {
        cli.parse(static_cast<int>(rest.size()), rest.data());
    } catch (const CLI::ParseError& error) {
        // --help arrives here too: CLI11 reports it as an exception with exit code 0, and the
        // message is then the whole help text.
        result.exit = true;
        result.exitCode = error.get_exit_code();
        result.message = error.get_name() == "CallForHelp" ? cli.help() : error.what();
        return result;
    }
    try {
        if (configPath.empty()) {
            // LUDO_CONFIG counts only when --config is absent. It is read here and not through the
            // table, so a config file cannot name another one.
            auto env = environment.find("LUDO_CONFIG");
            if (env != environment.end()) {
                configPath = env->second;
            }
        }
        if (!configPath.empty()) {
            applyFile(settings, configPath);
        }
        // Goes through the known settings and not the variables, so an unknown LUDO_ variable is
        // ignored, unlike an unknown key in the file. A variable that is set but empty is still
        // applied: it clears a text setting and is an error for a number.
        for (const Setting& setting : settings) {
            auto env = environment.find(envName(setting.name));
            if (env != environment.end()) {
                apply(settings, setting.name, env->second, "environment " + env->first);
            }
        }
        // The message names the setting and its variable but leaves out the value, so the secret
        // is not repeated in output or logs.
        for (const Setting& setting : settings) {
            if (!setting.onCommandLine && cli.count("--" + setting.name) > 0) {
                throw std::invalid_argument(
                    "command line: " + setting.name + ": give it in the config file or " +
                    envName(setting.name) + ", a command line is visible to other users");
            }
        }
        // count tells an option that was given from one that was not. Without it, the empty
        // strings in given would overwrite what the file and the environment had set.
        for (const Setting& setting : settings) {
            if (cli.count("--" + setting.name) > 0) {
                apply(settings, setting.name, given[setting.name], "command line");
            }
        }
        if (!result.exportOut.empty() && result.exportMatch.empty()) {
            throw std::invalid_argument("--out goes with --export-match");
        }
        // Tested only after all sources, so the certificate may come from the file and the key
        // from the environment.
        if (result.config.tlsCert.empty() != result.config.tlsKey.empty()) {
            throw std::invalid_argument("tls-cert and tls-key go together: give both or neither");
        }
        // Filled in last, so an empty data-dir from any source also ends up with the default.
        if (result.config.dataDir.empty()) {
            result.config.dataDir = defaultDataDir(environment);
        }
    } catch (const std::invalid_argument& error) {
        // config may be partly filled by now, so the caller has to look at exit before using it.
        result.exit = true;
        result.exitCode = 2;
        result.message = error.what();
    }
    return result;
}

}  // namespace ludo::server
