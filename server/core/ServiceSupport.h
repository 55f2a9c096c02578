#pragma once
// Small pieces shared by the services (backend, chat, social, mail, shop, ads): logging sink,
// clock, random identifiers and digests, rate limiting and JSON body checks.

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace ludo::server {

enum class EventLevel { Debug, Info, Warning, Error };
// Messages never carry passwords, tickets or tokens.
using LogSink =
    std::function<void(EventLevel, std::string_view component, std::string_view message)>;
LogSink stderrLogSink();

using UnixClock = std::function<std::int64_t()>;
UnixClock systemUnixClock();

std::string randomHex(std::size_t bytes, bool upperCase = false);
std::string sha256Hex(std::string_view data);
bool constantTimeEquals(std::string_view a, std::string_view b);

// "j***@e***.com": enough to tell mails apart in a log, not enough to read the address.
std::string maskEmail(std::string_view email);

// Token buckets by key (address, player, e-mail...). Bounded: stale buckets are dropped.
class RateLimiter {
public:
    RateLimiter(double perSecond, double burst, std::size_t maxKeys = 100000);
    // Takes one token; false when the key is over its rate.
    bool allow(std::string_view key);
    bool allow(std::string_view key, std::chrono::steady_clock::time_point now);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point last;
    };
    void dropFullBuckets(std::chrono::steady_clock::time_point now);

    double perSecond_;
    double burst_;
    std::size_t maxKeys_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

enum class JsonKind { String, Boolean, Integer, Object, StringArray };

struct FieldRule {
    std::string name;
    JsonKind kind;
    bool required = true;
    std::size_t maxLength = 0;  // bytes for strings, entries for arrays and objects; 0: no limit
    std::size_t minLength = 0;
};

// Reasons by field name; empty when the body is acceptable. Unknown fields are refused too.
std::map<std::string, std::string> checkFields(const nlohmann::json& body,
                                               std::initializer_list<FieldRule> rules);

// A string without control characters that is valid UTF-8.
bool isCleanText(std::string_view text);

}  // namespace ludo::server
