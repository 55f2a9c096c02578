#pragma once
// A headless phone's preferences kept in a JSON file, so the next run with the same directory is
// a returning player. Every change is written at once (to a temporary file renamed over the old
// one): a phone that is killed keeps what it had stored.

#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "platform/Log.h"
#include "platform/Preferences.h"

namespace ludo::sim {

class FilePreferences final : public platform::Preferences {
public:
    // Reads `file` if it is there. A file that cannot be read as preferences is kept aside as
    // FILE.unreadable and the phone starts with none; `log` says so.
    FilePreferences(std::filesystem::path file, platform::Log& log);

    bool has(std::string_view key) const override;
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override;
    std::string getString(std::string_view key, std::string_view fallback = {}) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    void save() override { write(); }

private:
    void load();
    void write();

    std::filesystem::path file_;
    platform::Log& log_;
    // Ints and strings share one namespace, as on the devices.
    std::map<std::string, std::variant<std::int32_t, std::string>, std::less<>> values_;
};

}  // namespace ludo::sim
