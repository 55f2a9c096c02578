#pragma once
// A player record: the backend's user-data map for one player, with typed getters. The local
// player's record also writes: UpdateUserData changes the local copy and sends the change.
// Getters never throw: a missing required key or a value that is not a 32-bit decimal integer
// reads as 0 (or empty text) and is logged.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/BackendClient.h"

namespace ludo {

class MyPlayerData {
public:
    // Changes in the order they are written (the initial record keeps its order).
    using OrderedChanges = std::vector<std::pair<std::string, std::string>>;
    using Changes = std::map<std::string, std::string>;

    static constexpr std::string_view TitleFirstLoginKey = "TitleFirstLogin";
    static constexpr std::string_view TotalEarningsKey = "TotalEarnings";
    static constexpr std::string_view GamesPlayedKey = "GamesPlayed";
    static constexpr std::string_view TwoPlayerWinsKey = "TwoPlayerWins";
    static constexpr std::string_view FourPlayerWinsKey = "FourPlayerWins";
    static constexpr std::string_view PlayerName = "PlayerName";
    static constexpr std::string_view CoinsKey = "Coins";
    static constexpr std::string_view ChatsKey = "Chats";
    static constexpr std::string_view EmojiKey = "Emoji";
    static constexpr std::string_view AvatarIndexKey = "AvatarIndex";
    static constexpr std::string_view FortuneWheelLastFreeKey = "FortuneWheelLastFreeTime";
    // Written by the login flow.
    static constexpr std::string_view LoggedTypeKey = "LoggedType";
    static constexpr std::string_view FacebookIDKey = "FacebookID";
    static constexpr std::string_view PlayerAvatarUrlKey = "PlayerAvatarUrl";

    // "AvatarIndex" value meaning the social-network profile picture.
    static constexpr std::string_view FacebookAvatarIndex = "fb";

    // A record with no map.
    MyPlayerData() = default;
    // With `myData`, the local player's avatar and name are published to the current App's
    // GameManager.
    MyPlayerData(std::optional<platform::UserData> userData, bool myData);

    int GetCoins() const;
    int GetTotalEarnings() const;
    int GetTwoPlayerWins() const;
    int GetFourPlayerWins() const;
    int GetPlayedGamesCount() const;
    std::string GetAvatarIndex() const;
    std::string GetChats() const;
    // "error" when absent.
    std::string GetEmoji() const;
    // "Error" when absent.
    std::string GetPlayerName() const;
    // Created from the current App's time when absent (and sent), then the same text on every
    // later call.
    std::string GetLastFortuneTime();

    // Replaces the values of keys the local map holds (a key it lacks is not added) and sends
    // every change to the backend, public. Fire and forget: the outcome is only logged.
    void UpdateUserData(const Changes& changes);
    // The same; `settled` runs once the backend answered (ok false on a failure).
    void UpdateUserData(const Changes& changes, std::function<void(bool ok)> settled);
    // Values the server wrote (the balance it answered): the local copy follows, nothing is
    // sent. A key the record lacks is added.
    void FollowServer(const Changes& changes);

    // The record of a new account, in the order it is written. Needs a current App for the time.
    static OrderedChanges InitialUserData(bool fb);
    static OrderedChanges InitialUserData(bool fb, std::int64_t nowTicks);

    // Owned packs are stored as entries ;'n' appended one per purchase.
    static std::string PackEntry(int pack);
    static bool ContainsPack(std::string_view owned, int pack);
    bool OwnsChatPack(int chatPack) const;
    // Emoji shop item n unlocks emoji picture pack n + 1; pack 0 is always available.
    bool OwnsEmojiItem(int shopItem) const;
    bool IsEmojiPackUnlocked(int picturePack) const;

    std::optional<platform::UserData> data;

private:
    const std::string* find(std::string_view key) const;
    std::string requiredText(std::string_view key) const;
    int requiredInt(std::string_view key) const;
    int toInt(std::string_view key, const std::string& value) const;
    void publishMyAppearance();

    // Tick text made for a record with no map, so repeated reads agree.
    std::optional<std::string> createdFortuneTime_;
};

}  // namespace ludo
