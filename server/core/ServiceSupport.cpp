/*
 * Gathers the helpers that services lean on: a stderr log sink, a clock, random and hashed hex
 * strings, e-mail masking, a per-key rate limiter and validation of JSON request bodies. The
 * functions that use libsodium initialise it themselves, so callers need no setup step.
 * RateLimiter keeps one token bucket per key behind a mutex and bounds how many it remembers.
 * checkFields collects problems by field name instead of throwing, and hands string values to
 * isCleanText before measuring them.
 */
#include "ServiceSupport.h"

#include <sodium.h>

#include <algorithm>
#include <iostream>
#include <stdexcept>

namespace ludo::server {

namespace {
void ensureSodium() {
    // sodium_init is idempotent and thread-safe.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium failed to initialise");
    }
}

const char* levelName(EventLevel level) {
    switch (level) {
        case EventLevel::Debug:
            return "debug";
        case EventLevel::Info:
            return "info";
        case EventLevel::Warning:
            return "warning";
        case EventLevel::Error:
            return "error";
    }
    return "info";
}
}  // namespace

LogSink stderrLogSink() {
    // The mutex is shared by copies of the returned lambda, so their lines don't interleave. Sinks
    // from separate calls each have their own mutex.
    auto mutex = std::make_shared<std::mutex>();
    return [mutex](EventLevel level, std::string_view component, std::string_view message) {
        std::lock_guard lock(*mutex);
        std::cerr << levelName(level) << " [" << component << "] " << message << '\n';
    };
}

UnixClock systemUnixClock() {
    return [] {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
}

// The count is of random bytes, so the text is twice as long: 16 bytes give 32 digits.
std::string randomHex(std::size_t bytes, bool upperCase) {
    ensureSodium();
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    static constexpr char lower[] = "0123456789abcdef";
    static constexpr char upper[] = "0123456789ABCDEF";
    const char* digits = upperCase ? upper : lower;
    std::string out;
    out.reserve(bytes * 2);
    // Reading the bytes as unsigned matters: a negative char would index before the digit table.
    for (unsigned char c : raw) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string sha256Hex(std::string_view data) {
    ensureSodium();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    // Two digits per byte plus the terminating zero that sodium_bin2hex writes.
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return std::string(hex);
}

// The time taken doesn't reveal where the contents differ, but unequal lengths return early, so
// the length itself is not hidden.
bool constantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    ensureSodium();
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Keeps the first character of the name, the first of the domain and everything from the domain's
// last dot: the domain mail.example becomes m***.example. Text with no @, or with nothing before
// it, is masked whole.
std::string maskEmail(std::string_view email) {
    auto at = email.find('@');
    if (at == std::string_view::npos || at == 0) {
        return "***";
    }
    std::string out(1, email[0]);
    out += "***@";
    auto domain = email.substr(at + 1);
    auto dot = domain.rfind('.');
    if (!domain.empty()) {
        out += domain[0];
    }
    out += "***";
    if (dot != std::string_view::npos) {
        out += domain.substr(dot);
    }
    return out;
}

// A burst below 1 is raised to 1, since a call costs a whole token and a smaller bucket could
// never admit one.
RateLimiter::RateLimiter(double perSecond, double burst, std::size_t maxKeys)
    : perSecond_(perSecond), burst_(std::max(1.0, burst)), maxKeys_(maxKeys) {}

bool RateLimiter::allow(std::string_view key) {
    return allow(key, std::chrono::steady_clock::now());
}

// Tokens are refilled lazily from the time since the key's last call. With 2 per second and a
// burst of 5, five immediate calls pass, the sixth is refused, and half a second later one more
// passes. A refused call costs nothing and keeps its fraction of a token.
bool RateLimiter::allow(std::string_view key, std::chrono::steady_clock::time_point now) {
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(std::string(key));
    if (it == buckets_.end()) {
        // Pruning happens only when a new key arrives at the limit, and before the insertion,
        // because it may erase buckets and invalidate iterators.
        if (buckets_.size() >= maxKeys_) {
            dropFullBuckets(now);
        }
        it = buckets_.emplace(std::string(key), Bucket{burst_, now}).first;
    }
    Bucket& bucket = it->second;
    double elapsed = std::chrono::duration<double>(now - bucket.last).count();
    // The clamp keeps a time earlier than the last one from taking tokens away.
    bucket.tokens = std::min(burst_, bucket.tokens + std::max(0.0, elapsed) * perSecond_);
    bucket.last = now;
    if (bucket.tokens < 1.0) {
        return false;
    }
    bucket.tokens -= 1.0;
    return true;
}

// The caller must hold mutex_. Dropping a full bucket changes no later answer, as a new key starts
// with a full burst too; the fallback clear, in contrast, gives every key a fresh burst.
void RateLimiter::dropFullBuckets(std::chrono::steady_clock::time_point now) {
    // A bucket that has refilled holds no history worth keeping.
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        double elapsed = std::chrono::duration<double>(now - it->second.last).count();
        if (it->second.tokens + elapsed * perSecond_ >= burst_) {
            it = buckets_.erase(it);
        } else {
            ++it;
        }
    }
    if (buckets_.size() >= maxKeys_) {
        buckets_.clear();  // under a flood of distinct keys, forget rather than grow
    }
}

namespace {
// A number such as 3.0 is parsed as floating point and is no Integer here. An empty array passes
// as a StringArray, so only minLength can refuse it.
bool kindMatches(const nlohmann::json& value, JsonKind kind) {
    switch (kind) {
        case JsonKind::String:
            return value.is_string();
        case JsonKind::Boolean:
            return value.is_boolean();
        case JsonKind::Integer:
            return value.is_number_integer();
        case JsonKind::Object:
            return value.is_object();
        case JsonKind::StringArray:
            return value.is_array() && std::all_of(value.begin(), value.end(),
                                                   [](const auto& v) { return v.is_string(); });
    }
    return false;
}

const char* kindText(JsonKind kind) {
    switch (kind) {
        case JsonKind::String:
            return "must be a string";
        case JsonKind::Boolean:
            return "must be true or false";
        case JsonKind::Integer:
            return "must be an integer";
        case JsonKind::Object:
            return "must be an object";
        case JsonKind::StringArray:
            return "must be a list of strings";
    }
    return "has the wrong type";
}
}  // namespace

// An empty result means the body passed. Each field gets at most one problem, as the first failed
// check ends its turn. An optional field may be absent, but a null value counts as present and
// fails the kind check.
std::map<std::string, std::string> checkFields(const nlohmann::json& body,
                                               std::initializer_list<FieldRule> rules) {
    std::map<std::string, std::string> problems;
    if (!body.is_object()) {
        problems["body"] = "must be a JSON object";
        return problems;
    }
    for (const auto& item : body.items()) {
        bool known = std::any_of(rules.begin(), rules.end(),
                                 [&](const FieldRule& rule) { return rule.name == item.key(); });
        if (!known) {
            problems[item.key()] = "unknown field";
        }
    }
    for (const auto& rule : rules) {
        auto it = body.find(rule.name);
        if (it == body.end()) {
            if (rule.required) {
                problems[rule.name] = "is required";
            }
            continue;
        }
        if (!kindMatches(*it, rule.kind)) {
            problems[rule.name] = kindText(rule.kind);
            continue;
        }
        // Strings are measured in bytes, not characters; lists and objects by their number of
        // entries. Booleans and integers stay at 0, so their rules must leave minLength at 0.
        std::size_t length = 0;
        if (it->is_string()) {
            const auto& text = it->get_ref<const std::string&>();
            length = text.size();
            if (!isCleanText(text)) {
                problems[rule.name] = "must be UTF-8 text without control characters";
                continue;
            }
        } else if (it->is_array() || it->is_object()) {
            length = it->size();
        }
        // A maxLength of 0 means no upper bound.
        if (rule.maxLength && length > rule.maxLength) {
            problems[rule.name] = "is longer than " + std::to_string(rule.maxLength);
        } else if (length < rule.minLength) {
            problems[rule.name] = rule.minLength == 1
                                      ? "must not be empty"
                                      : "is shorter than " + std::to_string(rule.minLength);
        }
    }
    return problems;
}

// Empty text passes; tabs and line breaks are refused along with the other control characters.
bool isCleanText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            return false;
        }
        std::size_t extra = 0;
        if (c >= 0x80) {
            // The lead byte's top bits tell how many continuation bytes follow: 0xC3 >> 5 is 6, so
            // one. A continuation byte in the lead position matches no case and is refused.
            if ((c >> 5) == 6) {
                extra = 1;
            } else if ((c >> 4) == 14) {
                extra = 2;
            } else if ((c >> 3) == 30) {
                extra = 3;
            } else {
                return false;
            }
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            // The bounds test comes first, so a sequence cut off by the end of the text is refused
            // without reading past it. Continuation bytes start with the bits 10, hence the 2.
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) >> 6) != 2) {
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}

}  // namespace ludo::server
