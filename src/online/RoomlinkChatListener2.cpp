/*
 * Puts a friend request to the player and passes his answer to the backend. showInvitationDialog
 * stores the requester's user id in friendID, which accept and hideDialog later send. Both close
 * the dialog through playHide without waiting for the backend's reply, so the callbacks are
 * wrapped by alive_, as they may come when the dialog is gone. The object is switched off by the
 * listener set in the constructor, once the hide animation has ended.
 */
#include "online/RoomlinkChatListener2.h"

#include "platform/App.h"
#include "state/GameManager.h"

namespace ludo {

RoomlinkChatListener2::RoomlinkChatListener2(platform::App& app, platform::UiObject& object)
    : Component(app, object),
      animator(object),
      text(wire("text")),
      okButton(wire("okButton")),
      rejectButton(wire("rejectButton")),
      acceptButton(wire("acceptButton")),
      addedFriendWindow(wire("addedFriendWindow")) {
    animator.addAnimationEndListener(alive_.guard(*this, [this](const std::string& state) {
        // The end of another state, such as the show animation, must leave the dialog up.
        if (state == kHideState) {
            animator.setActive(false);
        }
    }));
}

RoomlinkChatListener2::~RoomlinkChatListener2() {
    auto& gm = app().state<GameManager>();
    if (gm.invitationDialog == &object()) {
        gm.invitationDialog = nullptr;
    }
}

void RoomlinkChatListener2::Start() {
    app().state<GameManager>().invitationDialog = &object();
    animator.setActive(false);
    okButton.setActive(false);
}

void RoomlinkChatListener2::showInvitationDialog(const std::string& name, const std::string& id,
                                                 const std::optional<std::string>& room) {
    // The two arguments part here: with name "u17" and id "Mia", friendID becomes "u17" for the
    // backend while the text names Mia. Swapped, the backend would be sent a display name.
    friendID = name;
    rejectButton.setActive(true);
    acceptButton.setActive(true);
    type = "invited";
    senderID = id;
    roomName = room;
    text.setText(
        platform::fillPlaceholders(translate("Core", "%1 want to add you to Friends"), {id}));
    animator.setActive(true);
    animator.playAnimation(std::string(kShowState));
}

void RoomlinkChatListener2::accept() {
    platform::BackendClient* backend = app().services().backend.get();
    if (backend == nullptr || friendID.empty()) {
        log("Error adding friend: " +
            std::string(backend == nullptr ? "no backend client" : "no player to add"));
        addedFriendWindow.setActive(true);
        playHide();
        return;
    }
    backend->addFriend(friendID,
                       alive_.guard(*this,
                                    [this] {
                                        addedFriendWindow.setActive(true);
                                        log("Added friend successfully");
                                    }),
                       alive_.guard(*this, [this](const platform::BackendError& error) {
                           addedFriendWindow.setActive(true);
                           log("Error adding friend: " + error.codeName);
                       }));
    playHide();
}

void RoomlinkChatListener2::hideDialog(const std::string& answer) {
    playHide();
    // The dialog is already closing at this point, whatever the answer. Only a rejection with a
    // known friendID goes on to the backend.
    if (answer != kRejected || friendID.empty()) {
        return;  // dismissed: the request stays open in the friend list
    }
    platform::BackendClient* backend = app().services().backend.get();
    if (backend == nullptr) {
        log("Friend request not declined: no backend client");
        return;
    }
    backend->declineFriend(friendID,
                           alive_.guard(*this, [this] { log("Friend request declined"); }),
                           alive_.guard(*this, [this](const platform::BackendError& error) {
                               // His add may not have reached the backend yet: the request then
                               // stays listed.
                               log("Friend request not declined: " + error.codeName);
                           }));
}

void RoomlinkChatListener2::playHide() {
    // The buttons go first, so no second answer can be pressed while the animation runs;
    // showInvitationDialog brings them back for the next request.
    rejectButton.setActive(false);
    acceptButton.setActive(false);
    animator.playAnimation(std::string(kHideState));
}

}  // namespace ludo
