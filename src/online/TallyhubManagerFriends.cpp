// The online manager's friend list: loading it into the menu's panel (friends, requests sent and
// received), following the friends' presence, and challenging a friend to a private room over
// the chat service.

#include "account/FacebookManager.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "platform/ChatClient.h"
#include "state/FriendsPanel.h"
#include "state/GameManager.h"
#include "state/LocalPreferences.h"
#include "state/MenuNotices.h"
#include "state/MyPlayerData.h"

namespace ludo {

namespace {
// First field of every invitation. challengeFriend joins it, the sender's name and the message
// with semicolons, so a message of 500;01234567 from Ann goes out as
// INVITE_TO_PLAY_PRIVATE;Ann;500;01234567.
constexpr std::string_view kInviteMarker = "INVITE_TO_PLAY_PRIVATE";
}

// Returns before the panel is filled: the answer arrives later in showTallyhubFriends, which ends
// in showInvitableOrNothing. With alreadyGotFriends set, the request is skipped and that last step
// runs at once. Without a backend client the panel is not touched.
void TallyhubManager::GetTallyhubFriends() {
    if (alreadyGotFriends) {
        showInvitableOrNothing();
        return;
    }
    platform::BackendClient* client = backend();
    if (client == nullptr) {
        log("Tallyhub Error: no backend client");
        return;
    }
    client->getFriendsList(true,
                           alive_.guard(*this,
                                        [this](const std::vector<platform::FriendInfo>& friends) {
                                            showTallyhubFriends(friends);
                                        }),
                           alive_.guard(*this, [this](const platform::BackendError& error) {
                               log("Tallyhub Error: " + error.message);
                               // The panel is looked up when the answer arrives, not when the
                               // request is sent, because the scene may have changed in between.
                               if (FriendsPanel* panel = gm().facebookFriendsMenu) {
                                   // Open and empty rather than nothing at all: its empty text says
                                   // so.
                                   panel->addTallyhubFriends({}, {}, {});
                               }
                           }));
}

// Presence is switched to the new list first, and that happens even when no panel is there to show
// it. The rows must then exist before names and statuses are written to them.
void TallyhubManager::showTallyhubFriends(const std::vector<platform::FriendInfo>& friends) {
    GameManager& state = gm();
    // friendsIDForStatus still holds the ids of the previous load here, so this must run before it
    // is overwritten below. With A and B followed and a new list of B and C, A and B are removed
    // and then B and C added; otherwise A would stay followed.
    if (state.chatClient != nullptr && !state.friendsIDForStatus.empty()) {
        state.chatClient->removeFriends(state.friendsIDForStatus);
    }
    std::vector<std::string> ids;
    std::vector<std::string> names;
    std::vector<platform::FriendState> states;
    // Presence only of those who accepted: the chat service shows nobody else's.
    std::vector<std::string> followed;
    for (const platform::FriendInfo& entry : friends) {
        ids.push_back(entry.playerId);
        // An empty name holds the place, so index i means the same player in ids, names and
        // states. readFriendName fills it in later. The followed list can be shorter, so its
        // indexes do not match the rows.
        names.emplace_back();
        states.push_back(entry.state);
        if (entry.state == platform::FriendState::Friend) {
            followed.push_back(entry.playerId);
        }
    }
    state.friendsIDForStatus = followed;
    if (state.chatClient != nullptr && !followed.empty()) {
        state.chatClient->addFriends(followed);
    }
    FriendsPanel* panel = state.facebookFriendsMenu;
    if (panel == nullptr) {
        log("Friend list loaded without a panel to show it");
        return;
    }
    panel->addTallyhubFriends(ids, names, {}, states);
    // The rows exist now, so every name read finds its row; presence heard before is shown.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // One request for each row. The answers may come in any order, so each carries its own
        // index and id.
        readFriendName(static_cast<int>(i), ids[i]);
    }
    for (const auto& [user, status] : state.friendsStatuses) {
        // Statuses are kept as text, and only "0" (offline) and "2" (online) are passed on. For
        // any other value the panel is not called.
        if (status == "0" || status == "2") {
            panel->updateFriendStatus(status == "2" ? 2 : 0, user);
        }
    }
    showInvitableOrNothing();
}

void TallyhubManager::readFriendName(int index, const std::string& id) {
    platform::BackendClient* client = backend();
    if (client == nullptr) {
        return;
    }
    client->getUserData(id,
                        alive_.guard(*this,
                                     [this, index, id](const platform::UserData& data) {
                                         const auto name =
                                             data.find(std::string(MyPlayerData::PlayerName));
                                         // A missing name and an empty one are treated alike. The
                                         // end test comes first because the iterator may not be
                                         // read when nothing was found.
                                         if (name == data.end() || name->second.value.empty()) {
                                             log("Friend " + id + " has no name: not listed");
                                             return;
                                         }
                                         if (FriendsPanel* panel = gm().facebookFriendsMenu) {
                                             panel->updateName(index, name->second.value, id);
                                         }
                                     }),
                        alive_.guard(*this, [this](const platform::BackendError& error) {
                            log("Data updated error " + error.message);
                        }));
}

// Last step of both paths through GetTallyhubFriends. A player logged in through Facebook also has
// the invitable friends requested; if the manager for that is missing, the code falls through and
// still opens the panel.
void TallyhubManager::showInvitableOrNothing() {
    if (app().preferences().getString(LocalPreferences::LoggedType) ==
        LocalPreferences::LoggedTypeFacebook) {
        if (FacebookManager* facebook = fbManager) {
            facebook->getFacebookInvitableFriends();
            if (FriendsPanel* panel = gm().facebookFriendsMenu) {
                panel->showFriends(nullptr, nullptr, nullptr);
            }
            // Leaves here so that the panel is not shown a second time below.
            return;
        }
        log("No social-network manager: invitable friends not listed");
    }
    if (FriendsPanel* panel = gm().facebookFriendsMenu) {
        panel->showFriends(nullptr, nullptr, nullptr);
    }
}

// Does not check that the friend has accepted. A refusal by the service comes back separately,
// through OnChatError.
void TallyhubManager::challengeFriend(const std::string& id, const std::string& message) {
    platform::ChatClient* chat = gm().chatClient;
    if (chat == nullptr) {
        log("Invitation not sent to " + id + ": no chat connection");
        return;
    }
    // A player without a name sends an empty field, as in INVITE_TO_PLAY_PRIVATE;;500;01234567, so
    // the fee and code keep their positions.
    chat->sendPrivateMessage(
        id, std::string(kInviteMarker) + ";" + gm().nameMy.value_or("") + ";" + message, false);
    log("Send invitation to: " + id);
}

// A request sent while this player was elsewhere reaches him here: the chat service carries no
// word from a player he has not befriended, so the list is asked when the menu opens.
void TallyhubManager::announceFriendRequests() {
    platform::BackendClient* client = backend();
    // Without a player id there is nobody whose requests could be read, so nothing is sent.
    if (client == nullptr || client->playerId().empty()) {
        return;
    }
    client->getFriendsList(
        false,
        alive_.guard(*this,
                     [this](const std::vector<platform::FriendInfo>& friends) {
                         int fresh = 0;
                         for (const platform::FriendInfo& entry : friends) {
                             // The state is tested first, so only received requests enter the set.
                             // insert reports true only for a new id: if A and B wait on the first
                             // call, fresh is 2; if A, B and C wait on the next, only C counts and
                             // fresh is 1.
                             if (entry.state == platform::FriendState::RequestReceived &&
                                 announcedFriendRequests.insert(entry.playerId).second) {
                                 ++fresh;
                             }
                         }
                         MenuNotices* menu = gm().initMenuScript;
                         if (fresh == 0 || menu == nullptr) {
                             return;
                         }
                         log("Friend requests waiting: " + std::to_string(fresh));
                         menu->showNotice(translate(
                             "Core", fresh == 1 ? "A player wants to be your friend. Open "
                                                  "Friends to accept or decline."
                                                : "Players want to be your friends. Open "
                                                  "Friends to accept or decline."));
                     }),
        alive_.guard(*this, [this](const platform::BackendError& error) {
            log("Friend requests not read: " + error.message);
        }));
}

// The only private messages the game sends are challenges, so a NotFriends refusal is one.
void TallyhubManager::OnChatError(const std::string& code, const std::string& request,
                                  const std::string& target) {
    log("Chat refused " + request + ": " + code + (target.empty() ? "" : " (" + target + ")"));
    // Other refusals are only logged; the player sees nothing of them.
    if (code != "NotFriends") {
        return;
    }
    if (MenuNotices* menu = gm().initMenuScript) {
        menu->showNotice(translate("Core",
                                   "Your friend has not accepted your friend request yet, so "
                                   "the challenge was not sent. Share the room code instead."));
    }
}

}  // namespace ludo
