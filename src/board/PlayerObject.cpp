/*
 * Builds a seat and supplies its statistics by one of two paths. The constructor classifies the id
 * and, for a bot, fills data before it returns. For a human, Create sends a backend request whose
 * answer replaces data later. Nothing here sets data when the request fails, so readers must cope
 * with null.
 */
#include "board/PlayerObject.h"

#include <utility>

#include "online/RoomEvents.h"
#include "platform/App.h"
#include "state/MyPlayerData.h"

namespace ludo {

std::shared_ptr<PlayerObject> PlayerObject::Create(std::string name, std::string id,
                                                   platform::Picture avatar) {
    auto seat = std::make_shared<PlayerObject>(std::move(name), std::move(id), std::move(avatar));
    // The request waits until make_shared has returned: weak_from_this gives an empty pointer
    // while the constructor runs, and the answer would then find no seat.
    if (!seat->isBot) {
        seat->getPlayerDataRequest(seat->id);
    }
    return seat;
}

PlayerObject::PlayerObject(std::string name_, std::string id_, platform::Picture avatar_)
    : name(std::move(name_)), avatar(std::move(avatar_)), id(std::move(id_)) {
    isBot = isBotId(id);
    if (isBot) {
        inventBotStatistics();
    }
}

void PlayerObject::inventBotStatistics() {
    platform::Random& random = platform::App::requireCurrent().random();
    platform::UserData records;
    auto put = [&records](std::string_view key, long long value) {
        records[std::string(key)] = platform::UserDataRecord{std::to_string(value), 0, true};
    };
    // The draws happen in this order so every phone that seeds alike invents the same bot.
    put(MyPlayerData::GamesPlayedKey, random.range(500, 1000));
    // Each win count is at most 250, so the two together cannot exceed the 500 games that are the
    // least drawn above.
    put(MyPlayerData::TwoPlayerWinsKey, random.range(1, 250));
    put(MyPlayerData::FourPlayerWinsKey, random.range(1, 250));
    put(MyPlayerData::TotalEarningsKey, 100LL * random.range(10000, 50000));
    put(MyPlayerData::CoinsKey, 100LL * random.range(1, 10000));
    data = std::make_shared<MyPlayerData>(std::move(records), false);
}

void PlayerObject::getPlayerDataRequest(const std::string& playerId) {
    platform::App& app = platform::App::requireCurrent();
    app.log().write("Get player data request: " + playerId);
    platform::BackendClient* backend = app.services().backend.get();
    if (backend == nullptr) {
        app.log().write("Data updated error no backend service");
        return;
    }
    // The callback holds the seat weakly, so a pending request does not keep it alive; an answer
    // that comes after the seat is gone is dropped.
    std::weak_ptr<PlayerObject> weak = weak_from_this();
    backend->getUserData(
        playerId,
        [weak](const platform::UserData& records) {
            if (auto self = weak.lock()) {
                self->data = std::make_shared<MyPlayerData>(records, false);
            }
        },
        [&app](const platform::BackendError& error) {
            app.log().write("Data updated error " + error.message);
        });
}

}  // namespace ludo
