/*
 * Reads a JSON text into a tree of JsonValue objects and offers lookups that answer with nothing
 * instead of failing. The parser goes through the text once, from left to right, with one function
 * per kind of value; objects and arrays call back into parseValue for their members. All of them
 * share one read position and one error text, and a false result travels straight up to run(),
 * which adds the byte position.
 */
#include "platform/Json.h"

#include <cctype>
#include <charconv>
#include <cstdint>

namespace ludo::platform {

// Null means either that this value is no object or that the key is absent. A member whose value
// is JSON null still gives a valid pointer.
const JsonValue* JsonValue::get(std::string_view key) const {
    const Object* object = asObject();
    if (object == nullptr) {
        return nullptr;
    }
    auto it = object->find(key);
    return it == object->end() ? nullptr : &it->second;
}

// Each step goes through get(), so a key asked of a string or number ends the walk with null. An
// empty key list returns this value itself.
const JsonValue* JsonValue::path(std::initializer_list<std::string_view> keys) const {
    const JsonValue* at = this;
    for (std::string_view key : keys) {
        at = at->get(key);
        if (at == nullptr) {
            return nullptr;
        }
    }
    return at;
}

// A number or a JSON null at the end of the path counts as no string: nothing is converted to
// text.
std::optional<std::string> JsonValue::stringAt(std::initializer_list<std::string_view> keys) const {
    const JsonValue* at = path(keys);
    const std::string* text = at == nullptr ? nullptr : at->asString();
    return text == nullptr ? std::nullopt : std::optional<std::string>(*text);
}

namespace {

// On entry to parseObject, parseArray and parseString, pos_ stands on the opening character, which
// the caller has checked. After success it stands just behind the value. The text is only viewed,
// so it must outlive the parser.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    JsonParse run() {
        JsonParse out;
        JsonValue value;
        // The position is where reading stopped. In "[1,]" the comma calls for another item, so
        // the error is "unexpected character at byte 3".
        if (!parseValue(value, 0)) {
            out.error = error_ + " at byte " + std::to_string(pos_);
            return out;
        }
        skipBlanks();
        // Only blanks may follow the value: "1 2" fails at byte 2.
        if (pos_ != text_.size()) {
            out.error = "unexpected text after the value at byte " + std::to_string(pos_);
            return out;
        }
        out.value = std::move(value);
        return out;
    }

private:
    bool fail(std::string reason) {
        error_ = std::move(reason);
        return false;
    }
    void skipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }
    // Blanks are skipped even when the character is not there; pos_ then stands on whatever was
    // found instead.
    bool take(char c) {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // What follows the word is not looked at here. In "truex" the leftover x is refused by the
    // caller, which expects a comma, a closing bracket or the end.
    bool literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) == word) {
            pos_ += word.size();
            return true;
        }
        return false;
    }

    bool parseValue(JsonValue& out, int depth) {
        // The outermost value has depth 0 and each object or array adds one. The limit bounds the
        // recursion, so deeply nested input cannot exhaust the stack.
        if (depth > kMaxJsonDepth) {
            return fail("nested too deeply");
        }
        skipBlanks();
        if (pos_ >= text_.size()) {
            return fail("unexpected end");
        }
        const char c = text_[pos_];
        if (c == '{') {
            return parseObject(out, depth);
        }
        if (c == '[') {
            return parseArray(out, depth);
        }
        if (c == '"') {
            std::string s;
            if (!parseString(s)) {
                return false;
            }
            out = JsonValue(std::move(s));
            return true;
        }
        if (literal("true")) {
            out = JsonValue(true);
            return true;
        }
        if (literal("false")) {
            out = JsonValue(false);
            return true;
        }
        if (literal("null")) {
            out = JsonValue();
            return true;
        }
        // Anything not recognised above lands here, so parseNumber also reports characters that
        // begin no value at all.
        return parseNumber(out);
    }

    bool parseObject(JsonValue& out, int depth) {
        ++pos_;
        JsonValue::Object object;
        // The empty object is handled apart because the loop below demands a member on every
        // round, which is also why a comma before the closing brace is refused.
        if (take('}')) {
            out = JsonValue(std::move(object));
            return true;
        }
        do {
            skipBlanks();
            std::string key;
            if (pos_ >= text_.size() || text_[pos_] != '"' || !parseString(key)) {
                // parseString has already set its own reason if it failed; the general one is used
                // only when there was no opening quote.
                return error_.empty() ? fail("expected a member name") : false;
            }
            if (!take(':')) {
                return fail("expected ':'");
            }
            JsonValue member;
            if (!parseValue(member, depth + 1)) {
                return false;
            }
            // The last of several equal names wins: {"a":1,"a":2} keeps 2.
            object.insert_or_assign(std::move(key), std::move(member));
        } while (take(','));
        if (!take('}')) {
            return fail("expected ',' or '}'");
        }
        out = JsonValue(std::move(object));
        return true;
    }

    bool parseArray(JsonValue& out, int depth) {
        ++pos_;
        JsonValue::Array array;
        if (take(']')) {
            out = JsonValue(std::move(array));
            return true;
        }
        do {
            JsonValue item;
            if (!parseValue(item, depth + 1)) {
                return false;
            }
            array.push_back(std::move(item));
        } while (take(','));
        if (!take(']')) {
            return fail("expected ',' or ']'");
        }
        out = JsonValue(std::move(array));
        return true;
    }

    bool hex4(std::uint32_t& code) {
        if (pos_ + 4 > text_.size()) {
            return fail("short \\u escape");
        }
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[pos_++];
            // Each digit moves the earlier ones up four bits: "00e9" grows through 0, 0 and 0xE to
            // 0xE9.
            code <<= 4U;
            if (h >= '0' && h <= '9') {
                code |= static_cast<std::uint32_t>(h - '0');
            } else if (h >= 'a' && h <= 'f') {
                code |= static_cast<std::uint32_t>(h - 'a' + 10);
            } else if (h >= 'A' && h <= 'F') {
                code |= static_cast<std::uint32_t>(h - 'A' + 10);
            } else {
                return fail("bad \\u escape");
            }
        }
        return true;
    }

    // Writes one code point as one to four bytes. 0xE9 takes two: 0xC0 | 3 gives 0xC3 and 0x80 |
    // 0x29 gives 0xA9. parseEscape never passes a surrogate.
    static void appendUtf8(std::string& s, std::uint32_t code) {
        if (code < 0x80) {
            s += static_cast<char>(code);
        } else if (code < 0x800) {
            s += static_cast<char>(0xC0 | (code >> 6U));
            s += static_cast<char>(0x80 | (code & 0x3FU));
        } else if (code < 0x10000) {
            s += static_cast<char>(0xE0 | (code >> 12U));
            s += static_cast<char>(0x80 | ((code >> 6U) & 0x3FU));
            s += static_cast<char>(0x80 | (code & 0x3FU));
        } else {
            s += static_cast<char>(0xF0 | (code >> 18U));
            s += static_cast<char>(0x80 | ((code >> 12U) & 0x3FU));
            s += static_cast<char>(0x80 | ((code >> 6U) & 0x3FU));
            s += static_cast<char>(0x80 | (code & 0x3FU));
        }
    }

    bool parseEscape(std::string& s) {
        if (pos_ >= text_.size()) {
            return fail("unexpected end in a string");
        }
        const char e = text_[pos_++];
        switch (e) {
            case '"':
            case '\\':
            case '/':
                s += e;
                return true;
            case 'b':
                s += '\b';
                return true;
            case 'f':
                s += '\f';
                return true;
            case 'n':
                s += '\n';
                return true;
            case 'r':
                s += '\r';
                return true;
            case 't':
                s += '\t';
                return true;
            case 'u': {
                std::uint32_t code = 0;
                if (!hex4(code)) {
                    return false;
                }
                // Code points above 0xFFFF are written as two escapes, a high surrogate and then a
                // low one, so the second must be read before anything is appended.
                if (code >= 0xD800 && code < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
                    pos_ += 2;
                    std::uint32_t low = 0;
                    if (!hex4(low)) {
                        return false;
                    }
                    if (low < 0xDC00 || low >= 0xE000) {
                        return fail("bad surrogate pair");
                    }
                    // Each half carries ten bits. For D83D and DE00: 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600.
                    code = 0x10000 + ((code - 0xD800) << 10U) + (low - 0xDC00);
                } else if (code >= 0xD800 && code < 0xE000) {
                    // Reached by a low surrogate that comes first or a high one with no escape
                    // after it; neither stands for a character.
                    return fail("lone surrogate");
                }
                appendUtf8(s, code);
                return true;
            }
            default:
                return fail("bad escape");
        }
    }

    bool parseString(std::string& s) {
        ++pos_;  // the opening quote
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"') {
                return true;
            }
            if (c == '\\') {
                if (!parseEscape(s)) {
                    return false;
                }
            } else if (static_cast<unsigned char>(c) < 0x20) {
                // The cast matters where char is signed: bytes from 0x80 up would be negative and
                // refused here. As it is, they are copied unchanged.
                return fail("control character in a string");
            } else {
                s += c;
            }
        }
        return fail("unterminated string");
    }

    bool parseNumber(JsonValue& out) {
        const std::size_t start = pos_;
        // Gathers every character a number could contain without checking their order; from_chars
        // judges the whole run below.
        while (pos_ < text_.size() &&
               (std::isdigit(static_cast<unsigned char>(text_[pos_])) != 0 || text_[pos_] == '-' ||
                text_[pos_] == '+' || text_[pos_] == '.' || text_[pos_] == 'e' ||
                text_[pos_] == 'E')) {
            ++pos_;
        }
        if (start == pos_) {
            return fail("unexpected character");
        }
        double value = 0;
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        auto [end, ec] = std::from_chars(first, last, value);
        // The whole run must be used up: "1-2" stops after the 1 and fails. A leading plus and a
        // value beyond the range of double fail too.
        if (ec != std::errc() || end != last) {
            return fail("bad number");
        }
        out = JsonValue(value);
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace

JsonParse parseJson(std::string_view text, std::size_t maxBytes) {
    // Checked before any parsing, so an oversized text costs no work; one of exactly maxBytes is
    // still accepted.
    if (text.size() > maxBytes) {
        JsonParse out;
        out.error = "answer of " + std::to_string(text.size()) + " bytes is over the limit of " +
                    std::to_string(maxBytes);
        return out;
    }
    return Parser(text).run();
}

}  // namespace ludo::platform
