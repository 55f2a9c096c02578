/*
 * Runs the friends panel: it builds a row per friend or request, fills in names, status and
 * pictures as they arrive, and sends out invitations, challenges, answers and removals. Backend
 * answers can come after the list was rebuilt or closed, so requests that touch a row remember
 * build_ and check it through stillShown. friendsObjects holds the listed rows, tallyhubRows_ ties
 * some of them to ids for status updates, and removed_ marks rows that must stay hidden.
 * addTallyhubFriends and hideFriends reset the three together and raise build_.
 */
#include "menu/FacebookFriendsMenu.h"

#include <algorithm>
#include <cctype>

#include "account/FacebookManager.h"
#include "menu/InitMenuScript.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "state/DecimalText.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"
#include "state/StaticGameVariablesController.h"
#include "state/StaticStrings.h"
#include "state/Wallet.h"

namespace ludo {

namespace {

// Names of children looked up in the row copies. The lookups are checked for null, so a template
// may leave a part out.
constexpr std::string_view kName = "FriendName";
constexpr std::string_view kInviteButton = "InviteFriendButton";
constexpr std::string_view kDeleteButton = "DeleteFriend";
constexpr std::string_view kAcceptButton = "AcceptFriend";
constexpr std::string_view kDeclineButton = "DeclineFriend";
constexpr platform::Color kRequestSentColour{0.55F, 0.53F, 0.63F, 1};
// The picture lies inside the frame, two levels below the row; loadImage counts on that depth to
// find the row again.
constexpr std::string_view kAvatar = "Avatar/FriendAvatar";
constexpr std::string_view kAvatarFrame = "Avatar";

std::string lowerAscii(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which bytes above 127 have where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isContinuationByte(char c) {
    // In UTF-8 the bytes after a character's first one have 10 as their top bits. "é" is C3 A9: C3
    // masked gives C0 and starts a character, A9 masked gives 80 and continues it.
    return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U;
}

// Byte offset where character `n` starts (or the length, when there are fewer).
std::size_t offsetOfCharacter(const std::string& text, std::size_t n) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size(); ++at) {
        if (!isContinuationByte(text[at])) {
            // For "éa" and n = 1: byte 0 starts character 0, byte 1 is skipped as a continuation,
            // and byte 2 starts character 1, so 2 is returned.
            if (seen == n) {
                return at;
            }
            ++seen;
        }
    }
    return text.size();
}

std::size_t characterCount(const std::string& text) {
    // Counting first bytes counts characters: "é" has two bytes and counts once.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); }));
}

}  // namespace

TallyhubFriendScript::TallyhubFriendScript(platform::UiObject& rowObject, std::string id)
    : row(&rowObject),
      tallyhubID(std::move(id)),
      statusIndicator(rowObject.child("statusIndicator")),
      statusIndicatorText(rowObject.child("statusIndicatorText")) {}

void TallyhubFriendScript::showStatus(int status, const platform::App& app) {
    // A friend who has not yet answered keeps "Request sent"; a presence update must not overwrite
    // it.
    if (requestSent) {
        return;
    }
    // 0 is shown as offline and 2 as online. Other values leave the row as it was.
    if (status != 0 && status != 2) {
        return;
    }
    const bool online = status == 2;
    if (statusIndicatorText != nullptr) {
        statusIndicatorText->setText(online ? app.translate("Core", "Online")
                                            : app.translate("Core", "Offline"));
    }
    if (statusIndicator != nullptr) {
        statusIndicator->setColor(online ? kOnline : kOffline);
    }
}

void TallyhubFriendScript::showRequestSent(const platform::App& app) {
    // Set even if the row has neither indicator, so that showStatus leaves this row alone from now
    // on.
    requestSent = true;
    if (statusIndicatorText != nullptr) {
        statusIndicatorText->setText(app.translate("Core", "Request sent"));
    }
    if (statusIndicator != nullptr) {
        statusIndicator->setColor(kRequestSentColour);
    }
}

FacebookFriendsMenu::FacebookFriendsMenu(platform::App& app, platform::UiObject& object)
    : Component(app, object),
      list(wire("list")),
      friendTemplate(wire("friendTemplate")),
      friendTemplate2(wire("friendTemplate2")),
      requestTemplate(wire("requestTemplate")),
      friendsMenu(wire("friendsMenu")),
      filterInputField(wire("filterInputField")),
      confirmDialog(wire("confirmDialog")),
      confirmDialogText(wire("confirmDialog/confirmDialogText")),
      confirmDialogButton(wire("confirmDialog/confirmDialogButton")),
      emptyText(wire("friendsMenu/emptyText")) {}

FacebookFriendsMenu::~FacebookFriendsMenu() {
    auto& gm = app().state<GameManager>();
    // Cleared only if it still points here; another menu may have registered itself meanwhile.
    if (gm.facebookFriendsMenu == this) {
        gm.facebookFriendsMenu = nullptr;
    }
    if (auto* facebook =
            app().findPersistentAs<FacebookManager>(std::string(FacebookManager::ObjectName))) {
        if (facebook->facebookFriendsMenu == this) {
            facebook->facebookFriendsMenu = nullptr;
            // The callback calls into this menu, so it goes together with the pointer.
            facebook->addFacebookFriend = nullptr;
        }
    }
}

void FacebookFriendsMenu::Start() {
    tallyhubManager = GameManager::Instance().tallyhubManager;
    if (tallyhubManager != nullptr) {
        tallyhubManager->announceFriendRequests();
    }
    // The templates stay hidden; makeRow switches on the copies.
    friendTemplate.setActive(false);
    friendTemplate2.setActive(false);
    requestTemplate.setActive(false);
    confirmDialog.setActive(false);
    object().setActive(false);
    // Input fields tell nobody when their text changes, so the panel looks every frame.
    scheduler().addFrameUpdate(this, [this](double) {
        const std::string filter = filterInputField.text();
        if (filter != appliedFilter_) {
            // Remembered even while the panel is hidden; rows are filtered just when it is active.
            // Comparing with the last text spares the walk over the rows in frames without a
            // change.
            appliedFilter_ = filter;
            if (object().active()) {
                FilterFriends();
            }
        }
    });
    if (auto* facebook =
            app().findPersistentAs<FacebookManager>(std::string(FacebookManager::ObjectName))) {
        facebook->facebookFriendsMenu = this;
        facebook->addFacebookFriend = alive_.guard(*this, [this](const InvitableFriend& f) {
            AddFacebookFriend(f.name, f.id, f.pictureUrl);
        });
    }
}

// Shortens by characters, not bytes, so that the cut does not fall inside a multi-byte letter.
std::string FacebookFriendsMenu::ShortName(const std::string& name) {
    if (characterCount(name) <= kShortNameLimit) {
        return name;
    }
    return name.substr(0, offsetOfCharacter(name, kShortNameKeep)) + "...";
}

platform::UiObject* FacebookFriendsMenu::makeRow(platform::UiObject& rowTemplate,
                                                 const std::string& name) {
    // The counter is not reset when the list is rebuilt, so later rows get new names.
    platform::UiObject* row =
        engine().instantiate(rowTemplate, list, "row" + std::to_string(rowsMade_++));
    if (row == nullptr) {
        log("Friend row could not be made for " + name);
        return nullptr;
    }
    row->setActive(true);
    row->setScale({1, 1});
    if (platform::UiObject* label = row->child(kName)) {
        label->setText(ShortName(name));
    }
    return row;
}

// Replaces the whole list. ids sets the number of rows; where names or states is shorter, the name
// counts as empty and the state as Friend. A received request gets a row with accept and decline
// buttons, the other states a friend row.
void FacebookFriendsMenu::addTallyhubFriends(const std::vector<std::string>& ids,
                                             const std::vector<std::string>& names,
                                             const std::vector<std::string>& /*thirdList*/,
                                             const std::vector<platform::FriendState>& states) {
    auto* pictures = app().findPersistentAs<StaticGameVariablesController>(
        std::string(StaticGameVariablesController::ObjectName));
    // Taken before the rows are made, because the answers in getFriendImageUrl look up numbered
    // avatars here. Without the container the list is empty and a row keeps its template picture.
    playersAvatars = pictures != nullptr ? pictures->avatars : std::vector<platform::Picture>{};
    for (platform::UiObject* row : friendsObjects) {
        row->destroy();
    }
    friendsObjects.clear();
    tallyhubRows_.clear();
    removed_.clear();
    // Answers to requests from the previous list now fail stillShown and leave the new rows alone.
    ++build_;
    object().setActive(true);
    friendsMenu.setActive(true);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::string& id = ids[i];
        const std::string name = i < names.size() ? names[i] : std::string{};
        const platform::FriendState state =
            i < states.size() ? states[i] : platform::FriendState::Friend;
        platform::UiObject* row = state == platform::FriendState::RequestReceived
                                      ? makeRequestRow(id, name)
                                      : makeFriendRow(id, name, state);
        if (row == nullptr) {
            // A row that could not be made is left out and the rest of the list still appears.
            continue;
        }
        platform::UiObject* image = row->child(kAvatar);
        platform::UiObject* frame = row->child(kAvatarFrame);
        if (image != nullptr && frame != nullptr) {
            getFriendImageUrl(id, *image, *frame);
        }
        friendsObjects.push_back(row);
        // Hidden until its name arrives: a friend is never listed without one.
        row->setActive(!name.empty());
    }
    refreshEmptyText();
}

platform::UiObject* FacebookFriendsMenu::makeFriendRow(const std::string& id,
                                                       const std::string& name,
                                                       platform::FriendState state) {
    platform::UiObject* row = makeRow(friendTemplate2, name);
    if (row == nullptr) {
        return nullptr;
    }
    // Ties the row to its id for updateFriendStatus. Request rows get no such entry, so presence
    // updates pass them by.
    tallyhubRows_.emplace_back(*row, id);
    if (state == platform::FriendState::RequestSent) {
        tallyhubRows_.back().showRequestSent(app());
    }
    if (platform::UiObject* invite = row->child(kInviteButton)) {
        // Cleared first so that the button ends up with exactly this one action.
        invite->clearClickListeners();
        invite->addClickListener([this, id] { ChallengeFriend(id); });
    }
    if (platform::UiObject* remove = row->child(kDeleteButton)) {
        remove->clearClickListeners();
        remove->addClickListener([this, id, name, row] { RemoveFriend(id, name, *row); });
    }
    return row;
}

platform::UiObject* FacebookFriendsMenu::makeRequestRow(const std::string& id,
                                                        const std::string& name) {
    platform::UiObject* row = makeRow(requestTemplate, name);
    if (row == nullptr) {
        return nullptr;
    }
    if (platform::UiObject* accept = row->child(kAcceptButton)) {
        accept->clearClickListeners();
        accept->addClickListener([this, id, row] { AcceptRequest(id, *row); });
    }
    if (platform::UiObject* decline = row->child(kDeclineButton)) {
        decline->clearClickListeners();
        decline->addClickListener([this, id, row] { DeclineRequest(id, *row); });
    }
    return row;
}

// Accepting means adding the sender as a friend. The row is not changed here: on success the
// friends are fetched again, and on failure it stays with its buttons so that the player can try
// again.
void FacebookFriendsMenu::AcceptRequest(const std::string& id, platform::UiObject& row) {
    platform::BackendClient* backend = app().services().backend.get();
    if (backend == nullptr) {
        log("Friend request not accepted: no backend client");
        return;
    }
    // Kept as a copy in the callbacks, to be compared with the value build_ has when the answer
    // arrives.
    const std::uint64_t build = build_;
    backend->addFriend(
        id,
        alive_.guard(*this,
                     [this, id, build, target = &row] {
                         log("Friend request accepted: " + id);
                         // Rebuilt from the backend: the row becomes a friend's, with presence.
                         if (stillShown(target, build) && tallyhubManager != nullptr) {
                             tallyhubManager->GetTallyhubFriends();
                         }
                     }),
        alive_.guard(*this, [this, id](const platform::BackendError& error) {
            log("Friend request from " + id + " not accepted: " + error.codeName);
            if (auto* menu = GameManager::Instance().initMenuScript) {
                menu->showNotice(translate("Core",
                                           "The friend request could not be accepted. "
                                           "Try again in a moment."));
            }
        }));
}

// Unlike accepting, this fetches nothing again: the row is dropped once the backend confirms, or
// when it says there is no such request any more. After other errors the row stays.
void FacebookFriendsMenu::DeclineRequest(const std::string& id, platform::UiObject& row) {
    platform::BackendClient* backend = app().services().backend.get();
    if (backend == nullptr) {
        log("Friend request not declined: no backend client");
        return;
    }
    const std::uint64_t build = build_;
    backend->declineFriend(
        id,
        alive_.guard(*this,
                     [this, id, build, target = &row] {
                         log("Friend request declined: " + id);
                         if (stillShown(target, build)) {
                             dropRow(*target);
                         }
                     }),
        alive_.guard(*this, [this, id, build, target = &row](const platform::BackendError& error) {
            log("Friend request from " + id + " not declined: " + error.codeName);
            // Withdrawn by its sender meanwhile: there is nothing left to answer.
            if (error.codeName == "NotAFriend" && stillShown(target, build)) {
                dropRow(*target);
            }
        }));
}

// A friendship ends both ways: without this he would come back as a request on the next opening.
void FacebookFriendsMenu::forgetFollower(const std::string& id) {
    // Called once a removal has succeeded. Both outcomes go to the log and change nothing on the
    // panel.
    platform::BackendClient* backend = app().services().backend.get();
    if (backend == nullptr) {
        return;
    }
    backend->declineFriend(
        id, alive_.guard(*this, [this, id] { log("No longer in the list of " + id); }),
        alive_.guard(*this, [this, id](const platform::BackendError& error) {
            // NotAFriend: he had never added us back, nothing to end on his side.
            if (error.codeName != "NotAFriend") {
                log("Still in the list of " + id + ": " + error.codeName);
            }
        }));
}

void FacebookFriendsMenu::dropRow(platform::UiObject& row) {
    // The row is hidden, not destroyed, and stays in friendsObjects, so the positions that
    // updateName uses do not shift. The mark keeps updateName and FilterFriends from showing it
    // again.
    removed_.push_back(&row);
    row.setActive(false);
    refreshEmptyText();
}

void FacebookFriendsMenu::updateName(int i, const std::string& text, const std::string& /*id*/) {
    // i is a position in friendsObjects. The list may have been emptied or shortened since the
    // name was asked for, so a position outside it is ignored.
    if (i < 0 || static_cast<std::size_t>(i) >= friendsObjects.size()) {
        return;
    }
    platform::UiObject* row = friendsObjects[static_cast<std::size_t>(i)];
    if (text.empty() || isRemoved(row)) {
        return;  // a friend without a name stays hidden, and a removed one
    }
    row->setActive(true);
    if (platform::UiObject* label = row->child(kName)) {
        label->setText(text);
    }
    // A name that the filter excludes stays hidden.
    if (!filterInputField.text().empty()) {
        FilterFriends();
    }
    refreshEmptyText();
}

void FacebookFriendsMenu::updateFriendStatus(int status, const std::string& id) {
    // The loop goes on after a match, so rows sharing an id are updated together.
    for (TallyhubFriendScript& script : tallyhubRows_) {
        if (script.tallyhubID == id) {
            script.showStatus(status, app());
        }
    }
}

bool FacebookFriendsMenu::stillShown(const platform::UiObject* row, std::uint64_t build) const {
    // The order matters: build is compared first, so a pointer from an earlier list is not
    // followed after its row was destroyed. The address alone would not do, since a new row could
    // be given an old one's. The last test makes sure that the row is in the current list.
    return build == build_ && row != nullptr && !row->destroyed() &&
           std::find(friendsObjects.begin(), friendsObjects.end(), row) != friendsObjects.end();
}

// Picks the picture from the friend's record: a number selects one of the bundled avatars, the
// social-network index leads to the address stored in the record, which loadImage then downloads.
void FacebookFriendsMenu::getFriendImageUrl(const std::string& id, platform::UiObject& image,
                                            platform::UiObject& imageObject) {
    platform::BackendClient* backend = app().services().backend.get();
    if (backend == nullptr) {
        log("Data updated error no backend client");
        return;
    }
    // The frame's parent is the row, which is what friendsObjects holds and stillShown looks for.
    platform::UiObject* row = image.parent() != nullptr ? imageObject.parent() : nullptr;
    const std::uint64_t build = build_;
    backend->getUserData(
        id,
        alive_.guard(*this,
                     [this, row, build, target = &image,
                      frame = &imageObject](const platform::UserData& data) {
                         if (!stillShown(row, build)) {
                             return;
                         }
                         frame->setActive(true);
                         const auto index = data.find(std::string(MyPlayerData::AvatarIndexKey));
                         // A record without the key gives an empty text, which is handled like
                         // other values that are not the social-network index.
                         const std::string avatarIndex =
                             index == data.end() ? std::string{} : index->second.value;
                         if (avatarIndex != MyPlayerData::FacebookAvatarIndex) {
                             const auto number = parseInt32(avatarIndex);
                             // The sign is tested before the cast to an unsigned type. A number
                             // beyond the list, or a text that is no number, leaves the picture as
                             // it is.
                             if (number && *number >= 0 &&
                                 static_cast<std::size_t>(*number) < playersAvatars.size()) {
                                 target->setPicture(
                                     playersAvatars[static_cast<std::size_t>(*number)]);
                             }
                             return;
                         }
                         const auto url = data.find(std::string(MyPlayerData::PlayerAvatarUrlKey));
                         if (url != data.end() && !url->second.value.empty()) {
                             loadImage(url->second.value, *target);
                         }
                     }),
        alive_.guard(*this, [this](const platform::BackendError& error) {
            log("Data updated error " + error.message);
        }));
}

void FacebookFriendsMenu::loadImage(const std::string& url, platform::UiObject& image) {
    // showFriends passes no address, so its rows keep the template's picture.
    if (url.empty()) {
        return;
    }
    // Up from the picture to its frame, then to the row.
    platform::UiObject* row = image.parent() != nullptr ? image.parent()->parent() : nullptr;
    const std::uint64_t build = build_;
    engine().downloadPicture(
        url, alive_.guard(*this, [this, row, build, target = &image](
                                     std::optional<platform::Picture> picture, std::string error) {
            // Checked anew, because the list may have changed between the record's answer and the
            // end of the download.
            if (!stillShown(row, build)) {
                return;
            }
            if (!picture) {
                log("Friend picture not loaded: " + error);
                return;
            }
            target->setPicture(*picture);
        }));
}

// Adds to the rows already listed without clearing them. The lists are paired up to the shorter
// one; if either is null, the panel just opens.
void FacebookFriendsMenu::showFriends(const std::vector<std::string>* friendsNames,
                                      const std::vector<std::string>* friendsIDs,
                                      const std::vector<std::string>* /*friendsAvatars*/) {
    object().setActive(true);
    friendsMenu.setActive(true);
    if (friendsNames != nullptr && friendsIDs != nullptr) {
        for (std::size_t i = 0; i < friendsNames->size() && i < friendsIDs->size(); ++i) {
            AddFacebookFriend((*friendsNames)[i], (*friendsIDs)[i], {});
        }
    }
    refreshEmptyText();
}

void FacebookFriendsMenu::AddFacebookFriend(const std::optional<std::string>& name,
                                            const std::string& id, const std::string& avatarUrl) {
    // An absent name makes no row; an empty one would.
    if (!name) {
        return;
    }
    platform::UiObject* row = makeRow(friendTemplate, *name);
    if (row == nullptr) {
        return;
    }
    if (platform::UiObject* invite = row->child(kInviteButton)) {
        invite->clearClickListeners();
        invite->addClickListener([this, id] { InviteFriend(id); });
    }
    // Listed before its picture is requested, because stillShown refuses a row that is not in
    // friendsObjects.
    friendsObjects.push_back(row);
    if (platform::UiObject* image = row->child(kAvatar)) {
        loadImage(avatarUrl, *image);
    }
    if (!filterInputField.text().empty()) {
        // makeRow switches the row on, so a filter already typed has to be applied to it.
        FilterFriends();
    }
    refreshEmptyText();
}

// Just asks for confirmation; the removal starts from the dialog's button. The list can be rebuilt
// while the dialog is open, so the button checks the row again when it is pressed.
void FacebookFriendsMenu::RemoveFriend(const std::string& id, const std::string& /*name*/,
                                       platform::UiObject& row) {
    log("click");
    confirmDialog.setActive(true);
    // Read from the label and not from the name given when the row was made, since updateName may
    // have filled it in later.
    const platform::UiObject* label = row.child(kName);
    confirmDialogText.setText(
        platform::fillPlaceholders(translate("Core", "Remove %1 from your friends?"),
                                   {label != nullptr ? label->text() : std::string{}}));
    // Without this the button would still carry the action for a friend asked about earlier and
    // remove him as well.
    confirmDialogButton.clearClickListeners();
    confirmDialogButton.addClickListener([this, id, target = &row] {
        confirmDialog.setActive(false);
        // Compares addresses without following the pointer, so it also works for a row that has
        // been destroyed.
        if (std::find(friendsObjects.begin(), friendsObjects.end(), target) ==
            friendsObjects.end()) {
            log("Friend removal dropped: the list was closed");
            return;
        }
        removeFriendRequest(id, *target);
    });
}

void FacebookFriendsMenu::CancelRemove() {
    // The waiting action goes too, and with it the pointer to the row it would have used.
    confirmDialogButton.clearClickListeners();
    confirmDialog.setActive(false);
}

// Hides the row first and asks the backend afterwards. A failure brings the row back if the same
// list is still shown; a success goes on to end the other side through forgetFollower.
void FacebookFriendsMenu::removeFriendRequest(const std::string& id, platform::UiObject& row) {
    log("REMOVE CLICK");
    platform::BackendClient* backend = app().services().backend.get();
    if (backend == nullptr) {
        log("Error removing friend: no backend client");
        return;
    }
    // Hidden at once: the player asked for it, the answer only tells the log.
    row.setActive(false);
    // Marked as well as hidden, because typing in the filter while the answer is awaited would
    // otherwise bring the row back.
    removed_.push_back(&row);
    refreshEmptyText();
    const std::uint64_t build = build_;
    backend->removeFriend(
        id,
        alive_.guard(*this,
                     [this, id, build, target = &row] {
                         log("Removed friend successfully");
                         if (stillShown(target, build)) {
                             target->setActive(false);
                         }
                         // Outside the stillShown test: the other side has to be ended even if the
                         // list was closed meanwhile.
                         forgetFollower(id);
                     }),
        alive_.guard(*this, [this, build, target = &row](const platform::BackendError& error) {
            log("Error removing friend: " + error.codeName);
            if (stillShown(target, build)) {
                // The mark goes before the row returns, or the next filtering would skip it and
                // later names would be ignored.
                std::erase(removed_, target);
                target->setActive(true);  // still a friend: show him again
                refreshEmptyText();
            }
        }));
}

void FacebookFriendsMenu::hideFriends() {
    // Emptied so that the next opening starts with the full list.
    filterInputField.setText("");
    for (platform::UiObject* row : friendsObjects) {
        row->destroy();
    }
    friendsObjects.clear();
    tallyhubRows_.clear();
    removed_.clear();
    // Answers still under way for these rows are ignored from now on.
    ++build_;
    // The confirmation may still be open for a row that has just been destroyed.
    confirmDialog.setActive(false);
    friendsMenu.setActive(false);
    object().setActive(false);
}

// Shows the named rows whose label contains the typed text, ignoring ASCII case.
void FacebookFriendsMenu::FilterFriends() {
    const std::string filter = lowerAscii(filterInputField.text());
    for (platform::UiObject* row : friendsObjects) {
        const platform::UiObject* label = row->child(kName);
        const std::string name = label != nullptr ? label->text() : std::string{};
        if (name.empty() || isRemoved(row)) {
            continue;  // no name yet, or removed: stays hidden
        }
        // "AN" becomes "an" and is found in "hanna" at position 1, so the row shows. An empty
        // filter is found at position 0 of any name, which brings back the rows hidden earlier.
        row->setActive(lowerAscii(name).find(filter) != std::string::npos);
    }
    refreshEmptyText();
}

void FacebookFriendsMenu::InviteFriend(const std::string& id) {
    log(id);
    platform::SocialSdk* social = app().services().social.get();
    if (social == nullptr) {
        log("Invitation not sent: the social network is not available");
        return;
    }
    social->appRequest(
        translate("Core", StaticStrings::facebookInviteMessage), {id},
        alive_.guard(*this, [this](const platform::AppRequestResult& result) {
            log("RESULT: Cancelled - " + std::string(result.cancelled ? "True" : "False"));
            // A reward is claimed just for a request that was neither cancelled nor answered with
            // an error.
            if (!result.cancelled && result.error.empty()) {
                // The server checks the request with the social network and pays it once.
                Wallet(app()).claimReward("invite", result.requestId, nullptr);
            }
            std::string raw = "{\"cancelled\":" + std::string(result.cancelled ? "true" : "false");
            raw += ",\"error\":\"" + result.error + "\",\"request\":\"" + result.requestId + "\"}";
            log("REQUEST RESULT: " + raw);
        }));
}

void FacebookFriendsMenu::ChallengeFriend(const std::string& id) {
    log("Challenge friend: " + id);
    // The panel closes whatever happens next, so the notice about a missing room is not shown with
    // the friends list still open.
    hideFriends();
    auto& gm = GameManager::Instance();
    if (gm.tallyhubManager == nullptr) {
        log("Challenge not sent: no online manager");
        return;
    }
    // Without a room code the friend would get an invitation nobody can join.
    if (!gm.privateRoomID || gm.privateRoomID->empty()) {
        log("Challenge not sent: no private room to invite to");
        if (gm.initMenuScript != nullptr) {
            gm.initMenuScript->showNotice(translate(
                "Core", "Create a private room first, then challenge a friend from its screen."));
        }
        return;
    }
    // Payout and room code travel in one text, separated by a semicolon: a payout of 500 and room
    // "ABC" give "500;ABC".
    gm.tallyhubManager->challengeFriend(id,
                                        std::to_string(gm.payoutCoins) + ";" + *gm.privateRoomID);
}

// Called after rows are added, hidden or shown again. It looks at visibility, not at the list's
// size, so the text also appears when the filter hides the rows or their names have not arrived.
void FacebookFriendsMenu::refreshEmptyText() {
    // any_of is false for an empty list, so the text shows then too.
    const bool anyShown = std::any_of(friendsObjects.begin(), friendsObjects.end(),
                                      [](const platform::UiObject* row) { return row->active(); });
    emptyText.setActive(!anyShown);
}

}  // namespace ludo
