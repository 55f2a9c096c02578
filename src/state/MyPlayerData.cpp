/*
 * Reads typed values out of a player's backend record and keeps the local copy in step with what
 * is saved or answered. The getters look keys up through one helper, and the required ones also
 * log a key that is missing. Saving changes the local copy first and then sends, while following
 * the server changes the copy alone. A record without a map still answers with defaults, and it
 * remembers a wheel time it created in a separate field.
 */
#include "state/MyPlayerData.h"

#include "platform/App.h"
#include "state/DecimalText.h"
#include "state/GameManager.h"
#include "state/StaticGameVariablesController.h"
#include "state/StaticStrings.h"
#include "state/TickCount.h"

namespace ludo {

namespace {

// Records are also read outside any phone (tools); there is then nowhere to log.
void logLine(std::string_view line) {
    // Without a current App the line is dropped, which lets the getters work there too.
    if (platform::App* app = platform::App::current()) {
        app->log().write(line);
    }
}

std::string keyText(std::string_view key) {
    return std::string(key);
}

}  // namespace

MyPlayerData::MyPlayerData(std::optional<platform::UserData> userData, bool myData)
    : data(std::move(userData)) {
    // `data` is already initialised here, as it must be: the avatar and the name are read back
    // through the getters.
    if (myData) {
        publishMyAppearance();
    }
}

// Needs a current App. An index that is no number or names no picture falls back to picture 0, and
// to an empty Picture if that one is missing too. Without the pictures object avatarMy keeps its
// previous value. The name is set in all of these cases.
void MyPlayerData::publishMyAppearance() {
    platform::App& app = platform::App::requireCurrent();
    GameManager& gm = GameManager::Instance();
    const std::string avatarIndex = GetAvatarIndex();
    if (avatarIndex == FacebookAvatarIndex) {
        gm.avatarMy = gm.facebookAvatar;  // may still be on its way
    } else if (auto* pictures = app.findPersistentAs<StaticGameVariablesController>(
                   std::string(StaticGameVariablesController::ObjectName));
               pictures == nullptr) {
        logLine("MY DATA: no StaticGameVariablesContainer, avatar not set");
    } else if (auto index = parseInt32(avatarIndex); index && pictures->avatarAt(*index)) {
        gm.avatarMy = *pictures->avatarAt(*index);
    } else {
        logLine("MY DATA: AvatarIndex '" + avatarIndex + "' names no avatar, using the first");
        gm.avatarMy = pictures->avatarAt(0).value_or(platform::Picture{});
    }
    gm.nameMy = GetPlayerName();
    logLine("MY DATA LOADED");
}

// Null stands both for a record with no map and for a key the map lacks. The result points into
// `data`, so use it before the record is changed or replaced.
const std::string* MyPlayerData::find(std::string_view key) const {
    if (!data) {
        return nullptr;
    }
    auto it = data->find(keyText(key));
    return it == data->end() ? nullptr : &it->second.value;
}

std::string MyPlayerData::requiredText(std::string_view key) const {
    if (const std::string* value = find(key)) {
        return *value;
    }
    logLine("Player data: no value for " + keyText(key) + (data ? "" : " (no record loaded)"));
    return {};
}

// The key serves the log line only. A value such as 3000000000, above the 32-bit limit of
// 2147483647, reads as 0 and is not cut down to the limit.
int MyPlayerData::toInt(std::string_view key, const std::string& value) const {
    if (auto number = parseInt32(value)) {
        return *number;
    }
    logLine("Player data: " + keyText(key) + " is not a 32-bit integer: '" + value +
            "', read as 0");
    return 0;
}

int MyPlayerData::requiredInt(std::string_view key) const {
    if (const std::string* value = find(key)) {
        return toInt(key, *value);
    }
    logLine("Player data: no value for " + keyText(key) + (data ? "" : " (no record loaded)") +
            ", read as 0");
    return 0;
}

// A missing balance is 0 without a log line, unlike the required numbers below; a malformed one is
// still logged by toInt.
int MyPlayerData::GetCoins() const {
    const std::string* value = find(CoinsKey);
    return value == nullptr ? 0 : toInt(CoinsKey, *value);
}

int MyPlayerData::GetTotalEarnings() const {
    return requiredInt(TotalEarningsKey);
}

int MyPlayerData::GetTwoPlayerWins() const {
    return requiredInt(TwoPlayerWinsKey);
}

int MyPlayerData::GetFourPlayerWins() const {
    return requiredInt(FourPlayerWinsKey);
}

int MyPlayerData::GetPlayedGamesCount() const {
    return requiredInt(GamesPlayedKey);
}

std::string MyPlayerData::GetAvatarIndex() const {
    return requiredText(AvatarIndexKey);
}

std::string MyPlayerData::GetChats() const {
    return requiredText(ChatsKey);
}

std::string MyPlayerData::GetEmoji() const {
    const std::string* value = find(EmojiKey);
    return value == nullptr ? "error" : *value;
}

std::string MyPlayerData::GetPlayerName() const {
    const std::string* value = find(PlayerName);
    return value == nullptr ? "Error" : *value;
}

// Not const, because the first read of a missing time creates one, stores it and sends it. That
// path needs a current App for the clock.
std::string MyPlayerData::GetLastFortuneTime() {
    if (const std::string* value = find(FortuneWheelLastFreeKey)) {
        return *value;
    }
    if (!data && createdFortuneTime_) {
        return *createdFortuneTime_;
    }
    const std::string now = currentTicksText();
    // UpdateUserData does not add a key the map lacks, so this call only sends the new time; the
    // emplace below is what stores it.
    UpdateUserData({{keyText(FortuneWheelLastFreeKey), now}});
    // Kept locally as well: otherwise every read would make and send a new time, and the wheel
    // would never see the same "last free spin" twice.
    if (data) {
        data->emplace(keyText(FortuneWheelLastFreeKey), platform::UserDataRecord{now, 0, true});
    } else {
        createdFortuneTime_ = now;
    }
    return now;
}

void MyPlayerData::UpdateUserData(const Changes& changes) {
    UpdateUserData(changes, nullptr);
}

// Local values change at once and stay changed if the backend answers with an error. With no
// backend, `settled` runs with false before this method returns; otherwise one of the two
// callbacks runs it. An empty `settled` is allowed.
void MyPlayerData::UpdateUserData(const Changes& changes, std::function<void(bool ok)> settled) {
    if (data) {
        for (const auto& [key, value] : changes) {
            logLine("SAVE: " + key);
            auto it = data->find(key);
            if (it != data->end()) {
                logLine("AA");
                it->second.value = value;
            }
        }
    } else if (auto it = changes.find(keyText(FortuneWheelLastFreeKey));
               it != changes.end() && createdFortuneTime_) {
        // With no map, a time created earlier is replaced by the one being saved, so that
        // GetLastFortuneTime returns the new time from then on.
        createdFortuneTime_ = it->second;
    }

    platform::App* app = platform::App::current();
    platform::BackendClient* backend = app == nullptr ? nullptr : app->services().backend.get();
    if (backend == nullptr) {
        logLine("Data update not sent: no backend client");
        if (settled) {
            settled(false);
        }
        return;
    }
    // The callbacks hold the App pointer and a copy of `settled`, not this record, so the record
    // may be gone when the answer arrives. The App must still exist then.
    backend->updateUserData(
        changes,
        [app, settled]() {
            app->log().write("Data updated successfull ");
            if (settled) {
                settled(true);
            }
        },
        [app, settled](const platform::BackendError& error) {
            app->log().write("Data updated error " + error.message);
            if (settled) {
                settled(false);
            }
        });
}

void MyPlayerData::FollowServer(const Changes& changes) {
    if (!data) {
        return;
    }
    // Indexing creates a missing entry, which UpdateUserData avoids. For a key already held only
    // the text changes; the entry's other fields stay.
    for (const auto& [key, value] : changes) {
        (*data)[key].value = value;
    }
}

MyPlayerData::OrderedChanges MyPlayerData::InitialUserData(bool fb) {
    return InitialUserData(fb, platform::App::requireCurrent().engine().localTicks());
}

// Takes the time as an argument, so the result depends on nothing but the two parameters.
// AvatarIndex starts as "fb" when `fb` is true and otherwise as "0", the first picture.
MyPlayerData::OrderedChanges MyPlayerData::InitialUserData(bool fb, std::int64_t nowTicks) {
    // The balance (the first-login grant) and the statistics are the server's to write.
    return {
        {keyText(ChatsKey), ""},
        {keyText(EmojiKey), ""},
        {keyText(AvatarIndexKey), fb ? keyText(FacebookAvatarIndex) : "0"},
        {keyText(TitleFirstLoginKey), "1"},
        {keyText(FortuneWheelLastFreeKey), ticksToText(nowTicks)},
    };
}

std::string MyPlayerData::PackEntry(int pack) {
    return ";'" + formatInt(pack) + "'";
}

bool MyPlayerData::ContainsPack(std::string_view owned, int pack) {
    // Only the number between apostrophes counts: ;'12' owns pack 12, not 1 or 2.
    return owned.find("'" + formatInt(pack) + "'") != std::string_view::npos;
}

// A record without the chat key gives empty text here, which contains no pack, and the missing key
// is logged.
bool MyPlayerData::OwnsChatPack(int chatPack) const {
    return ContainsPack(GetChats(), chatPack);
}

// Uses find and not GetEmoji, so a missing key means nothing is owned and the "error" text is
// never searched.
bool MyPlayerData::OwnsEmojiItem(int shopItem) const {
    const std::string* owned = find(EmojiKey);
    return owned != nullptr && ContainsPack(*owned, shopItem);
}

// Picture pack 3, for example, asks for shop item 2. A negative pack is locked.
bool MyPlayerData::IsEmojiPackUnlocked(int picturePack) const {
    if (picturePack == 0) {
        return true;
    }
    return picturePack > 0 && OwnsEmojiItem(picturePack - 1);
}

}  // namespace ludo
