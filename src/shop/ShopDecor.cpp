/*
 * Colours the shop's tabs so that the selected one stands out, and writes the invitation reward
 * into its label.
 */
#include "shop/ShopDecor.h"

#include <algorithm>
#include <string>

#include "state/CoinText.h"
#include "state/StaticStrings.h"

namespace ludo {

ChangeStoreTabsColor::ChangeStoreTabsColor(platform::App& app, platform::UiObject& object,
                                           int tabCount)
    : Component(app, object) {
    // Start() reads tab kStartTab, so at least three tabs are wired even if fewer are asked for.
    for (int i = 0; i < std::max(tabCount, kStartTab + 1); ++i) {
        tabs.push_back(&wire("tabs/" + std::to_string(i)));
    }
}

void ChangeStoreTabsColor::Start() {
    // Must be read before the first recolouring: the start tab's original colour becomes the
    // colour of whichever tab is selected.
    normalColor = tabs[kStartTab]->color();
    SetSelectectedTab(kStartTab);
}

void ChangeStoreTabsColor::SetSelectectedTab(int index) {
    // An unknown index keeps the current selection.
    if (index < 0 || index >= static_cast<int>(tabs.size())) {
        log("No shop tab " + std::to_string(index));
        return;
    }
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        tabs[i]->setColor(static_cast<int>(i) == index ? normalColor : otherColor);
    }
}

void InviteRewardTextScript::Start() {
    object().setText(
        // Says where the coins come from: nothing here is pressed for them.
        platform::fillPlaceholders(translate("Core",
                                             "Invite a friend from the social network "
                                             "in Friends: %1 coins for each invitation."),
                                   {coins::plain(StaticStrings::rewardCoinsForFriendInvite)}));
}

}  // namespace ludo
