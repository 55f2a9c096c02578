// The menu's friend list against the backend's own handlers over a real SQLite file: rows wait
// for their names, the filter, removal, presence dots, the challenge over the real chat service,
// and the social network's invitable friends with their coin reward.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "MenuFixture.h"
#include "menu/FacebookFriendsMenu.h"
#include "net/ChatNetClient.h"
#include "net/SocialSandboxSdk.h"
#include "server/app/BackendStack.h"
#include "server/chat/ChatService.h"
#include "state/LocalPreferences.h"

namespace ludo::test {
namespace {

using json = nlohmann::json;

// Drives the friend list through the menu's own buttons while the other players act by direct
// backend calls. SetUp() signs our player in and opens the menu, befriend() and otherPlayer() make
// accounts and requests on the server, and openList() then fetches them into rows, so the friends
// have to exist before the list is opened. The challenge tests add a chat service with two
// clients, whose messages move only when service() is called on them. The last panel test adds a
// sandbox of the social network, and its rewards are checked in the stored record.
const std::string kPanel = "InitMenuScript/fbFriendsMenu";

// Records the private messages in the order they arrive and whether the connection came up, which
// is what the tests wait for.
struct ChatInbox final : platform::ChatListener {
    std::vector<std::pair<std::string, std::string>> privateMessages;  // sender, text
    bool connected = false;
    void OnChatConnected() override { connected = true; }
    void OnPrivateMessage(const std::string& sender, const std::string& message,
                          const std::string&) override {
        privateMessages.emplace_back(sender, message);
    }
};

class FriendsPanel : public MenuFixture {
protected:
    // Another player's account with these record values.
    Login otherPlayer(const std::string& device, const std::map<std::string, std::string>& record) {
        // Coins go through setCoins() while the other values travel together in one update on the
        // player's own ticket. A record with nothing but coins sends no update at all.
        const Login other = guest(device);
        if (!record.empty()) {
            json data = json::object();
            for (const auto& [k, v] : record) {
                if (k == "Coins") {
                    setCoins(other.playerId, std::stoll(v));  // the server's to write
                } else {
                    data[k] = v;
                }
            }
            if (!data.empty()) {
                EXPECT_EQ(
                    call("/api/v1/user-data/update", json{{"data", data}}, other.ticket).status,
                    200);
            }
        }
        return other;
    }
    // He becomes our friend: we add him and, unless he leaves our request open, he adds us back.
    std::string befriend(const std::string& device,
                         const std::map<std::string, std::string>& record, bool accepted = true) {
        // His request goes in before ours, so by the time our own addFriend() is answered the
        // friendship is already mutual. With accepted false only ours exists, and it stays open.
        const Login other = otherPlayer(device, record);
        if (accepted) {
            EXPECT_EQ(call("/api/v1/friends/add",
                           json{{"friendPlayerId", backendClient->playerId()}}, other.ticket)
                          .status,
                      200);
        }
        bool added = false;
        app->run([&] {
            backendClient->addFriend(
                other.playerId, [&] { added = true; },
                [](const platform::BackendError& e) { ADD_FAILURE() << e.message; });
        });
        // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in
        // a function that returns a string.
        EXPECT_TRUE(until([&] { return added; }));
        return other.playerId;
    }

    FacebookFriendsMenu& panel() { return *app->findSceneComponent<FacebookFriendsMenu>(); }

    // Opens the list and waits until `named` rows have their names.
    void openList(std::size_t named) {
        press("InitMenuScript/showFacebookFriends");
        // Waits for at least this many names, not for an exact number, so a test that must rule
        // out further rows lets more frames pass and counts them itself.
        ASSERT_TRUE(until([&] { return namedRows().size() >= named; })) << lastLog();
        frames(0.2);  // the avatars' answers
    }
    // Names of the rows on show, in list order. Rows hidden by the filter, by removal or for want
    // of a name are left out, though they may still be in friendsObjects.
    std::vector<std::string> namedRows() {
        std::vector<std::string> out;
        for (platform::UiObject* row : panel().friendsObjects) {
            if (row->active()) {
                out.push_back(row->child("FriendName")->text());
            }
        }
        return out;
    }
    // Looks through hidden rows as well and gives null when no row has the name. Callers that use
    // the result at once rely on openList() having waited for that name.
    platform::UiObject* rowNamed(const std::string& name) {
        for (platform::UiObject* row : panel().friendsObjects) {
            if (row->child("FriendName")->text() == name) {
                return row;
            }
        }
        return nullptr;
    }
    void filter(const std::string& text) {
        type(kPanel + "/filterInputField", text);
        frames(0.05);
    }
    // Searches the whole log for a part of a line, so a message from earlier in the same test
    // counts too.
    bool logged(const std::string& line) {
        for (const auto& l : app->log().lines()) {
            if (l.find(line) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    void SetUp() override {
        // The base fixture comes first, since signing in and opening the menu need the app and
        // backend it sets up.
        MenuFixture::SetUp();
        signInGuest("friends-device");
        openMenu();
    }
};

TEST_F(FriendsPanel, AFriendWithoutANameIsNeverListedAndNamesArriveWhole) {
    const std::string named =
        befriend("named", {{"PlayerName", "Bartholomew Quincyxx"}, {"AvatarIndex", "3"}});
    // This account has coins but no PlayerName, so its row is made and stays hidden: two objects
    // in the panel, one name on show.
    befriend("nameless", {{"Coins", "10"}});
    openList(1);
    // A further second gives the nameless row every chance to show up wrongly.
    frames(1);
    ASSERT_EQ(panel().friendsObjects.size(), 2U);
    // 20 characters from the backend are shown as they are.
    EXPECT_EQ(namedRows(), std::vector<std::string>{"Bartholomew Quincyxx"});
    // An empty filter lets any name through, yet it must not uncover the row that is still without
    // one.
    filter("");
    EXPECT_EQ(namedRows(), std::vector<std::string>{"Bartholomew Quincyxx"});
    platform::UiObject* row = rowNamed("Bartholomew Quincyxx");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->child("Avatar/FriendAvatar")->picture().source, "avatar:3");
    EXPECT_TRUE(row->child("Avatar")->active());
    EXPECT_FALSE(object(kPanel + "/friendsMenu/emptyText").active());
    // Presence follows exactly the listed ids.
    EXPECT_EQ(gm().friendsIDForStatus.size(), 2U);
    EXPECT_EQ(gm().friendsIDForStatus.front(), named);
}

TEST_F(FriendsPanel, TheFilterIgnoresCaseAndMatchesAnywhere) {
    befriend("a", {{"PlayerName", "Alice Smith"}});
    befriend("b", {{"PlayerName", "BOB"}});
    befriend("c", {{"PlayerName", "Carol"}});
    openList(3);
    struct Case {
        std::string filter;
        std::vector<std::string> shown;
    };
    // Upper and lower case are mixed on both sides: "ob" finds "BOB", and "O" finds both "BOB" and
    // the small o in "Carol". "zz" has to stay last, because the check after the loop expects the
    // text for an empty list.
    const Case cases[] = {
        {"", {"Alice Smith", "BOB", "Carol"}},
        {"smi", {"Alice Smith"}},
        {"ob", {"BOB"}},
        {"O", {"BOB", "Carol"}},
        {"ALICE s", {"Alice Smith"}},
        {"zz", {}},
    };
    for (const Case& c : cases) {
        filter(c.filter);
        EXPECT_EQ(namedRows(), c.shown) << "filter '" << c.filter << "'";
    }
    EXPECT_TRUE(object(kPanel + "/friendsMenu/emptyText").active());
}

TEST_F(FriendsPanel, ARemovedFriendDisappearsAtOnceAndStaysHidden) {
    befriend("b", {{"PlayerName", "Bob"}});
    befriend("c", {{"PlayerName", "Carol"}});
    openList(2);
    // The first press only opens the question; nothing is removed until confirmDialogButton is
    // pressed.
    press(rowNamed("Bob")->child("DeleteFriend")->path());
    EXPECT_TRUE(object(kPanel + "/confirmDialog").active());
    EXPECT_EQ(object(kPanel + "/confirmDialog/confirmDialogText").text(),
              "Remove Bob from your friends?");
    // "Keep" removes nobody.
    press(kPanel + "/confirmDialog/CancelRemove");
    EXPECT_FALSE(object(kPanel + "/confirmDialog").active());
    EXPECT_EQ(namedRows().size(), 2U);

    press(rowNamed("Bob")->child("DeleteFriend")->path());
    press(kPanel + "/confirmDialog/confirmDialogButton");
    EXPECT_EQ(namedRows(), std::vector<std::string>{"Carol"});  // before any answer
    // The row goes before the server has answered, so the test waits for the success line here,
    // ahead of the rebuild that reads the list from the server again.
    ASSERT_TRUE(until([&] { return logged("Removed friend successfully"); }));
    // No filter brings him back, nor does a late name.
    filter("b");
    filter("");
    EXPECT_EQ(namedRows(), std::vector<std::string>{"Carol"});
    // The backend agrees: a rebuilt panel lists Carol only.
    press(kPanel + "/hideFriends");
    // Hiding the panel drops its rows, so the list opened next is built from the server's answer
    // and not from old objects.
    EXPECT_TRUE(panel().friendsObjects.empty());
    EXPECT_FALSE(object(kPanel).active());
    openList(1);
    // Leaves time for a second row to appear, as openList(1) is content with Carol alone.
    frames(1);
    EXPECT_EQ(panel().friendsObjects.size(), 1U);
    EXPECT_EQ(namedRows(), std::vector<std::string>{"Carol"});
}

TEST_F(FriendsPanel, StatusDotsShowOnlineAndOfflineAndIgnoreOtherCodes) {
    const std::string bob = befriend("b", {{"PlayerName", "Bob"}});
    // Heard before the list opened: shown as soon as the row exists.
    gm().friendsStatuses.push_back({bob, "2"});
    openList(1);
    platform::UiObject* row = rowNamed("Bob");
    EXPECT_EQ(row->child("statusIndicatorText")->text(), "Online");
    EXPECT_EQ(row->child("statusIndicator")->color(), TallyhubFriendScript::kOnline);
    struct Case {
        int status;
        std::string text;
        platform::Color colour;
    };
    // Codes 2 and 3 both read as online, 0 and 1 as offline. The table ends on an online code, so
    // that the offline status for another player after the loop would be noticed if it reached
    // Bob's row.
    const Case cases[] = {
        {0, "Offline", TallyhubFriendScript::kOffline},
        {1, "Offline", TallyhubFriendScript::kOffline},
        {2, "Online", TallyhubFriendScript::kOnline},
        {3, "Online", TallyhubFriendScript::kOnline},
    };
    for (const Case& c : cases) {
        app->run([&] { panel().updateFriendStatus(c.status, bob); });
        EXPECT_EQ(row->child("statusIndicatorText")->text(), c.text) << c.status;
        EXPECT_EQ(row->child("statusIndicator")->color(), c.colour) << c.status;
    }
    // Another player's status touches no row.
    app->run([&] { panel().updateFriendStatus(0, "someone-else"); });
    EXPECT_EQ(row->child("statusIndicatorText")->text(), "Online");
}

// Until he adds back, our row says so, whatever presence is heard: his is not ours to see yet.
TEST_F(FriendsPanel, AFriendNotYetAcceptedSaysRequestSentNeverOffline) {
    const std::string bob = befriend("b", {{"PlayerName", "Bob"}}, false);
    gm().friendsStatuses.push_back({bob, "0"});
    openList(1);
    platform::UiObject* row = rowNamed("Bob");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->child("statusIndicatorText")->text(), "Request sent");
    for (int status : {0, 2}) {
        app->run([&] { panel().updateFriendStatus(status, bob); });
        EXPECT_EQ(row->child("statusIndicatorText")->text(), "Request sent") << status;
    }
    // Presence is asked for accepted friends only, so an open request adds no id here.
    EXPECT_TRUE(gm().friendsIDForStatus.empty());
}

// Two players asked us: one is accepted (both lists then hold the other, and his row becomes a
// friend's), the other declined (gone from our list, and we from his).
TEST_F(FriendsPanel, ReceivedRequestsAreAcceptedOrDeclinedFromTheList) {
    const Login cy = otherPlayer("cy-device", {{"PlayerName", "Cy"}});
    const Login dee = otherPlayer("dee-device", {{"PlayerName", "Dee"}});
    // They ask and we do not ask back, which makes both rows received requests and not friends.
    for (const Login* asker : {&cy, &dee}) {
        ASSERT_EQ(call("/api/v1/friends/add", json{{"friendPlayerId", backendClient->playerId()}},
                       asker->ticket)
                      .status,
                  200);
    }
    openList(2);
    EXPECT_EQ(namedRows(), (std::vector<std::string>{"Cy", "Dee"}));
    platform::UiObject* cyRow = rowNamed("Cy");
    ASSERT_NE(cyRow, nullptr);
    // A request's row is no friend's: no presence shows on it.
    app->run([&] { panel().updateFriendStatus(2, cy.playerId); });
    // Not even "Offline" may appear, since the status of someone who is no friend yet is not
    // known.
    EXPECT_EQ(cyRow->child("statusIndicatorText")->text(), "");
    EXPECT_TRUE(gm().friendsIDForStatus.empty());

    press(cyRow->child("AcceptFriend")->path());
    // Waits for both effects of accepting: Cy's id is followed for presence, and a row with his
    // name is there.
    ASSERT_TRUE(until([&] {
        return gm().friendsIDForStatus == std::vector<std::string>{cy.playerId} &&
               rowNamed("Cy") != nullptr;
    })) << lastLog();
    app->run([&] { panel().updateFriendStatus(2, cy.playerId); });
    // Cy is looked up by name again and not through cyRow, so the check holds even if accepting
    // made new rows.
    EXPECT_EQ(rowNamed("Cy")->child("statusIndicatorText")->text(), "Online");
    // Asks the server with Cy's own ticket, which shows that the friendship was stored on his side
    // as well.
    auto cysList = call("/api/v1/friends/list", json::object(), cy.ticket).body;
    ASSERT_EQ(cysList["friends"].size(), 1U);
    EXPECT_TRUE(cysList["friends"][0]["accepted"].get<bool>());

    platform::UiObject* deeRow = rowNamed("Dee");
    ASSERT_NE(deeRow, nullptr);
    press(deeRow->child("DeclineFriend")->path());
    ASSERT_TRUE(until([&] { return !deeRow->active(); })) << lastLog();
    EXPECT_EQ(namedRows(), std::vector<std::string>{"Cy"});
    EXPECT_TRUE(call("/api/v1/friends/list", json::object(), dee.ticket).body["friends"].empty());
    // The empty optional means that no answer has come yet, which an empty list could not be told
    // apart from.
    std::optional<std::vector<platform::FriendInfo>> mine;
    app->run([&] {
        backendClient->getFriendsList(
            false, [&](const std::vector<platform::FriendInfo>& list) { mine = list; },
            [](const platform::BackendError& e) { ADD_FAILURE() << e.message; });
    });
    ASSERT_TRUE(until([&] { return mine.has_value(); }));
    ASSERT_EQ(mine->size(), 1U);
    EXPECT_EQ(mine->front().playerId, cy.playerId);
    EXPECT_EQ(mine->front().state, platform::FriendState::Friend);
}

TEST_F(FriendsPanel, AChallengeSendsTheInvitationWithFeeAndRoomCode) {
    const Login bobLogin = guest("bob-device");
    // Uses the device of bobLogin again, so both stand for the same account: the ticket and id
    // from there belong to the Bob in our list.
    befriend("bob-device", {{"PlayerName", "Bob"}});
    // Bob accepted: the friendship goes both ways, so Ada's private messages reach him.
    ASSERT_EQ(call("/api/v1/friends/add", json{{"friendPlayerId", backendClient->playerId()}},
                   bobLogin.ticket)
                  .status,
              200);
    const std::string appId(StaticStrings::RoomlinkChatID);
    auto chat = std::make_shared<server::ChatService>(
        server::ChatConfig{},
        [this, appId](std::string_view token, std::string_view user) {
            return tokens.check(token, user, appId, now);
        },
        server::presenceOfFriends(*store, *social), log.sink());
    auto connect = [&](platform::net::ChatNetClient& client, ChatInbox& inbox,
                       const std::string& id) {
        client.setListener(&inbox);
        client.connect(appId, "1.4",
                       platform::AuthValues{
                           id, {{"username", id}, {"Token", tokens.mint(id, appId, now + 3600)}}});
        // Over the loopback nothing moves by itself: service() is what carries the handshake
        // forward. Four rounds are the limit, so a connection that fails ends in the ASSERT and
        // not in an endless loop.
        for (int i = 0; i < 4 && !inbox.connected; ++i) {
            client.service();
        }
        ASSERT_TRUE(inbox.connected);
    };
    platform::net::ChatNetClient mine(platform::net::makeChatLoopbackTransport(chat));
    platform::net::ChatNetClient bobs(platform::net::makeChatLoopbackTransport(chat));
    ChatInbox myInbox, bobInbox;
    connect(mine, myInbox, backendClient->playerId());
    connect(bobs, bobInbox, bobLogin.playerId);
    // A plain pointer to a local object, so it is set back to null before the test ends and the
    // client is destroyed.
    gm().chatClient = &mine;
    gm().nameMy = "Ada";
    gm().payoutCoins = 2000;

    // Outside a private room nothing is sent: the code would be empty.
    gm().privateRoomID.reset();
    openList(1);
    press(rowNamed("Bob")->child("InviteFriendButton")->path());
    EXPECT_FALSE(object(kPanel).active());
    EXPECT_TRUE(object("InitMenuScript/comingSoon").active());
    // Runs both ends for a few rounds, so that a message sent by mistake would have arrived before
    // the inbox is checked.
    for (int i = 0; i < 4; ++i) {
        mine.service();
        bobs.service();
    }
    EXPECT_TRUE(bobInbox.privateMessages.empty());

    // The code is text and not a number; its leading zero has to survive into the invitation.
    gm().privateRoomID = "04812345";
    openList(1);
    press(rowNamed("Bob")->child("InviteFriendButton")->path());
    EXPECT_FALSE(object(kPanel).active());
    for (int i = 0; i < 6 && bobInbox.privateMessages.empty(); ++i) {
        mine.service();
        bobs.service();
    }
    ASSERT_EQ(bobInbox.privateMessages.size(), 1U);
    EXPECT_EQ(bobInbox.privateMessages[0].first, backendClient->playerId());
    // The parts are joined by semicolons: the kind of message, the sender's name from nameMy, the
    // amount from payoutCoins and the room code.
    EXPECT_EQ(bobInbox.privateMessages[0].second, "INVITE_TO_PLAY_PRIVATE;Ada;2000;04812345");
    EXPECT_TRUE(logged("Send invitation to: " + bobLogin.playerId));
    gm().chatClient = nullptr;
}

// A request made while the player was away is said when he reaches the menu, once.
TEST_F(FriendsPanel, ARequestWaitingIsSaidWhenTheMenuOpensOnce) {
    // The request is made after SetUp() has already opened the menu, so the next openMenu() is the
    // first that can report it.
    const Login cy = otherPlayer("cy-device", {{"PlayerName", "Cy"}});
    ASSERT_EQ(
        call("/api/v1/friends/add", json{{"friendPlayerId", backendClient->playerId()}}, cy.ticket)
            .status,
        200);
    openMenu();
    ASSERT_TRUE(until([&] { return object("InitMenuScript/comingSoon").active(); })) << lastLog();
    EXPECT_EQ(object("InitMenuScript/comingSoon/message").text(),
              "A player wants to be your friend. Open Friends to accept or decline.");
    openMenu();
    // The second opening gets a full second to repeat the notice, which it must not do although
    // the request is still unanswered.
    frames(1);
    EXPECT_FALSE(object("InitMenuScript/comingSoon").active());
}

// Bob has not accepted Ada yet: the chat service refuses her challenge, and she is told why
// instead of waiting for an answer that cannot come.
TEST_F(FriendsPanel, AChallengeToAFriendWhoHasNotAcceptedSaysSo) {
    const Login bobLogin = guest("bob-device");
    befriend("bob-device", {{"PlayerName", "Bob"}}, false);
    const std::string appId(StaticStrings::RoomlinkChatID);
    auto chat = std::make_shared<server::ChatService>(
        server::ChatConfig{},
        [this, appId](std::string_view token, std::string_view user) {
            return tokens.check(token, user, appId, now);
        },
        server::presenceOfFriends(*store, *social), log.sink());
    platform::net::ChatNetClient mine(platform::net::makeChatLoopbackTransport(chat));
    platform::net::ChatNetClient bobs(platform::net::makeChatLoopbackTransport(chat));
    ChatInbox bobInbox;
    // Our client reports to the manager's own listener and not to a ChatInbox, because the refusal
    // has to travel through the manager to become the notice on screen.
    mine.setListener(&gm().tallyhubManager->chatListener());
    bobs.setListener(&bobInbox);
    for (auto [client, id] :
         {std::pair{&mine, backendClient->playerId()}, std::pair{&bobs, bobLogin.playerId}}) {
        client->connect(appId, "1.4",
                        platform::AuthValues{
                            id, {{"username", id}, {"Token", tokens.mint(id, appId, now + 3600)}}});
    }
    for (int i = 0; i < 4; ++i) {
        mine.service();
        bobs.service();
    }
    ASSERT_TRUE(mine.isConnected());
    gm().chatClient = &mine;
    gm().privateRoomID = "04812345";
    openList(1);
    EXPECT_EQ(rowNamed("Bob")->child("statusIndicatorText")->text(), "Request sent");
    press(rowNamed("Bob")->child("InviteFriendButton")->path());
    // The challenge has to reach the service and its refusal has to come back, so several rounds
    // are run before the results are read.
    for (int i = 0; i < 6; ++i) {
        mine.service();
        bobs.service();
    }
    EXPECT_TRUE(bobInbox.privateMessages.empty());
    EXPECT_TRUE(object("InitMenuScript/comingSoon").active());
    EXPECT_NE(object("InitMenuScript/comingSoon/message").text().find("not accepted"),
              std::string::npos)
        << object("InitMenuScript/comingSoon/message").text();
    EXPECT_TRUE(logged("Chat refused sendPrivate: NotFriends (" + bobLogin.playerId + ")"));
    gm().chatClient = nullptr;
    // The manager's listener is detached as well, so that nothing is reported to it while the
    // client is taken down.
    mine.setListener(nullptr);
}

// A social-network player: the invitable friends share the panel, and each completed invitation
// is worth 250 coins the server pays once it finds the request; a cancelled one is worth nothing.
TEST_F(FriendsPanel, InvitableFriendsAreListedAndOnlyCompletedInvitationsPay) {
    befriend("b", {{"PlayerName", "Bob"}});
    auto sandbox = std::make_unique<platform::net::SocialSandboxSdk>(
        platform::net::makeLoopbackHttpTransport(
            [this](const server::HttpRequest& r) { return social->handle(r); }),
        engine->scheduler(), platform::net::socialAccountInMemory());
    // The services take ownership in the next line; this pointer keeps the sandbox's own
    // functions, such as options(), within reach.
    platform::net::SocialSandboxSdk* sdk = sandbox.get();
    app->services().social = std::move(sandbox);
    bool initialised = false;
    app->run([&] { sdk->init([&] { initialised = true; }); });
    ASSERT_TRUE(until([&] { return initialised; }));
    bool signedIn = false;
    std::string socialUserId;
    app->run([&] {
        sdk->logInWithReadPermissions({"public_profile", "user_friends"},
                                      [&](const platform::SocialLoginResult& r) {
                                          EXPECT_TRUE(r.token.has_value()) << r.error;
                                          if (r.token) {
                                              socialUserId = r.token->userId;
                                          }
                                          signedIn = true;
                                      });
    });
    ASSERT_TRUE(until([&] { return signedIn; }));
    // The account is the social player's, as a social login or link makes it.
    ASSERT_EQ(
        store->linkLogin(server::LoginKind::Social, socialUserId, backendClient->playerId(), true),
        server::LinkResult::Linked);
    const auto [longId, longToken] = socialAccount("Maximilianusss");   // 14 characters
    const auto [shortId, shortToken] = socialAccount("Thirteen Char");  // 13 characters
    // An empty text means success here, so "pending" serves as the mark for no answer yet.
    for (const std::string& id : {longId, shortId}) {
        std::string error = "pending";
        app->run([&] { sdk->addSandboxFriend(id, [&](const std::string& e) { error = e; }); });
        ASSERT_TRUE(until([&] { return error != "pending"; }));
        ASSERT_EQ(error, "");
    }
    // Set before the list opens, as the panel offers invitable friends only to a player logged in
    // through the social network.
    app->preferences().setString(LocalPreferences::LoggedType,
                                 std::string(LocalPreferences::LoggedTypeFacebook));
    openList(3);
    // The friend from the backend and the two invitable ones share one list. "Maximilianusss" has
    // 14 characters and is cut to 12 plus three dots, while the 13 of "Thirteen Char" still fit.
    EXPECT_EQ(namedRows(), (std::vector<std::string>{"Bob", "Maximilianus...", "Thirteen Char"}));

    const int start = gm().myPlayerData->GetCoins();
    auto coinsStored = [&] {
        return std::stoi(storedRecord().at(std::string(MyPlayerData::CoinsKey)).value);
    };
    sdk->options().cancelDialogs = true;
    press(rowNamed("Maximilianus...")->child("InviteFriendButton")->path());
    ASSERT_TRUE(until([&] { return logged("RESULT: Cancelled - True"); }));
    // Half a second gives a wrongly paid reward time to reach the record before the balance is
    // compared.
    frames(0.5);
    EXPECT_EQ(coinsStored(), start);

    sdk->options().cancelDialogs = false;
    // The same friend can be invited again after a cancelled try; the button is not used up by it.
    press(rowNamed("Maximilianus...")->child("InviteFriendButton")->path());
    ASSERT_TRUE(until([&] { return gm().myPlayerData->GetCoins() == start + 250; }));
    press(rowNamed("Thirteen Char")->child("InviteFriendButton")->path());
    // The second invitation adds another 250, so the total stands at start + 500.
    ASSERT_TRUE(until([&] { return gm().myPlayerData->GetCoins() == start + 500; }));
    // The client's balance and the stored one are checked separately, since the reward must end up
    // in the record and not only on screen.
    ASSERT_TRUE(until([&] { return coinsStored() == start + 500; }));
}

// Up to 13 characters a name is left alone; from 14 on its first 12 are kept and three dots added,
// so "Fourteen Chars" becomes "Fourteen Cha...". The accented name has 16 characters but 18 bytes
// in UTF-8, and counting bytes would cut it two characters too early.
TEST(FriendNames, InvitableNamesLongerThanThirteenCharactersAreShortened) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"Thirteen Char", "Thirteen Char"},
        {"Fourteen Chars", "Fourteen Cha..."},
        {"", ""},
        // Characters, not bytes: a multi-byte name is never cut inside a character.
        {"\u00c9milie \u00c9tienne-Z", "\u00c9milie \u00c9tien..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FacebookFriendsMenu::ShortName(c.name), c.shown) << c.name;
    }
}

}  // namespace
}  // namespace ludo::test
