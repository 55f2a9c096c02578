/*
 * Gathers the game's constants in one class, read by name without making an object. Values written
 * here are fixed at compile time, while the build settings are only declared and take their values
 * from a separate definition. Several arrays belong together by position, such as the bid amounts
 * and their labels or the chat pack names and their phrases, so a change to one needs the matching
 * change in the other. Wrapped texts stay in their source language here.
 */
#pragma once
// The configuration table: fixed texts, amounts, price lists, preference key names and the
// identifiers of outside services. Immutable for the life of the process. The service
// identifiers, the developer cheat text and the store link prefix are build settings.

#include <array>
#include <string>
#include <string_view>

#include "platform/Texts.h"

namespace ludo {

// The constexpr members are implicitly inline, so the header can be included in many source files
// without duplicate definitions. The text views refer to string literals, which last as long as
// the process, so a view may be stored freely.
class StaticStrings {
public:
    // Rules out instances; members are reached as StaticStrings::name.
    StaticStrings() = delete;

    static constexpr std::string_view AndroidPackageName = "quindlex.ludo.game";
    static constexpr std::string_view notificationTitle = "Ludo Zarnico";
    // The wrapper's result initialises a constexpr view, so it has to work at compile time. It
    // marks the text for translation under "Core"; code that shows it must still ask for the
    // translated form. The title above is not wrapped.
    static constexpr std::string_view notificationMessage =
        platform::translatable("Core", "Get your FREE fortune spin!");
    static constexpr float WaitTimeUntilStartWithBots = 5;

    // --- build settings
    static const std::string_view TallyhubTitleID;
    // Like the other build settings, declared without a value, so code that sees only this header
    // cannot use it in a constant expression, as it can the constexpr members.
    static const std::string_view RoomlinkAppID;
    static const std::string_view RoomlinkChatID;
    static const std::string_view RoomlinkChatVersion;
    static const std::string_view adMobAndroidID;
    static const std::string_view addCoinsHackString;
    // The package name is appended to it to make the store page's address.
    static const std::string_view StoreLinkPrefix;
    // Returns a new string on each call, so keep the string itself: a view taken of the temporary
    // result would dangle once the statement ends.
    static std::string StoreLink();

    // Texts the player shares: in his language (translated where they are sent).
    static constexpr std::string_view facebookShareLinkTitle =
        platform::translatable("Core", "I'm playing Ludo Zarnico!. Available on Android and iOS.");
    static constexpr std::string_view SharePrivateLinkMessage =
        platform::translatable("Core", "Join me in Ludo Zarnico. My PRIVATE ROOM CODE is:");
    static constexpr std::string_view SharePrivateLinkMessage2 =
        platform::translatable("Core", "Download Ludo Zarnico from:");
    static constexpr std::string_view ShareScreenShotText = platform::translatable(
        "Core",
        "I finished game in Ludo Zarnico. It's my score :-) Join me and download Ludo Zarnico:");

    static constexpr int initCoinsCountGuest = 5000;
    static constexpr int initCoinsCountFacebook = 20000;
    // The three amounts fit together: a guest's 5000 plus 15000 for linking makes 20000, the same
    // as starting with a linked account. Changing one alone breaks that balance. InitialUserData
    // writes none of them, since the balance is the server's to write.
    static constexpr int CoinsForLinkToFacebook = 15000;
    static constexpr int rewardForVideoAd = 250;
    static constexpr std::string_view facebookInviteMessage =
        platform::translatable("Core", "Come play this great game!");
    static constexpr int rewardCoinsForFriendInvite = 250;
    static constexpr int rewardCoinsForShareViaFacebook = 50;
    static constexpr bool hideCoinsTabInShop = false;
    static constexpr float roomlinkDisconnectTimeout = 0.2F;
    static constexpr float roomlinkDisconnectTimeoutLong = 300;

    // In ascending order, and paired by index with the labels below.
    static constexpr std::array<int, 8> bidValues = {500,    2000,    10000,   50000,
                                                     250000, 1000000, 2000000, 5000000};
    // Written by hand and not derived from the amounts: index 4 is 250000 above and "250k" here.
    // Both arrays must keep the same order. Giving fewer than eight entries still compiles and
    // leaves empty labels at the end.
    static constexpr std::array<std::string_view, 8> bidValuesStrings = {
        "500", "2000", "10k", "50k", "250k", "1M", "2M", "5M"};
    static constexpr bool isFourPlayerModeEnabled = true;

    // --- local preference keys (settings switches hold 1 for "off")
    static constexpr std::string_view SoundsKey = "EnableSounds";
    // The stored value runs against the name: "EnableVibrations" holding 1 means vibration is off.
    static constexpr std::string_view VibrationsKey = "EnableVibrations";
    static constexpr std::string_view NotificationsKey = "EnableNotifications";
    // The text, spelling included, is the key under which the setting is kept on the device.
    // Changing it would leave settings already saved under the old key unread.
    static constexpr std::string_view FriendsRequestesKey = "EnableFriendsRequestes";
    static constexpr std::string_view PrivateRoomKey = "EnablePrivateRoomRequestes";
    static constexpr std::string_view PrefsPlayerRemovedAds = "UserRemovedAds";

    // --- chat
    static constexpr std::array<std::string_view, 18> chatMessages = {"Please don't kill",
                                                                      "Play Fast",
                                                                      "I will eat you",
                                                                      "You are good",
                                                                      "Well played",
                                                                      "Today is your day",
                                                                      "Hehehe",
                                                                      "Unlucky",
                                                                      "Thanks",
                                                                      "Yeah",
                                                                      "Remove Blockade",
                                                                      "Good Game",
                                                                      "Oops",
                                                                      "Today is my day",
                                                                      "All the best",
                                                                      "Hi",
                                                                      "Hello",
                                                                      "Nice move"};
    // Six prices, as many as there are chat pack names and phrase rows below; a new pack needs an
    // entry in all three.
    static constexpr std::array<int, 6> chatPrices = {1000, 5000, 10000, 50000, 100000, 250000};
    // One fewer than the six emoji picture packs, because pack 0 is free: shop items 0 to 4 unlock
    // packs 1 to 5.
    static constexpr std::array<int, 5> emojisPrices = {1000, 5000, 10000, 50000, 100000};
    // The packs' names are shown translated; their phrases are sent and shown as written.
    static constexpr std::array<std::string_view, 6> chatNames = {
        platform::translatable("Core", "Motivate"), platform::translatable("Core", "Emoticons"),
        platform::translatable("Core", "Cheers"),   platform::translatable("Core", "Gags"),
        platform::translatable("Core", "Laughing"), platform::translatable("Core", "Talking")};
    // Row i holds the phrases of the pack named at chatNames[i]; row 1, the emoticons, goes with
    // "Emoticons". The doubled outer braces are needed: one pair is for std::array and one for the
    // array inside it, and without the second the first row would be taken for the whole content.
    static constexpr std::array<std::array<std::string_view, 6>, 6> chatMessagesExtended = {{
        {"Never give up", "You can do it", "I know you have it in you!", "You play like a pro!",
         "You can win now!", "You're great!"},
        {":)", ":(", ":o", ";D", ":P", ":|"},
        {"Keep it going", "Go opponents!", "Fabulastic", "You're awesome", "Best shot ever",
         "That was amazing"},
        {"OMG", "LOL", "ROFL", "O'RLY?!", "CYA", "YOLO"},
        {"Hahaha!!!", "Ho ho ho!!!", "Mwhahahaa", "Jejeje", "Booooo!", "Muuuuuuuhhh!"},
        {"Yes", "No", "I don't know", "Maybe", "Definitely", "Of course"},
    }};
};

}  // namespace ludo
