#pragma once
// The device's key-value preferences store (strings and 32-bit integers).

#include <cstdint>
#include <string>
#include <string_view>

namespace ludo::platform {

class Preferences {
public:
    virtual ~Preferences() = default;
    virtual bool has(std::string_view key) const = 0;
    virtual std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const = 0;
    virtual std::string getString(std::string_view key, std::string_view fallback = {}) const = 0;
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual void deleteAll() = 0;
    // Flushes to storage now (writes are kept in any case).
    virtual void save() = 0;
};

}  // namespace ludo::platform
