#include "RoomReferee.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "rules/MatchEvents.h"

namespace ludo::realtime {

namespace {

using nlohmann::json;

constexpr int kBeginPrivateGame = 171;
constexpr int kStartGame = 174;

std::optional<std::string> textOf(const json& props, const char* key) {
    auto it = props.find(key);
    if (it == props.end()) {
        return std::nullopt;
    }
    if (it->is_string()) {
        return it->get<std::string>();
    }
    if (it->is_number_integer()) {
        return std::to_string(it->get<std::int64_t>());
    }
    return std::nullopt;
}

std::optional<rules::Mode> modeNamed(std::string_view name) {
    for (const auto& [text, mode] :
         {std::pair{"Classic", rules::Mode::Classic}, std::pair{"Master", rules::Mode::Master},
          std::pair{"Quick", rules::Mode::Quick}}) {
        if (name.starts_with(text)) {
            return mode;
        }
    }
    return std::nullopt;
}

// "fp" as the phones read it: a participant index, anything else reads as 0.
int firstSeatOf(const json& props, int seats) {
    const auto text = textOf(props, "fp");
    int value = 0;
    if (!text ||
        std::from_chars(text->data(), text->data() + text->size(), value).ec != std::errc{} ||
        value < 0 || value >= seats) {
        return 0;
    }
    return value;
}

// The bot schedule: die values, ";", delays; pieces read as the phones read them.
void readBotSchedule(const std::string& text, referee::MatchSetup& setup) {
    const auto semicolon = text.find(';');
    const std::string dice = text.substr(0, semicolon);
    const std::string delays =
        semicolon == std::string::npos ? std::string() : text.substr(semicolon + 1);
    auto pieces = [](const std::string& part, auto add) {
        std::size_t begin = 0;
        while (begin <= part.size() && !part.empty()) {
            const auto comma = part.find(',', begin);
            add(part.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
            if (comma == std::string::npos) {
                break;
            }
            begin = comma + 1;
        }
    };
    pieces(dice,
           [&](const std::string& piece) { setup.botDice.push_back(std::atoi(piece.c_str())); });
    pieces(delays.substr(0, delays.find(';')), [&](const std::string& piece) {
        setup.botDelays.push_back(std::strtof(piece.c_str(), nullptr));
    });
}

rules::EventContent contentOf(const json& content) {
    if (content.is_string()) {
        return content.get<std::string>();
    }
    if (content.is_number_integer()) {
        return static_cast<std::int32_t>(content.get<std::int64_t>());
    }
    return std::monostate{};
}

}  // namespace

bool RoomReferee::isStartEvent(int code) {
    return code == kStartGame || code == kBeginPrivateGame;
}

std::optional<RoomReferee> RoomReferee::forMatch(const json& props, std::vector<std::string> humans,
                                                 double now) {
    referee::MatchSetup setup;
    std::size_t required = humans.size();
    if (const auto key = textOf(props, "m")) {
        const auto mode = modeNamed(*key);
        if (!mode) {
            return std::nullopt;
        }
        setup.mode = *mode;
        required = key->find("FourPlayer") != std::string::npos  ? 4
                   : key->find("TwoPlayer") != std::string::npos ? 2
                                                                 : 0;
        if (required == 0 || humans.empty() || humans.size() > required) {
            return std::nullopt;
        }
        // Every phone holds the other humans in slots 0 up and fills the rest with bots.
        for (std::size_t slot = humans.size() - 1; slot + 1 < required; ++slot) {
            humans.push_back("_BOT" + std::to_string(slot));
        }
        if (const auto schedule = textOf(props, "bt")) {
            readBotSchedule(*schedule, setup);
        }
        // Bots without a schedule play no turn anywhere: such a room is no match to follow.
        if (humans.size() > 1 && humans.back().starts_with("_BOT") &&
            (setup.botDice.empty() || setup.botDelays.empty())) {
            return std::nullopt;
        }
    } else if (props.contains("pc")) {
        const auto mode = textOf(props, "md");
        setup.mode = mode ? modeNamed(*mode).value_or(rules::Mode::Classic) : rules::Mode::Classic;
    } else {
        return std::nullopt;
    }
    if (humans.size() < 2) {
        return std::nullopt;
    }
    std::sort(humans.begin(), humans.end());
    setup.firstSeat = firstSeatOf(props, static_cast<int>(humans.size()));
    setup.seatIds = std::move(humans);
    // The server's clock does not run at the phones' time scale: a turn handed on is taken as
    // the phone's timer says, whenever it comes.
    setup.turnSeconds = 0;
    return RoomReferee(std::move(setup), now);
}

RoomReferee::RoomReferee(referee::MatchSetup setup, double now)
    : seatIds_(setup.seatIds), referee_(std::move(setup)) {
    referee_.start(now);
}

referee::Verdict RoomReferee::judge(const std::string& senderId, int code, const json& content,
                                    double now) {
    if (!rules::isMatchEventCode(code)) {
        return {};
    }
    return referee_.onEvent(referee_.seatOf(senderId), code, contentOf(content), now);
}

std::vector<std::string> RoomReferee::finishedIds() const {
    std::vector<std::string> ids;
    for (const int seat : referee_.finishingOrder()) {
        ids.push_back(seatIds_.at(static_cast<std::size_t>(seat)));
    }
    return ids;
}

void RoomReferee::left(const std::string& id, double now) {
    referee_.seatLeft(referee_.seatOf(id), now);
}

}  // namespace ludo::realtime
