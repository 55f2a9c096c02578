/*
 * Writes the property tables that rooms are created and searched with, and reads them back into
 * typed values. The created random room and the random join's expectation both get their key from
 * matchmakingKey, so they match exactly as long as both go through it. The readers all take their
 * value from propertyText, so a number kept as an integer or as decimal text reads alike, and each
 * then applies its own range check and fallback. Nothing is stored here; only
 * randomRoomOptionsForCurrentSelection reaches for outside state, the current App and GameManager.
 */
#include "online/RoomProperties.h"

#include "online/BotMoves.h"
#include "platform/App.h"
#include "state/DecimalText.h"
#include "state/GameManager.h"

namespace ludo {

namespace {

std::string keyOf(std::string_view key) {
    return std::string(key);
}

void logLine(platform::Log* log, const std::string& line) {
    if (log != nullptr) {
        log->write(line);
    }
}

}  // namespace

// The parts are joined without a separator and compared as one text, so phones whose toString
// names differ for the same mode or type would not find each other's rooms.
std::string matchmakingKey(MyGameMode mode, MyGameType type, std::int64_t entryFee) {
    return std::string(toString(mode)) + std::string(toString(type)) + formatInt(entryFee);
}

platform::Properties expectedRandomRoomProperties(MyGameMode mode, MyGameType type,
                                                  std::int64_t entryFee) {
    return {{keyOf(RoomPropertyKeys::Matchmaking), matchmakingKey(mode, type, entryFee)}};
}

platform::RoomOptions randomRoomOptions(MyGameMode mode, MyGameType type, std::int32_t entryFee,
                                        int requiredPlayers, std::string botMoves,
                                        std::int32_t firstPlayer) {
    platform::RoomOptions options;
    options.maxPlayers = requiredPlayers;
    options.isOpen = true;
    options.isVisible = true;
    // Only these keys are listed for the lobby. The bot moves and the first player travel in the
    // properties but are left out of the list.
    options.lobbyKeys = {keyOf(RoomPropertyKeys::Matchmaking), keyOf(RoomPropertyKeys::Unused)};
    options.properties = {
        {keyOf(RoomPropertyKeys::Matchmaking), matchmakingKey(mode, type, entryFee)},
        {keyOf(RoomPropertyKeys::BotMoves), std::move(botMoves)},
        {keyOf(RoomPropertyKeys::FirstPlayer), firstPlayer},
    };
    return options;
}

platform::RoomOptions randomRoomOptionsForCurrentSelection() {
    platform::App& app = platform::App::requireCurrent();
    const GameManager& gm = GameManager::Instance();
    // The schedule and the first player use the same generator, so the order of these two
    // statements decides what a given seed yields.
    std::string botMoves = generateBotMoves(gm.playerTime, app.random());
    // The upper bound is exclusive: with 4 required players the draw gives 0 to 3, just the range
    // firstPlayerOf accepts for 4 participants.
    const std::int32_t firstPlayer = app.random().range(0, gm.requiredPlayers);
    return randomRoomOptions(gm.mode, gm.type, gm.payoutCoins, gm.requiredPlayers,
                             std::move(botMoves), firstPlayer);
}

platform::RoomOptions privateRoomOptions(std::int32_t entryFee, MyGameMode mode) {
    platform::RoomOptions options;
    options.maxPlayers = kPrivateRoomMaxPlayers;
    options.isOpen = true;
    options.isVisible = true;
    options.lobbyKeys = {keyOf(RoomPropertyKeys::PrivateFee)};
    options.properties = {{keyOf(RoomPropertyKeys::PrivateFee), entryFee},
                          {keyOf(RoomPropertyKeys::PrivateMode), std::string(toString(mode))}};
    return options;
}

MyGameMode privateRoomModeOf(const platform::Properties& properties, platform::Log* log) {
    const auto text = propertyText(properties, RoomPropertyKeys::PrivateMode);
    if (!text) {
        return MyGameMode::Classic;
    }
    if (const auto mode = parseGameMode(*text)) {
        return *mode;
    }
    logLine(log, "Room property md refused: '" + *text + "' is no game mode, Classic is played");
    return MyGameMode::Classic;
}

std::optional<std::string> propertyText(const platform::Properties& properties,
                                        std::string_view key) {
    auto it = properties.find(keyOf(key));
    if (it == properties.end()) {
        return std::nullopt;
    }
    if (const auto* number = std::get_if<std::int32_t>(&it->second)) {
        return formatInt(*number);
    }
    if (const auto* text = std::get_if<std::string>(&it->second)) {
        return *text;
    }
    // A value that is neither integer nor text reads like a missing key, so callers cannot tell
    // the two apart.
    return std::nullopt;
}

std::optional<std::int32_t> propertyInt(const platform::Properties& properties,
                                        std::string_view key) {
    auto text = propertyText(properties, key);
    // An integer takes the detour through text as well: 500 becomes "500" and is parsed back to
    // 500.
    return text ? parseInt32(*text) : std::nullopt;
}

std::int32_t firstPlayerOf(const platform::Properties& properties, int participantCount,
                           platform::Log* log) {
    auto text = propertyText(properties, RoomPropertyKeys::FirstPlayer);
    if (!text) {
        return 0;
    }
    auto index = parseInt32(*text);
    // The empty result is tested first because the comparisons dereference it. With 2 participants
    // "0" and "1" pass, while "2" and "-1" are refused and participant 0 starts.
    if (!index || *index < 0 || *index >= participantCount) {
        logLine(log, "Room property fp refused: '" + *text + "' is no participant index of " +
                         formatInt(participantCount) + ", participant 0 starts");
        return 0;
    }
    return *index;
}

std::optional<std::int32_t> privateRoomFeeOf(const platform::Properties& properties,
                                             platform::Log* log) {
    auto text = propertyText(properties, RoomPropertyKeys::PrivateFee);
    if (!text) {
        return std::nullopt;
    }
    auto fee = parseInt32(*text);
    // Zero is a valid fee, a negative one is not. The empty result must stay distinct from 0, or
    // an unreadable fee would pass for a free room.
    if (!fee || *fee < 0) {
        logLine(log, "Room property pc refused: '" + *text + "' is no entry fee");
        return std::nullopt;
    }
    return fee;
}

}  // namespace ludo
