#pragma once
// The menu's friend-list panel: one row per backend friend (shown once its name has arrived,
// with avatar and online status) and, for a social-network player, one row per invitable friend.
// Rows are filtered by name, removed after a confirmation, and a friend can be challenged to the
// private room the player is in.
//
// Names, avatars and pictures arrive after the rows are made, in any order. The panel may have
// been closed or rebuilt by then, so every late answer checks that its row still belongs to the
// panel it was asked for.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/AliveToken.h"
#include "platform/BackendClient.h"
#include "platform/Component.h"
#include "platform/Types.h"
#include "state/FriendsPanel.h"

namespace ludo {

class TallyhubManager;
struct InvitableFriend;

// The part of a backend row that knows whose it is and shows his presence.
class TallyhubFriendScript {
public:
    static constexpr platform::Color kOnline{0.1F, 0.8F, 0.25F, 1};
    static constexpr platform::Color kOffline{0.9F, 0.15F, 0.15F, 1};

    TallyhubFriendScript(platform::UiObject& row, std::string id);

    // 0 offline, 2 online (the chat service's codes); other codes change nothing. A request
    // not yet accepted keeps saying so: the friend's presence is not ours to see until then.
    void showStatus(int status, const platform::App& app);
    void showRequestSent(const platform::App& app);

    bool requestSent = false;

    platform::UiObject* row = nullptr;
    std::string tallyhubID;
    platform::UiObject* statusIndicator = nullptr;
    platform::UiObject* statusIndicatorText = nullptr;
};

class FacebookFriendsMenu : public platform::Component, public FriendsPanel {
public:
    static constexpr std::size_t kShortNameLimit = 13;
    static constexpr std::size_t kShortNameKeep = 12;

    FacebookFriendsMenu(platform::App& app, platform::UiObject& object);
    ~FacebookFriendsMenu() override;
    void Start() override;

    // Longer than 13 characters: the first 12 and "..." (counted in characters, not bytes).
    static std::string ShortName(const std::string& name);

    // `states` runs beside `ids`; a missing state is a friend. A received request gets a row
    // with Accept and Decline instead of Play and remove.
    void addTallyhubFriends(const std::vector<std::string>& ids,
                            const std::vector<std::string>& names,
                            const std::vector<std::string>& thirdList,
                            const std::vector<platform::FriendState>& states = {}) override;
    void updateName(int i, const std::string& text, const std::string& id) override;
    void updateFriendStatus(int status, const std::string& id) override;
    void getFriendImageUrl(const std::string& id, platform::UiObject& image,
                           platform::UiObject& imageObject);
    void showFriends(const std::vector<std::string>* friendsNames,
                     const std::vector<std::string>* friendsIDs,
                     const std::vector<std::string>* friendsAvatars) override;
    void AddFacebookFriend(const std::optional<std::string>& name, const std::string& id,
                           const std::string& avatarUrl);
    void RemoveFriend(const std::string& id, const std::string& name, platform::UiObject& row);
    void removeFriendRequest(const std::string& id, platform::UiObject& row);
    // Answers a received friend request: accepting adds him back, declining removes the request.
    void AcceptRequest(const std::string& id, platform::UiObject& row);
    void DeclineRequest(const std::string& id, platform::UiObject& row);
    // Closes the removal confirmation without removing.
    void CancelRemove();
    void hideFriends();
    void FilterFriends();
    void InviteFriend(const std::string& id);
    void ChallengeFriend(const std::string& id);
    void loadImage(const std::string& url, platform::UiObject& image);

    platform::UiObject& list;
    platform::UiObject& friendTemplate;
    platform::UiObject& friendTemplate2;
    platform::UiObject& requestTemplate;
    platform::UiObject& friendsMenu;
    platform::UiObject& filterInputField;
    platform::UiObject& confirmDialog;
    platform::UiObject& confirmDialogText;
    platform::UiObject& confirmDialogButton;
    // Ours: shown while the panel has no row to show.
    platform::UiObject& emptyText;
    TallyhubManager* tallyhubManager = nullptr;
    std::vector<platform::UiObject*> friendsObjects;
    std::vector<platform::Picture> playersAvatars;

private:
    platform::UiObject* makeRow(platform::UiObject& rowTemplate, const std::string& name);
    platform::UiObject* makeFriendRow(const std::string& id, const std::string& name,
                                      platform::FriendState state);
    platform::UiObject* makeRequestRow(const std::string& id, const std::string& name);
    void dropRow(platform::UiObject& row);
    void forgetFollower(const std::string& id);
    // The row still belongs to the panel as it was built when the answer was asked for.
    bool stillShown(const platform::UiObject* row, std::uint64_t build) const;
    void refreshEmptyText();
    bool isRemoved(const platform::UiObject* row) const {
        return std::find(removed_.begin(), removed_.end(), row) != removed_.end();
    }

    std::vector<TallyhubFriendScript> tallyhubRows_;
    // Rows removed since the panel was built: no filter shows them again.
    std::vector<const platform::UiObject*> removed_;
    std::uint64_t build_ = 0;
    // The filter text the rows were last filtered with.
    std::string appliedFilter_;
    int rowsMade_ = 0;
    platform::AliveToken alive_;
};

}  // namespace ludo
