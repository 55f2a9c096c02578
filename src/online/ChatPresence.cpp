// The online manager's chat presence: the chat connection and its reconnection, the player's
// own presence, his friends' presence in GameManager.friendsStatuses, and incoming private-room
// invitations handed to the menu's invitation dialog.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "online/ChatPresence.h"
#include "online/PrivateInvitation.h"
#include "online/RoomlinkChatListener.h"
#include "online/TallyhubManager.h"
#include "online/TrimmedText.h"
#include "platform/App.h"
#include "state/FriendsPanel.h"
#include "state/GameManager.h"
#include "state/StaticStrings.h"

namespace ludo {

namespace {

constexpr const char* kChatReconnect = "ChatReconnect";

}  // namespace

// Exponential backoff with jitter: the step doubles with each failure up to the cap, and unit
// picks a point between half the step and all of it. Three failures give a step of 4 s if the cap
// allows, so a wait of 2 to 4 s. The exponent stops at 15 however long the failures go on.
double ChatPresence::chatReconnectDelay(int failures, double unit) {
    if (failures <= 0) {
        return 0;
    }
    const double step = std::min(TallyhubManager::kChatReconnectCapSeconds,
                                 std::ldexp(1.0, std::min(failures, 16) - 1));
    return step * (0.5 + 0.5 * std::clamp(unit, 0.0, 1.0));
}

// First half of connecting: it asks the backend for a token, and openChat continues when one
// arrives. A missing chat service or signed-in player ends the attempt with no retry scheduled,
// while a token error goes through the backoff.
void ChatPresence::connectToChat() {
    // A direct call replaces a reconnect that is still pending, so the two do not both run.
    CancelInvoke(kChatReconnect);
    if (!app().services().makeChatClient) {
        log("Chat service unavailable on this device");
        return;
    }
    platform::BackendClient* client = backend();
    if (client == nullptr || !manager().TallyhubId) {
        log("Chat not connected: no signed-in player");
        return;
    }
    client->getRealtimeToken(trimmedText(StaticStrings::RoomlinkChatID),
                             guard([this](const std::string& token) { openChat(token); }),
                             guard([this](const platform::BackendError& error) {
                                 log("Chat token error: " + error.message);
                                 chatAttemptFailed();
                             }));
}

void ChatPresence::openChat(const std::string& token) {
    // The old client goes first, so there is one client at a time and GameManager keeps no pointer
    // to a deleted one.
    closeChat();
    chatClient = app().services().makeChatClient();
    if (!chatClient) {
        log("Chat service unavailable on this device");
        return;
    }
    chatClient->setListener(this);
    // GameManager gets a plain pointer while ownership stays in chatClient; closeChat clears it
    // before the client is destroyed.
    gm().chatClient = chatClient.get();
    const std::string id = manager().TallyhubId.value_or("");
    platform::AuthValues auth;
    auth.userId = id;
    auth.parameters = {{"username", id}, {"Token", token}};
    chatClient->connect(trimmedText(StaticStrings::RoomlinkChatID),
                        std::string(StaticStrings::RoomlinkChatVersion), auth);
    // Registered once for all connections: serviceChat looks up the current client each frame, so
    // a replacement client is served without a second registration.
    if (!chatFrameUpdate_) {
        chatFrameUpdate_ = true;
        scheduler().addFrameUpdate(owner(), [this](double) { serviceChat(); });
    }
}

void ChatPresence::serviceChat() {
    if (chatClient) {
        chatClient->service();
    }
}

void ChatPresence::closeChat() {
    // Clears the shared pointer only if it still refers to this client, leaving one set by
    // somebody else alone.
    if (gm().chatClient == chatClient.get()) {
        gm().chatClient = nullptr;
    }
    chatClient.reset();
}

void ChatPresence::OnChatConnected() {
    log("Roomlink Chat connected!!!");
    // Kept so that OnChatDisconnected can tell how long the connection lasted.
    chatConnectedAt_ = scheduler().time();
    if (chatClient) {
        chatClient->subscribe({std::string(TallyhubManager::kInvitationsChannel)});
        // A new connection follows nobody yet: after a reconnection the friends list's
        // followed ids would otherwise go silent until it is loaded again.
        if (!gm().friendsIDForStatus.empty()) {
            chatClient->addFriends(gm().friendsIDForStatus);
        }
    }
}

void ChatPresence::OnChatSubscribed(const std::vector<std::string>&) {
    log("Subscribed to CHAT - set online status!");
    if (chatClient) {
        chatClient->setOnlineStatus(TallyhubManager::kOnlineStatus);
    }
}

void ChatPresence::OnChatError(const std::string& code, const std::string& request,
                               const std::string& target) {
    manager().OnChatError(code, request, target);
}

void ChatPresence::OnChatDisconnected() {
    log("Chat disconnected - Reconnect");
    // Only a connection that lasted kChatStableSeconds resets the failure count. One that opens
    // and drops straight away keeps lengthening the wait instead of reconnecting in a tight loop.
    if (chatConnectedAt_ &&
        scheduler().time() - *chatConnectedAt_ >= TallyhubManager::kChatStableSeconds) {
        chatFailures_ = 0;
    }
    // Emptied so that a later disconnect without a new connection is not measured from this old
    // time.
    chatConnectedAt_.reset();
    // The client is inside its own service call: it is replaced from a delayed call.
    chatAttemptFailed();
}

void ChatPresence::chatAttemptFailed() {
    // The delay uses the count before this failure is added: the first failure retries with delay
    // 0, the second waits 0.5 to 1 s.
    const double delay = chatReconnectDelay(chatFailures_, app().random().value());
    ++chatFailures_;
    if (delay > 0) {
        log("Chat reconnect in " + std::to_string(delay) + " s");
    }
    Invoke(kChatReconnect, delay, [this] { connectToChat(); });
}

void ChatPresence::OnStatusUpdate(const std::string& user, int status, bool, const std::string&) {
    log("STATUS UPDATE CHAT!");
    log("Status change for: " + user + " to: " + std::to_string(status));
    // The friends list knows offline and online only; other codes are no change of those.
    if (status != TallyhubManager::kOfflineStatus && status != TallyhubManager::kOnlineStatus) {
        log("Status " + std::to_string(status) + " of " + user + " kept as it was");
        return;
    }
    // Each entry is a pair of texts, user id then status code. A known user is updated in place,
    // so repeated updates add no duplicates.
    auto& statuses = gm().friendsStatuses;
    const auto entry = std::find_if(statuses.begin(), statuses.end(),
                                    [&user](const auto& pair) { return pair[0] == user; });
    if (entry != statuses.end()) {
        (*entry)[1] = std::to_string(status);
    } else {
        statuses.push_back({user, std::to_string(status)});
    }
    // The list in GameManager is updated even when no friends panel exists; an existing panel is
    // also told directly.
    if (FriendsPanel* friends = gm().facebookFriendsMenu) {
        friends->updateFriendStatus(status, user);
    }
}

// Private messages serve only as invitations here: own copies and other texts are dropped
// silently, malformed invitations are logged with the reason. A valid one is shown, held for later
// or dropped, depending on the scene and its dialog.
void ChatPresence::OnPrivateMessage(const std::string& sender, const std::string& message,
                                    const std::string&) {
    // The service hands the sender a copy of his own messages.
    if ((manager().TallyhubId && sender == *manager().TallyhubId) || !isInvitationText(message)) {
        return;
    }
    std::string why;
    const std::optional<PrivateInvitation> invitation = parsePrivateInvitation(message, why);
    if (!invitation) {
        log("Refused invitation from " + sender + ": " + why);
        return;
    }
    auto* dialog = app().findSceneComponent<RoomlinkChatListener>();
    const bool inMatch = app().sceneName() == "GameScene";
    // Held only when there is no dialog of either kind and no match is running. There is one slot,
    // so a newer invitation replaces an older one.
    if (dialog == nullptr && gm().invitationDialog == nullptr && !inMatch) {
        log("Invitation from " + sender + " held for the menu's invitation dialog");
        heldInvitation_ = TallyhubManager::HeldInvitation{sender, *invitation, scheduler().time()};
        return;
    }
    // The dialog found in the scene must also be the one registered in GameManager; during a match
    // without a dialog the invitation ends here too.
    if (dialog == nullptr || gm().invitationDialog != &dialog->object()) {
        log("Invitation from " + sender + " dropped: no invitation dialog");
        return;
    }
    dialog->showInvitationDialog("", invitation->name, invitation->feeText, invitation->code, 0);
}

// Hands out the held invitation at most once: the slot is emptied before the age check, so an
// expired one is discarded as well.
std::optional<TallyhubManager::HeldInvitation> ChatPresence::takeHeldInvitation() {
    std::optional<TallyhubManager::HeldInvitation> held =
        std::exchange(heldInvitation_, std::nullopt);
    if (held && scheduler().time() - held->receivedAt > TallyhubManager::kHeldInvitationSeconds) {
        log("Invitation from " + held->sender + " dropped: held too long");
        return std::nullopt;
    }
    return held;
}

}  // namespace ludo
