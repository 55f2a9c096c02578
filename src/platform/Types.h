#pragma once
// Small value types shared by the engine interface and the game code.

#include <string>

namespace ludo::platform {

struct Vec2 {
    float x = 0;
    float y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
};

struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// A picture the engine can show: an asset name ("avatar:3", "emoji:17"), a file path or a URL.
// The empty picture is "none".
struct Picture {
    std::string source;
    bool empty() const { return source.empty(); }
    explicit operator bool() const { return !source.empty(); }
    friend bool operator==(const Picture&, const Picture&) = default;
};

// Who scheduled something, so it can all be cancelled together (usually a component's `this`).
using Owner = const void*;

}  // namespace ludo::platform
