#include "FilePreferences.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

namespace ludo::sim {

FilePreferences::FilePreferences(std::filesystem::path file, platform::Log& log)
    : file_(std::move(file)), log_(log) {
    load();
}

void FilePreferences::load() {
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        return;  // a new phone
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const auto json = nlohmann::json::parse(text, nullptr, false);
    bool usable = json.is_object();
    if (usable) {
        for (const auto& [key, value] : json.items()) {
            if (value.is_string()) {
                values_[key] = value.get<std::string>();
            } else if (value.is_number_integer() &&
                       value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                       value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max()) {
                values_[key] = static_cast<std::int32_t>(value.get<std::int64_t>());
            } else {
                usable = false;
                break;
            }
        }
    }
    if (!usable) {
        values_.clear();
        std::error_code error;
        const auto aside = file_.string() + ".unreadable";
        std::filesystem::rename(file_, aside, error);
        log_.write("Preferences: " + file_.string() + " is not a preferences file; kept as " +
                   aside + ", starting with none");
    }
}

void FilePreferences::write() {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            json[key] = *number;
        } else {
            json[key] = std::get<std::string>(value);
        }
    }
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    const auto partial = file_.string() + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        // Invalid UTF-8 in a stored text is replaced rather than thrown on.
        out << json.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        if (!out.flush()) {
            log_.write("Preferences: cannot write " + partial);
            return;
        }
    }
    std::filesystem::rename(partial, file_, error);
    if (error) {
        log_.write("Preferences: cannot replace " + file_.string() + ": " + error.message());
    }
}

bool FilePreferences::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::int32_t FilePreferences::getInt(std::string_view key, std::int32_t fallback) const {
    auto it = values_.find(key);
    const auto* number = it == values_.end() ? nullptr : std::get_if<std::int32_t>(&it->second);
    return number != nullptr ? *number : fallback;
}

std::string FilePreferences::getString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    const auto* text = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return text != nullptr ? *text : std::string(fallback);
}

void FilePreferences::setInt(std::string_view key, std::int32_t value) {
    values_[std::string(key)] = value;
    write();
}

void FilePreferences::setString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
    write();
}

void FilePreferences::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
        write();
    }
}

void FilePreferences::deleteAll() {
    values_.clear();
    write();
}

}  // namespace ludo::sim
