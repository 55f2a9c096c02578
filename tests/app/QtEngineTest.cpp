// The property protocol of scene objects on real QML items, lookups, clicks, animations,
// templates and objects kept across scenes.

#include <unistd.h>
#include <QFile>
#include <QQuickItem>
#include <filesystem>

#include "EngineFixture.h"

namespace ludo::app::test {
namespace {

using platform::Color;
using platform::Picture;
using platform::Vec2;

// Drives scene objects through the engine's own calls and checks the effect both in the object's
// getters and on the QML item behind it. The fixture loads GameScene before each of its tests, so
// paths resolve from the first line; a test that needs another scene loads it over this one.
// object() gives a reference to work with, while engine().find() gives a pointer that is null for
// an unknown path, so lookups that may fail go through find(). Animation ends and item deletion
// come with the event loop, so those tests wait for them. The log file test builds its own engine
// instead.
class QtEngineTest : public EngineFixture {
protected:
    // The base fixture is set up first, because the scene is loaded through the engine it
    // provides.
    void SetUp() override {
        EngineFixture::SetUp();
        engine().loadSceneObjects("GameScene");
    }
};

TEST_F(QtEngineTest, TextPictureColourAndFillReachTheItem) {
    auto& name = object("GameGUIController/Players/2/Name");
    // The name holds a letter that takes two bytes in UTF-8. Were the bytes taken for Latin-1 on
    // the way to QML, the item's text would be one character longer and the check on the item
    // would fail, even if the getter still agreed.
    name.setText("Zoë");
    EXPECT_EQ(name.text(), "Zoë");
    EXPECT_EQ(name.item()->property("text").toString(), QStringLiteral("Zoë"));

    auto& avatar = object("GameGUIController/Players/2/Avatar");
    avatar.setPicture(Picture{"avatar:5"});
    EXPECT_EQ(avatar.picture().source, "avatar:5");

    auto& top = object("GameGUIController/playersPawnsColors/1/objectsArray/3");
    // Colour parts run from 0 to 1 here and from 0 to 255 in QColor, so (1, 0, 0, 1) must arrive
    // as (255, 0, 0) with full alpha.
    top.setColor(Color{1, 0, 0, 1});
    EXPECT_EQ(top.color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(top.item()->property("tint").value<QColor>(), QColor(255, 0, 0));

    auto& ring = object("GameGUIController/PlayersTimers/0/timer");
    ring.setFill(0.4F);
    EXPECT_FLOAT_EQ(ring.fill(), 0.4F);
    ring.setFill(3.0F);  // out of range is clamped
    EXPECT_FLOAT_EQ(ring.fill(), 1.0F);
}

// active() answers for the object alone, while activeInHierarchy() also needs its parents active.
// The steps go through parent off with child on, both on, and parent on with child off.
// QQuickItem::isVisible() already takes the parents into account, so it is compared with the
// hierarchy's answer rather than the object's own flag.
TEST_F(QtEngineTest, ActiveIsTheObjectsOwnFlagAndHierarchyFollowsParents) {
    auto& window = object("GameGUIController/ChatWindow");
    auto& grid = object("GameGUIController/ChatWindow/gridView");
    EXPECT_FALSE(window.active());
    EXPECT_TRUE(grid.active());  // its own flag, though its window is hidden
    EXPECT_FALSE(grid.activeInHierarchy());
    window.setActive(true);
    EXPECT_TRUE(grid.activeInHierarchy());
    EXPECT_TRUE(window.item()->isVisible());
    grid.setActive(false);
    EXPECT_FALSE(grid.item()->isVisible());
    EXPECT_FALSE(grid.activeInHierarchy());
}

TEST_F(QtEngineTest, PositionScaleRotationAndDrawOrder) {
    auto& pawn = object("GameSpecific/gameBoard/Pawns/3_0");
    auto& square = object("GameSpecific/gameBoard/Squares/1");
    // A pawn standing on a square takes the square's position, centre on centre.
    pawn.setPosition(square.position());
    EXPECT_EQ(pawn.position(), square.position());
    // x() is relative to the parent item, so this holds only while the containers of pawns and
    // squares share the same left edge and scale. Half the width is added because position()
    // speaks of centres: a narrow pawn on a wide square has a different x() but the same middle.
    EXPECT_DOUBLE_EQ(pawn.item()->x() + pawn.item()->width() / 2,
                     square.item()->x() + square.item()->width() / 2);

    pawn.setScale(Vec2{1.2F, 1.2F});
    EXPECT_EQ(pawn.scale(), (Vec2{1.2F, 1.2F}));
    auto& main = object("GameGUIController/Players/1/MainObject");
    // QQuickItem's own scale is a single number, so different factors for x and y have to be
    // carried some other way and still read back unchanged.
    main.setScale(Vec2{0.8F, 0.7F});  // non-uniform on our controls
    EXPECT_EQ(main.scale(), (Vec2{0.8F, 0.7F}));

    auto& board = object("GameGUIController/ludoBoard");
    board.setRotation(-90);  // the game's angles turn counter-clockwise, Qt's clockwise
    EXPECT_FLOAT_EQ(board.rotation(), -90);
    EXPECT_DOUBLE_EQ(board.item()->rotation(), 90);

    auto& other = object("GameSpecific/gameBoard/Pawns/0_0");
    // Each pawn is brought forward in turn, so the result cannot come from the order in which the
    // scene happens to list them.
    pawn.bringToFront();
    EXPECT_GT(pawn.drawOrder(), other.drawOrder());
    other.bringToFront();
    EXPECT_GT(other.drawOrder(), pawn.drawOrder());
}

// Three paths lead to one pawn, and pointers are compared: a reference must give back the very
// object, not a second wrapper with state of its own. Whichever path was used, path() reports the
// physical place in the tree.
TEST_F(QtEngineTest, FindFollowsReferencesAndRemembersEveryPath) {
    // Screen position 1 (top left) is board position 1: the board is turned, not the seats.
    auto* viaPlayers = engine().find("GameGUIController/PlayersPawns/1/objectsArray/1");
    auto* viaColour = engine().find("GameSpecific/Pawns2/1");
    auto* physical = engine().find("GameSpecific/gameBoard/Pawns/1_1");
    ASSERT_NE(physical, nullptr);
    EXPECT_EQ(viaPlayers, physical);
    EXPECT_EQ(viaColour, physical);
    EXPECT_EQ(physical->path(), "GameSpecific/gameBoard/Pawns/1_1");
    EXPECT_EQ(physical->child("highlight"),
              engine().find("GameSpecific/gameBoard/Pawns/1_1/highlight"));
    EXPECT_EQ(physical->child("highlight")->parent(), physical);

    EXPECT_EQ(engine().find("GameGUIController/NoSuchThing"), nullptr);
    EXPECT_EQ(engine().find(""), nullptr);
    // A lookup is recorded under the path as it was asked for, whether it failed or went through a
    // reference.
    EXPECT_TRUE(engine().lookedUpPaths().count("GameGUIController/NoSuchThing"));
    EXPECT_TRUE(engine().lookedUpPaths().count("GameSpecific/Pawns2/1"));

    // The children of a list of other names are the objects themselves.
    const auto pawns = object("GameGUIController/PlayersPawns/1/objectsArray").children();
    ASSERT_EQ(pawns.size(), 4U);
    EXPECT_EQ(pawns[1], physical);

    std::vector<std::string> names;
    // The vectors are compared in order, so this pins both the sequence of the children and that
    // no other item inside the pawn is reported as a child.
    for (auto* c : object("GameSpecific/gameBoard/Pawns/1_1").children()) {
        names.push_back(c->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"pawnTop", "pawnTopMultiple", "highlight"}));
}

// The same press is sent before and after setInteractable(true), so only that flag can explain the
// count going from 0 to 1. On an inactive pawn click() returns false and the listener stays
// uncalled, so the count remains 1.
TEST_F(QtEngineTest, AMouseClickReachesListenersOnlyWhileInteractable) {
    auto& pawn = object("GameGUIController/PlayersPawns/0/objectsArray/2");
    int clicks = 0;
    pawn.addClickListener([&]() { ++clicks; });
    // QTest::mouseClick wants window coordinates. mapToScene applies the scale and rotation of the
    // item and its ancestors, which adding up x() and y() would miss.
    auto press = [&]() {
        const QPointF centre =
            pawn.item()->mapToScene(QPointF(pawn.item()->width() / 2, pawn.item()->height() / 2));
        QTest::mouseClick(&engine().window(), Qt::LeftButton, {}, centre.toPoint());
        QCoreApplication::processEvents();
    };
    // The window is 405 wide: the stage's scale takes design units to pixels.
    press();
    EXPECT_EQ(clicks, 0) << "a pawn not offered must not take presses";
    pawn.setInteractable(true);
    press();
    EXPECT_EQ(clicks, 1);
    pawn.setActive(false);
    EXPECT_FALSE(pawn.click());
    EXPECT_EQ(clicks, 1);
}

TEST_F(QtEngineTest, AnimationEndIsReportedByName) {
    engine().setTimeScale(20);
    auto& roll = object("GameGUIController/PlayersDices/0/diceAnim");
    std::vector<std::string> ended;
    // Each reported name is collected, not just a flag, so a wrong name or a repeated report seen
    // by then fails the comparison.
    roll.addAnimationEndListener([&](const std::string& s) { ended.push_back(s); });
    roll.setActive(true);
    roll.playAnimation("RollDiceAnimation");
    EXPECT_EQ(roll.currentAnimation(), "RollDiceAnimation");
    EXPECT_TRUE(ended.empty()) << "the end is never reported inside the call";
    ASSERT_TRUE(waitFor([&]() { return !ended.empty(); }));
    EXPECT_EQ(ended, (std::vector<std::string>{"RollDiceAnimation"}));

    auto& bubble = object("GameGUIController/PlayersChatBubbles/3");
    std::vector<std::string> bubbleEnds;
    bubble.addAnimationEndListener([&](const std::string& s) { bubbleEnds.push_back(s); });
    bubble.playAnimation("MessageBubbleAnimation");
    ASSERT_TRUE(waitFor([&]() { return !bubbleEnds.empty(); }));
    EXPECT_DOUBLE_EQ(bubble.item()->opacity(), 0.0) << "the bubble fades out at the end";

    // An animation the scene does not have still ends, so nothing waits forever.
    bool unknownEnded = false;
    auto& crown = object("GameGUIController/Players/0/Crown");
    crown.addAnimationEndListener([&](const std::string&) { unknownEnded = true; });
    crown.playAnimation("NoSuchAnimation");
    ASSERT_TRUE(waitFor([&]() { return unknownEnded; }));
    // The end alone looks the same as that of an animation that ran; the log line is what tells
    // the two apart.
    EXPECT_TRUE(engine().log().contains("No animation NoSuchAnimation"));
}

TEST_F(QtEngineTest, InstantiateFromATemplateIntoAList) {
    auto& grid = object("GameGUIController/ChatWindow/gridView");
    auto& templ = object("GameGUIController/ChatWindow/ChatMessageButtonTemplate");
    auto* made = engine().instantiate(templ, grid, "Phrase0");
    ASSERT_NE(made, nullptr);
    made->child("Label")->setText("Good luck!");
    EXPECT_EQ(engine().find("GameGUIController/ChatWindow/gridView/Phrase0"), made);
    EXPECT_EQ(made->parent(), &grid);
    EXPECT_EQ(made->children().front()->text(), "Good luck!");
    // instantiate() returns the platform's object type, which is cast to the Qt one to reach its
    // item. The static_cast does no check at run time and relies on this engine making QtUiObject
    // instances.
    auto* item = static_cast<QtUiObject*>(made)->item();
    // A row has two parents: the object tree puts it under the grid, while its item sits in the
    // item named by the grid's container property.
    EXPECT_EQ(item->parentItem(), qvariant_cast<QQuickItem*>(grid.item()->property("container")));
    EXPECT_TRUE(made->active());

    // Every row is its own object.
    auto* second = engine().instantiate(templ, grid, "Phrase1");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, made);
    EXPECT_EQ(grid.children().size(), 2U);  // rows, not the list's own parts

    // A slash separates the steps of a path, so a name holding one could not be found again. It is
    // replaced: "a/b" becomes "a_b".
    auto* slashed = engine().instantiate(templ, grid, "a/b");
    ASSERT_NE(slashed, nullptr);
    EXPECT_EQ(engine().find("GameGUIController/ChatWindow/gridView/a_b"), slashed);

    // What is not a template cannot be copied: a clear null and a log line.
    auto& crown = object("GameGUIController/Players/0/Crown");
    EXPECT_EQ(engine().instantiate(crown, grid, "Nope"), nullptr);
    EXPECT_TRUE(engine().log().contains("is not a template"));
}

TEST_F(QtEngineTest, DestroyRemovesTheObjectAndItsChildren) {
    auto& grid = object("GameGUIController/ChatWindow/gridView");
    auto& templ = object("GameGUIController/ChatWindow/ChatMessageButtonTemplate");
    auto* row = engine().instantiate(templ, grid, "Row");
    ASSERT_NE(row, nullptr);
    auto* label = row->child("Label");
    // The row and its label count as destroyed as soon as the call returns, before any event is
    // processed. Both pointers are still read afterwards, so the engine must keep the wrapper
    // objects alive after their items are gone; the check after the wait covers that later moment.
    row->destroy();
    EXPECT_TRUE(row->destroyed());
    EXPECT_TRUE(label->destroyed());
    EXPECT_FALSE(row->click());
    EXPECT_EQ(engine().find("GameGUIController/ChatWindow/gridView/Row"), nullptr);
    QTest::qWait(50);  // the item itself goes with the event loop
    EXPECT_TRUE(row->destroyed());
}

TEST_F(QtEngineTest, KeptObjectsSurviveASceneLoadAndSceneObjectsDoNot) {
    engine().loadSceneObjects("LoginSplash");
    auto& logo = object("LoginScreen/splashCanvas");
    auto& title = object("LoginScreen/loginCanvas");
    logo.setActive(true);
    logo.setPicture(Picture{"avatar:4"});
    // The position is taken before the object is kept, because keeping it moves it out of its
    // parent: LoginScreen/splashCanvas is later found as plain splashCanvas. Two scene loads
    // follow, so an object that survived only the first would be caught.
    const Vec2 where = logo.position();
    engine().keepAcrossScenes(logo);
    EXPECT_EQ(logo.position(), where) << "a kept object stays where it was on the screen";
    engine().loadSceneObjects("MenuScene");
    EXPECT_EQ(engine().sceneName(), "MenuScene");
    EXPECT_TRUE(title.destroyed()) << "objects of the old scene are gone at once";
    EXPECT_EQ(engine().find("splashCanvas"), &logo);
    EXPECT_EQ(logo.picture().source, "avatar:4");
    EXPECT_FALSE(logo.destroyed());
    EXPECT_TRUE(logo.activeInHierarchy());
    engine().loadSceneObjects("GameScene");
    QTest::qWait(50);
    EXPECT_EQ(engine().find("splashCanvas"), &logo);
    EXPECT_NE(engine().find("GameGUIController"), nullptr);
    EXPECT_EQ(engine().find("loginCanvas"), nullptr);
    // The holders every scene reaches by name are there from the start, in any scene (the
    // social-network manager's comes with the login scene).
    for (const char* holder : {"TallyhubManager", "StaticGameVariablesContainer",
                               "Notices/comingSoonNotice", "Notices/credentialsNotice"}) {
        EXPECT_NE(engine().find(holder), nullptr) << holder;
    }
}

// The terminal is set to show errors only, while the lines written are a debug and a warning line;
// finding both in the file shows that the terminal's level does not filter it. The process id
// keeps runs side by side apart, and the folder is cleared first so that lines left by an earlier
// run cannot satisfy the search.
TEST(QtEngineLogFile, KeepsEveryLineWhateverTheTerminalShows) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("ludo-logfile-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    QtEngine::Options options;
    options.logFile = dir / "ludo.log";
    options.terminalLevel = platform::LogLevel::Error;
    {
        // The inner block ends the engine before the file is read, so that lines still buffered
        // are not missed.
        QtEngine engine(options);
        engine.log().write(platform::LogLevel::Debug, "a rule traced step by step");
        engine.log().write(platform::LogLevel::Warning, "a refused picture");
    }
    QFile file(QString::fromStdString((dir / "ludo.log").string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string text = file.readAll().toStdString();
    EXPECT_NE(text.find("a rule traced step by step"), std::string::npos) << text;
    EXPECT_NE(text.find("a refused picture"), std::string::npos) << text;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ludo::app::test
