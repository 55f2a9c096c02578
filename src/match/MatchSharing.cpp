/*
 * Offers the game's store link or a screenshot to other apps, and claims a reward for a link post
 * that can be proved. ShareButton picks the route from the stored login type: Facebook players go
 * through FacebookShare, whose answer arrives later in ShareCallback, and others get the device's
 * share sheet. Only the Facebook route leads to a reward claim, and only with a post id. Where a
 * service is absent, the attempt ends with a log line.
 */
#include "match/MatchSharing.h"

#include <optional>
#include <string>

#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "state/GameManager.h"
#include "state/LocalPreferences.h"
#include "state/MyPlayerData.h"
#include "state/StaticStrings.h"
#include "state/Wallet.h"

namespace ludo {

MatchSharing::MatchSharing(platform::App& app) : app_(app), gm_(app.state<GameManager>()) {}

void MatchSharing::FacebookShare() {
    // ShareButton has tested the login type already, but this method is public and can be called
    // directly.
    if (app_.preferences().getString(LocalPreferences::LoggedType) !=
        LocalPreferences::LoggedTypeFacebook) {
        return;
    }
    auto* social = app_.services().social.get();
    if (social == nullptr) {
        app_.log().write("ShareLink Error: no social network");
        return;
    }
    social->shareLink(StaticStrings::StoreLink(),
                      app_.translate("Core", StaticStrings::facebookShareLinkTitle), "",
                      [this](const platform::ShareResult& result) { ShareCallback(result); });
}

void MatchSharing::ShareCallback(const platform::ShareResult& result) {
    // A cancelled share is logged in the same way as a failed one, and its error text may be
    // empty.
    if (result.cancelled || !result.error.empty()) {
        app_.log().write("ShareLink Error: " + result.error);
        return;
    }
    app_.log().write(result.postId);
    if (result.postId.empty()) {
        // The server pays a share it can find on the social network: without the post's id
        // there is nothing to show it.
        app_.log().write("ShareLink success! (no post id: no reward)");
        return;
    }
    // The post id goes along as the proof of this particular share.
    Wallet(app_).claimReward("share", result.postId, nullptr);
    app_.log().write("ShareLink success!");
}

void MatchSharing::ShareButton() {
    if (app_.preferences().getString(LocalPreferences::LoggedType) ==
        LocalPreferences::LoggedTypeFacebook) {
        FacebookShare();
        return;
    }
    auto* sheet = app_.services().shareSheet.get();
    if (sheet == nullptr) {
        app_.log().write("Link share unavailable: no share sheet");
        return;
    }
    sheet->shareText(app_.translate("Core", kShareSubject),
                     app_.translate("Core", StaticStrings::facebookShareLinkTitle) + " " +
                         StaticStrings::StoreLink());
}

void MatchSharing::ShareScreenShot() {
    // The text is put together before the capture and copied into the callback, so it does not
    // depend on this call still running.
    const std::string text = app_.translate("Core", StaticStrings::ShareScreenShotText) + " " +
                             StaticStrings::StoreLink();
    app_.engine().captureScreen([this, text](std::optional<std::string> path) {
        auto* sheet = app_.services().shareSheet.get();
        // An empty path means the capture gave no file. The share sheet is looked up only now,
        // when the picture is ready.
        if (!path || sheet == nullptr) {
            app_.log().write("Screenshot share unavailable");
            return;
        }
        sheet->shareScreenshot(*path, text);
    });
}

}  // namespace ludo
