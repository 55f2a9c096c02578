/*
 * Shows a private-room invitation and carries an accepted one through to the join.
 * showInvitationDialog keeps the fee and room code in members; hideDialog checks the coins, copies
 * the fee into GameManager's selection and then either joins at once or leaves the current room
 * first. In the second case a polling task waits for the master server and calls
 * OnConnectedToMaster, where leftRoom and Joined let the join run once per invitation.
 */
#include "online/RoomlinkChatListener.h"

#include <charconv>

#include "online/SetMyData.h"
#include "online/SetupShared.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "state/CoinText.h"
#include "state/GameManager.h"
#include "state/StaticStrings.h"

namespace ludo {

RoomlinkChatListener::RoomlinkChatListener(platform::App& app, platform::UiObject& object)
    : Component(app, object),
      animator(object),
      text(wire("text")),
      okButton(wire("okButton")),
      rejectButton(wire("rejectButton")),
      acceptButton(wire("acceptButton")),
      payoutCoinsText(wire("payoutCoinsText")) {}

// The pointer is cleared only while it still names this object, because RoomlinkChatListener2
// registers itself in the same field and its entry must survive this destructor.
RoomlinkChatListener::~RoomlinkChatListener() {
    GameManager& gm = app().state<GameManager>();
    if (gm.invitationDialog == &object()) {
        gm.invitationDialog = nullptr;
    }
}

void RoomlinkChatListener::Start() {
    app().state<GameManager>().invitationDialog = &object();
    if (TallyhubManager* manager = onlineManager(app())) {
        // An invitation held by the manager takes the same path as any other, so the opt-out
        // setting and the fee check apply to it too.
        if (const auto held = manager->takeHeldInvitation()) {
            const PrivateInvitation& invitation = held->invitation;
            showInvitationDialog("", invitation.name, invitation.feeText, invitation.code, 0);
        }
    }
}

platform::RealtimeClient* RoomlinkChatListener::realtime() const {
    return app().services().realtime.get();
}

void RoomlinkChatListener::showInvitationDialog(const std::string&, const std::string& name,
                                                const std::string& id, const std::string& room,
                                                int) {
    // A missing preference reads as 0, which lets invitations through. This return and the next
    // come before any member changes, so an invitation already on display stays intact.
    if (app().preferences().getInt(StaticStrings::PrivateRoomKey, 0) != 0) {
        log("Invitations OFF");
        return;
    }
    int fee = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), fee);
    // from_chars stops at the first character it cannot use, so the end must be compared too:
    // "500" passes, "500x" leaves a rest and is refused. Empty or overflowing text sets the error,
    // and "-5" parses but fails the sign test.
    if (error != std::errc() || end != id.data() + id.size() || fee < 0) {
        log("Invitation refused: fee " + id + " is not a number of coins");
        return;
    }
    // The selected fee changes only when the player accepts.
    invitedFee_ = fee;
    // Clearing leftRoom also disarms a join still waiting for an earlier invitation:
    // OnConnectedToMaster then does nothing unless this one is accepted and a room left for it.
    // Joined must be reset, or it would block the new join.
    leftRoom = false;
    Joined = false;
    answered_ = false;
    payoutCoinsText.setText(coins::plain(fee));
    rejectButton.setActive(true);
    acceptButton.setActive(true);
    okButton.setActive(false);
    type = "invited";
    senderID = id;
    roomName = room;
    text.setText(
        platform::fillPlaceholders(translate("Core", "%1 invite you to private room."), {name}));
    animator.setActive(true);
    animator.playAnimation("InvitationDialogShow");
}

void RoomlinkChatListener::hideDialog(const std::string& answer) {
    // Read before answered_ is set on the next line. Any answer uses up the invitation, so an
    // accept that follows a reject only plays the hide animation.
    const bool accepted = answer == kAccepted && !answered_;
    answered_ = true;
    GameManager& gm = app().state<GameManager>();
    if (accepted && playerCoins(gm) < invitedFee_) {
        // Checked before anything changes: the player keeps the room or search he is in.
        log("Invitation's fee " + std::to_string(invitedFee_) + " is beyond the coins");
        showNotEnoughCoins(gm);
    } else if (accepted) {
        gm.type = MyGameType::Private;
        gm.JoinedByID = true;
        // JoinRoom compares the coins with this field, so it has to be set before either path
        // below gets there.
        gm.payoutCoins = invitedFee_;
        platform::RealtimeClient* client = realtime();
        if (client != nullptr && client->inRoom()) {
            // The join follows once the client is back on the master server.
            leftRoom = true;
            if (TallyhubManager* manager = onlineManager(app())) {
                manager->leaveRoom();
            } else {
                client->leaveRoom();
            }
            waitForMasterThenJoin();
        } else {
            JoinRoom(answer);
        }
    }
    animator.playAnimation("InvitationDialogHide");
}

void RoomlinkChatListener::JoinRoom(const std::string& answer) {
    if (answer != kAccepted) {
        return;
    }
    log("Trying to join room: " + roomName);
    GameManager& gm = app().state<GameManager>();
    // Checked a second time because the coins may have changed while the client was leaving its
    // old room.
    if (playerCoins(gm) < gm.payoutCoins) {
        showNotEnoughCoins(gm);
        return;
    }
    TallyhubManager* manager = onlineManager(app());
    if (manager == nullptr) {
        log("No online manager: the invited room cannot be joined");
        return;
    }
    manager->JoinRoomByName(roomName);
    log("Joined by id!");
    if (auto* player = app().findSceneComponent<SetMyData>()) {
        player->MatchPlayer();
    }
}

void RoomlinkChatListener::waitForMasterThenJoin() {
    // Polled rather than heard: the realtime client may be swapped (offline play) or gone
    // before this dialog is, and a listener would outlive it.
    StartTask("JoinAfterLeaving", [this]() -> std::optional<double> {
        platform::RealtimeClient* client = realtime();
        const TallyhubManager* manager = onlineManager(app());
        if (client == nullptr || manager == nullptr) {
            return std::nullopt;
        }
        // Being out of the room is not enough: between leaving and reaching the master server both
        // conditions are watched, and 0.0 asks for another run without delay. An empty result ends
        // the task.
        if (client->inRoom() || !manager->isInMaster()) {
            return 0.0;
        }
        OnConnectedToMaster();
        return std::nullopt;
    });
}

void RoomlinkChatListener::OnConnectedToMaster() {
    if (Joined) {
        return;
    }
    if (leftRoom) {
        // Set before the join, so a repeated call stops at the check above. It stays set even if
        // JoinRoom turns back, until the next invitation is shown.
        Joined = true;
        JoinRoom(std::string(kAccepted));
    }
}

}  // namespace ludo
