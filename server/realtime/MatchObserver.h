#pragma once
// What a room's referee tells about its match as it goes, for whoever keeps it: every event it
// accepted, every seat that left, and the end. Called on the room service's thread: an
// observer never waits for the disk there.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/store/MatchLogStore.h"

namespace ludo::realtime {

struct MatchEnd {
    std::vector<int> finishingOrder;
    bool decided = false;  // false: the room emptied before the match was decided
    // The server-drawn dice's proof, hexadecimal; empty while the phones draw the dice.
    std::string seedHex;
    std::string commitmentHex;
};

class MatchObserver {
public:
    virtual ~MatchObserver() = default;
    // `now`: seconds on the room service's clock.
    virtual void accepted(int seat, int code, const nlohmann::json& content, double now) = 0;
    virtual void left(int seat, double now) = 0;
    // Once, at the end of the match or when its room goes away.
    virtual void ended(const MatchEnd& end, double now) = 0;
};

// Where finished matches go to be kept; it takes them at once and writes them elsewhere.
class MatchLogSink {
public:
    virtual ~MatchLogSink() = default;
    virtual void keep(server::MatchRecord match) = 0;
};

}  // namespace ludo::realtime
