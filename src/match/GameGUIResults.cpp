// The match flow's results window, the opponents' avatars, and sharing.

#include "match/GameGUIController.h"

#include <optional>

#include "match/GameFinishWindowController.h"
#include "match/PlayerAvatarController.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "state/GameManager.h"
#include "state/LocalPreferences.h"
#include "state/MyPlayerData.h"
#include "state/StaticStrings.h"

namespace ludo {

void GameGUIController::ShowGameFinishWindow() {
    if (phase_ == Phase::Results) {
        return;
    }
    enter(Phase::Results);
    std::vector<PlayerPtr> others;
    for (std::size_t i = 0; i < playerObjects.size(); ++i) {
        const PlayerAvatarController* panel = panelOf(static_cast<int>(i));
        if (panel != nullptr && panel->Active && !panel->finished) {
            others.push_back(playerObjects[i]);
        }
    }
    log("ActiveRoomName: " + ActiveRoomName);
    GameFinishWindow.showWindow(playersFinished, others, firstPlacePrize, secondPlacePrize,
                                ActiveRoomName, myId);
    ActiveRoomName.clear();
    if (onMatchClosed) {
        onMatchClosed();
    }
}

// The info window of an opponent cannot be closed yet, so the tap opens nothing for now.
void GameGUIController::ButtonClick(const std::string& id) {
    log("Player info is not available yet: " + id);
}

void GameGUIController::FacebookShare() {
    if (app().preferences().getString(LocalPreferences::LoggedType) !=
        LocalPreferences::LoggedTypeFacebook) {
        return;
    }
    auto* social = app().services().social.get();
    if (social == nullptr) {
        log("ShareLink Error: no social network");
        return;
    }
    social->shareLink(StaticStrings::StoreLink(),
                      std::string(StaticStrings::facebookShareLinkTitle), "",
                      [this](const platform::ShareResult& result) { ShareCallback(result); });
}

void GameGUIController::ShareCallback(const platform::ShareResult& result) {
    if (result.cancelled || !result.error.empty()) {
        log("ShareLink Error: " + result.error);
        return;
    }
    if (!result.postId.empty()) {
        log(result.postId);
        return;
    }
    if (gm_.tallyhubManager != nullptr) {
        gm_.tallyhubManager->addCoinsRequest(StaticStrings::rewardCoinsForShareViaFacebook);
    } else if (MyPlayerData* data = gm_.myPlayerData.get()) {
        // No online manager (a scene run on its own): the reward is written the same way.
        data->UpdateUserData(
            {{std::string(MyPlayerData::CoinsKey),
              std::to_string(data->GetCoins() + StaticStrings::rewardCoinsForShareViaFacebook)}});
    } else {
        log("No player record: the share reward is not paid");
    }
    log("ShareLink success!");
}

void GameGUIController::ShareScreenShot() {
    const std::string text =
        std::string(StaticStrings::ShareScreenShotText) + " " + StaticStrings::StoreLink();
    engine().captureScreen([this, text](std::optional<std::string> path) {
        auto* sheet = app().services().shareSheet.get();
        if (!path || sheet == nullptr) {
            log("Screenshot share unavailable");
            return;
        }
        sheet->shareScreenshot(*path, text);
    });
}

}  // namespace ludo
