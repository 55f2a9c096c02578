#pragma once
// A small JSON reader for the social network's answers. It never throws: text that is not JSON,
// nests deeper than kMaxDepth or is longer than the caller allows yields nothing and a reason.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ludo::platform {

class JsonValue {
public:
    using Array = std::vector<JsonValue>;
    using Object = std::map<std::string, JsonValue, std::less<>>;

    JsonValue() = default;
    explicit JsonValue(bool b) : value_(b) {}
    explicit JsonValue(double d) : value_(d) {}
    explicit JsonValue(std::string s) : value_(std::move(s)) {}
    explicit JsonValue(Array a) : value_(std::move(a)) {}
    explicit JsonValue(Object o) : value_(std::move(o)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    const bool* asBool() const { return std::get_if<bool>(&value_); }
    const std::string* asString() const { return std::get_if<std::string>(&value_); }
    const double* asNumber() const { return std::get_if<double>(&value_); }
    const Array* asArray() const { return std::get_if<Array>(&value_); }
    const Object* asObject() const { return std::get_if<Object>(&value_); }

    // The member `key` of an object; nullptr for a missing key or a value that is no object.
    const JsonValue* get(std::string_view key) const;
    // Follows member names in turn ("picture", "data", "url").
    const JsonValue* path(std::initializer_list<std::string_view> keys) const;
    // The text at `keys`, or nothing when absent or not a string.
    std::optional<std::string> stringAt(std::initializer_list<std::string_view> keys) const;

private:
    std::variant<std::monostate, bool, double, std::string, Array, Object> value_;
};

struct JsonParse {
    std::optional<JsonValue> value;
    std::string error;  // empty on success
};

inline constexpr int kMaxJsonDepth = 64;

JsonParse parseJson(std::string_view text, std::size_t maxBytes);

}  // namespace ludo::platform
