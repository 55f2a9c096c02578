/*
 * Draws, writes and reads the schedule that bots play from. generateBotMoves() produces one text
 * holding die values and delays, parseBotMoves() turns such a text into two lists, and
 * extractBotMoves() stores them in GameManager. A parse failure travels back as a reason string,
 * which extractBotMoves() logs.
 */
#include "online/BotMoves.h"

#include <algorithm>

#include "online/RoomEvents.h"
#include "platform/App.h"
#include "state/DecimalText.h"
#include "state/GameManager.h"

namespace ludo {

namespace {

constexpr char kListSeparator = ';';
constexpr char kValueSeparator = ',';

// Returns false in every case, so a parser can record the reason and leave in one statement; a
// null error just drops the reason.
bool fail(std::string* error, std::string reason) {
    if (error != nullptr) {
        *error = std::move(reason);
    }
    return false;
}

// Values read before a bad one stay in out; parseBotMoves() discards the whole schedule on
// failure, so they go no further.
bool parseDice(std::string_view text, std::vector<int>& out, std::string* error) {
    for (std::string_view piece : splitFields(text, kValueSeparator)) {
        auto value = parseInt32(piece);
        if (!value || *value < 1 || *value > 6) {
            return fail(error, "die value '" + std::string(piece) + "' is not 1 to 6");
        }
        out.push_back(*value);
    }
    return true;
}

bool parseDelays(std::string_view text, std::vector<float>& out, std::string* error) {
    for (std::string_view piece : splitFields(text, kValueSeparator)) {
        auto value = parseFloat(piece);
        if (!value || *value < 0) {
            return fail(error, "delay '" + std::string(piece) + "' is not a number of seconds");
        }
        out.push_back(*value);
    }
    return true;
}

}  // namespace

std::string generateBotMoves(float playerTime, platform::Random& random) {
    std::string text;
    for (int i = 0; i < kBotMovesCount; ++i) {
        if (i > 0) {
            text += kValueSeparator;
        }
        // The upper bound is exclusive, so this draws 1 to 6.
        text += formatInt(random.range(1, 7));
    }
    text += kListSeparator;
    const float low = std::max(playerTime / 10.0F, 1.5F);
    const float high = playerTime * 0.125F;
    for (int i = 0; i < kBotMovesCount; ++i) {
        if (i > 0) {
            text += kValueSeparator;
        }
        // The bounds cross below a turn time of 12 s. With 10 s, low is max(1.0, 1.5) = 1.5 and
        // high is 1.25, so min and max turn them into 1.25 to 1.5.
        text += formatFloat(random.rangeFloat(std::min(low, high), std::max(low, high)));
    }
    return text;
}

std::string generateBotMoves() {
    return generateBotMoves(GameManager::Instance().playerTime,
                            platform::App::requireCurrent().random());
}

// List lengths are not compared or held to kBotMovesCount: "6,2;0.5" gives two die values and one
// delay.
std::optional<BotSchedule> parseBotMoves(std::string_view text, std::string* error) {
    const auto lists = splitFields(text, kListSeparator);
    if (lists.size() < 2) {
        fail(error, "no \";\" between die values and delays");
        return std::nullopt;
    }
    BotSchedule schedule;
    if (!parseDice(lists[0], schedule.diceValues, error) ||
        !parseDelays(lists[1], schedule.delays, error)) {
        return std::nullopt;
    }
    return schedule;
}

bool extractBotMoves(std::string_view text) {
    GameManager& gm = GameManager::Instance();
    std::string error;
    auto schedule = parseBotMoves(text, &error);
    if (!schedule) {
        gm.botDiceValues = {};
        gm.botDelays = {};
        platform::App::requireCurrent().log().write("Bot moves refused (" + error +
                                                    "): bot lists left empty");
        return false;
    }
    // Reached once both lists have parsed, so GameManager does not end up with new dice beside old
    // delays.
    gm.botDiceValues = std::move(schedule->diceValues);
    gm.botDelays = std::move(schedule->delays);
    return true;
}

}  // namespace ludo
