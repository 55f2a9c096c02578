#include "board/PlayerObject.h"

#include <utility>

#include "platform/App.h"
#include "state/MyPlayerData.h"

namespace ludo {

namespace {

// Record keys of the player statistics, as other phones read them.
constexpr const char* kGamesPlayedKey = "GamesPlayed";
constexpr const char* kTwoPlayerWinsKey = "TwoPlayerWins";
constexpr const char* kFourPlayerWinsKey = "FourPlayerWins";
constexpr const char* kTotalEarningsKey = "TotalEarnings";
constexpr const char* kCoinsKey = "Coins";

}  // namespace

std::shared_ptr<PlayerObject> PlayerObject::Create(std::string name, std::string id,
                                                   platform::Picture avatar) {
    auto seat = std::make_shared<PlayerObject>(std::move(name), std::move(id), std::move(avatar));
    if (!seat->isBot) {
        seat->getPlayerDataRequest(seat->id);
    }
    return seat;
}

PlayerObject::PlayerObject(std::string name_, std::string id_, platform::Picture avatar_)
    : name(std::move(name_)), avatar(std::move(avatar_)), id(std::move(id_)) {
    isBot = id.find("_BOT") != std::string::npos;
    if (isBot) {
        inventBotStatistics();
    }
}

void PlayerObject::inventBotStatistics() {
    platform::Random& random = platform::App::requireCurrent().random();
    platform::UserData records;
    auto put = [&records](const char* key, long long value) {
        records[key] = platform::UserDataRecord{std::to_string(value), 0, true};
    };
    // The draws happen in this order so every phone that seeds alike invents the same bot.
    put(kGamesPlayedKey, random.range(500, 1000));
    put(kTwoPlayerWinsKey, random.range(1, 250));
    put(kFourPlayerWinsKey, random.range(1, 250));
    put(kTotalEarningsKey, 100LL * random.range(10000, 50000));
    put(kCoinsKey, 100LL * random.range(1, 10000));
    data = std::make_shared<MyPlayerData>();
    data->data = std::move(records);
}

void PlayerObject::getPlayerDataRequest(const std::string& playerId) {
    platform::App& app = platform::App::requireCurrent();
    app.log().write("Get player data request: " + playerId);
    platform::BackendClient* backend = app.services().backend.get();
    if (backend == nullptr) {
        app.log().write("Data updated error no backend service");
        return;
    }
    std::weak_ptr<PlayerObject> weak = weak_from_this();
    backend->getUserData(
        playerId,
        [weak](const platform::UserData& records) {
            if (auto self = weak.lock()) {
                self->data = std::make_shared<MyPlayerData>();
                self->data->data = records;
            }
        },
        [&app](const platform::BackendError& error) {
            app.log().write("Data updated error " + error.message);
        });
}

}  // namespace ludo
