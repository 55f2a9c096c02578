/*
 * Fills the shop window with its tabs, pack rows and coin rows, and makes the purchase component
 * when it is absent. buildShop runs as part of the menu scene and hands the window to the menu;
 * ensurePurchaseComponent works apart from it, on a component that survives scene changes. Pack
 * rows are set up through callbacks that receive a row and its index, whereas coin rows are
 * counted from the product list. Chat and emoji rows share one confirmation dialog.
 */
#include "scenes/ShopScene.h"

#include <string>

#include "match/ShopRows.h"
#include "menu/InitMenuScript.h"
#include "platform/App.h"
#include "platform/SceneControls.h"
#include "shop/IAPController.h"
#include "shop/PackRows.h"
#include "shop/ShopDecor.h"

namespace ludo::shop {

namespace {

const std::string kShop = "InitMenuScript/shopWindow";
// Used both for the page paths "pages/0" to "pages/2" and as the tab count given to
// ChangeStoreTabsColor, so the two cannot disagree.
constexpr int kTabs = 3;

using platform::control;

// Tab i shows page i; the tab colours follow.
void bindTabs(platform::App& app, ChangeStoreTabsColor& tabs) {
    for (int i = 0; i < kTabs; ++i) {
        control(app, kShop + "/pages/" + std::to_string(i));
    }
    // Sets all pages on each call, so whichever page was open before is closed without having to
    // be remembered.
    auto showPage = [&app](int index) {
        for (int i = 0; i < kTabs; ++i) {
            control(app, kShop + "/pages/" + std::to_string(i)).setActive(i == index);
        }
    };
    showPage(ChangeStoreTabsColor::kStartTab);
    for (int i = 0; i < kTabs; ++i) {
        // showPage is captured by copy because it is a local of this function; the copy holds
        // nothing but the reference to the App.
        tabs.tabs[static_cast<std::size_t>(i)]->addClickListener([&tabs, showPage, i] {
            tabs.SetSelectectedTab(i);
            showPage(i);
        });
    }
}

void buildPackLists(platform::App& app) {
    platform::UiObject& confirm = control(app, kShop + "/packConfirm");
    confirm.setActive(false);
    control(app, kShop + "/packConfirm/closeButton").addClickListener([&confirm] {
        confirm.setActive(false);
    });
    app.addSceneComponent<AddChatBubbles>(
        kShop + "/AddChatBubbles", [&app, &confirm](platform::UiObject& row, int index) {
            auto& chat = app.addSceneComponent<ChatShopController>(row.path());
            // The shared dialog is handed over before the row is filled and before its button can
            // be pressed.
            chat.confirm = &confirm;
            chat.fillData(index);
            chat.button.addClickListener([&chat] { chat.buyChat(); });
        });
    app.addSceneComponent<AddEmojiBubbles>(
        kShop + "/AddEmojiBubbles", [&app, &confirm](platform::UiObject& row, int index) {
            auto& emoji = app.addSceneComponent<EmojiShopController>(row.path());
            emoji.confirm = &confirm;
            emoji.fillData(index);
            emoji.button.addClickListener([&emoji] { emoji.buyEmoji(); });
        });
}

void buildCoinRows(platform::App& app) {
    // Rows are numbered from 1, and the last number equals the product count: three products would
    // give "BuyItemControl/1" to "BuyItemControl/3". The number goes to the row as well as into
    // its path.
    for (int number = 1; number <= static_cast<int>(IAPController::Products.size()); ++number) {
        const std::string path = kShop + "/BuyItemControl/" + std::to_string(number);
        auto& row = app.addSceneComponent<BuyItemControl>(path, number);
        control(app, path + "/buyItem").addClickListener([&row] { row.buyItem(); });
    }
}

}  // namespace

void buildShop(platform::App& app, InitMenuScript& menu) {
    menu.shopWindow = &control(app, kShop);
    auto& tabs =
        app.addSceneComponent<ChangeStoreTabsColor>(kShop + "/ChangeStoreTabsColor", kTabs);
    bindTabs(app, tabs);
    buildPackLists(app);
    buildCoinRows(app);
    app.addSceneComponent<InviteRewardTextScript>(kShop + "/InviteRewardTextScript");
}

void ensurePurchaseComponent(platform::App& app) {
    const std::string name(IAPController::ObjectName);
    // Makes repeated calls harmless: an existing component keeps its state, and no second one is
    // added.
    if (app.findPersistentAs<IAPController>(name) == nullptr) {
        app.addPersistent<IAPController>(name);
    }
}

}  // namespace ludo::shop
