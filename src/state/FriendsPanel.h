#pragma once
// What the online manager tells the menu's friends panel while it is open: the backend's friend
// list, names as they arrive, presence. The panel registers itself in GameManager under this
// interface.

#include <string>
#include <vector>

#include "platform/BackendClient.h"

namespace ludo {

class FriendsPanel {
public:
    virtual void addTallyhubFriends(const std::vector<std::string>& ids,
                                    const std::vector<std::string>& names,
                                    const std::vector<std::string>& thirdList,
                                    const std::vector<platform::FriendState>& states = {}) = 0;
    virtual void updateName(int i, const std::string& text, const std::string& id) = 0;
    virtual void updateFriendStatus(int status, const std::string& id) = 0;
    virtual void showFriends(const std::vector<std::string>* friendsNames,
                             const std::vector<std::string>* friendsIDs,
                             const std::vector<std::string>* friendsAvatars) = 0;

protected:
    ~FriendsPanel() = default;
};

}  // namespace ludo
