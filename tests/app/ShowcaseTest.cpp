// The game scene filled as in a match: long names fit their labels, nothing on the screen
// overlaps, the emoji come out in colour, and the pictures are kept for a look (set
// LUDO_SCREENSHOT_DIR to keep them).

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <deque>

#include "EngineFixture.h"
#include "PhoneSizes.h"
#include "WindowChecks.h"

namespace ludo::app::test {
namespace {

using platform::Picture;
using platform::Vec2;

// Fills the game scene with sample match data, then checks the result by geometry, by text metrics
// and by painted pixels. A fresh GameScene is loaded before each test; the tests write straight
// into its objects by path, let the event loop run so that the layout settles, and then measure.
// The helpers work in two coordinate systems: stage units for layout checks, which do not depend
// on the window, and device pixels for looking into a grabbed picture. The parameterised tests
// reuse the same setup and helpers, resize the window to each given size, and walk one scene
// through a series of moments, so a moment has to switch off what would spoil the next.
class ShowcaseTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // One and a half times the 360 x 640 stage, so the proportions match: something 36 units
        // wide on the stage covers 54 in the window.
        engine().window().resize(540, 960);
        engine().loadSceneObjects("GameScene");
        // Runs the event loop for a while, so that bindings and layout settle before a test reads
        // any size.
        QTest::qWait(30);
    }

    // Takes the picture even when no directory is set, so a failing screenshot fails the test on
    // every run. The ASSERT leaves only this helper; the calling test goes on.
    void keep(const QString& name) {
        const QString file = tempPath(name);
        ASSERT_TRUE(engine().saveScreenshot(file));
        const QString dir = qEnvironmentVariable("LUDO_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            // QFile::copy refuses to overwrite, so a picture from an earlier run has to go first
            // or the old one would stay.
            QFile::remove(dir + QLatin1Char('/') + name);
            QFile::copy(file, dir + QLatin1Char('/') + name);
        }
    }

    // In the stage's 360 x 640 units, whatever the window's size.
    QRectF sceneRect(std::string_view path) {
        // The result is the bounding box of the item's own rectangle after all scaling and
        // rotation up to the scene root. With even a slight rotation it comes out a little larger
        // than the item, which is why the stage check needs a tolerance.
        QQuickItem* item = object(path).item();
        return item->mapRectToItem(engine().sceneRoot(),
                                   QRectF(0, 0, item->width(), item->height()));
    }
    // A grabbed window is an image in device pixels, so the scene rectangle is multiplied by the
    // pixel ratio: at ratio 2, an item at 10 with width 20 covers pixels 20 to 59. Rounding goes
    // outwards, so pixels partly covered count; callers clip the result to the image before
    // reading from it.
    QRect windowPixels(std::string_view path) {
        QQuickItem* item = object(path).item();
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const qreal k = engine().window().devicePixelRatio();
        return QRectF(r.topLeft() * k, r.size() * k).toAlignedRect();
    }

    // Every text label under `path` shows all of its text inside its box.
    void expectTextsFit(std::string_view path) {
        // Walks the item tree breadth first, starting with the item itself, so a path may name a
        // single label or a whole window.
        std::deque<QQuickItem*> queue{object(path).item()};
        int labels = 0;
        while (!queue.empty()) {
            QQuickItem* at = queue.front();
            queue.pop_front();
            // Children are queued before the item is judged: a container or a button without a
            // measurable text of its own is skipped, but the labels inside it are still reached.
            for (QQuickItem* c : at->childItems()) {
                queue.push_back(c);
            }
            // Only items that are visible, hold some text and report a painted width are measured.
            // Visibility in Qt Quick includes the parents', so labels inside a closed window are
            // passed over; open the window before calling this.
            if (!at->isVisible() || at->property("text").toString().isEmpty() ||
                at->metaObject()->indexOfProperty("paintedWidth") < 0) {
                continue;
            }
            ++labels;
            // One unit of tolerance for fractional font metrics: a label 100 wide may paint 101
            // but not 101.5.
            const double slack = 1.0;
            EXPECT_LE(at->property("paintedWidth").toDouble(), at->width() + slack)
                << at->property("text").toString().toStdString() << " in " << path;
            EXPECT_LE(at->property("paintedHeight").toDouble(), at->height() + slack)
                << at->property("text").toString().toStdString() << " in " << path;
            // An elided text paints within its box precisely because it was shortened, so the two
            // size checks would pass; this flag is what reveals the cut.
            EXPECT_EQ(at->property("truncated").toBool(), false)
                << at->property("text").toString().toStdString() << " is cut in " << path;
        }
        // Without this, a hidden window or a path with no labels under it would pass with nothing
        // measured.
        EXPECT_GT(labels, 0) << "no label under " << path;
    }
};

TEST_F(ShowcaseTest, AFourPlayerBoardReadsAndNothingOverlaps) {
    const char* names[] = {"Aleksandra Wiśniewska", "Bo", "Marta the Bot", "Jean-Baptiste Olé"};
    for (int s = 0; s < 4; ++s) {
        const std::string panel = "GameGUIController/Players/" + std::to_string(s);
        object(panel + "/Name").setText(names[s]);
        // Gives the seats avatars 1, 4, 7 and 10, so no two panels show the same picture.
        object(panel + "/Avatar").setPicture(Picture{"avatar:" + std::to_string(3 * s + 1)});
    }
    object("GameGUIController/firstPrizeText").setText("3000");
    object("GameGUIController/secondPrizeText").setText("1000");
    object("GameGUIController/Players/0/Crown").setActive(true);
    object("GameGUIController/Players/0/Position").setActive(true);
    object("GameGUIController/Players/3/leftRoomObject").setActive(true);
    object("GameGUIController/Players/3/MainObject").setScale(Vec2{0.8F, 0.8F});
    object("GameGUIController/PlayersTimers/1").setActive(true);
    object("GameGUIController/PlayersTimers/1/timer").setFill(0.2F);
    object("GameGUIController/PlayersDices/1/notInteractable").setActive(false);
    object("GameGUIController/PlayersDices/1/arrowObject").setActive(true);
    object("GameGUIController/PlayersDices/1/diceValueObject").setPicture(Picture{"dice:4"});
    auto& pawn = object("GameGUIController/PlayersPawns/1/objectsArray/0");
    pawn.child("highlight")->setActive(true);
    // The square's position is copied as it is, with no mapping between the two parents'
    // coordinates.
    pawn.setPosition(object("GameSpecific/gameBoard/Squares/0").position());
    object("GameGUIController/PlayersChatBubblesText/2").setText("Well played!");
    // The bubble is shown by setting the opacity of its QML item directly, without going through
    // the game code that would normally show it.
    object("GameGUIController/PlayersChatBubbles/2").item()->setOpacity(1);
    // A bubble carries either a text or a picture: seat 1 swaps the text for an emoji, while seat
    // 2 keeps its text.
    object("GameGUIController/PlayersChatBubblesText/1").setActive(false);
    object("GameGUIController/PlayersChatBubblesImage/1").setActive(true);
    object("GameGUIController/PlayersChatBubblesImage/1").setPicture(Picture{"emoji:25"});
    object("GameGUIController/PlayersChatBubbles/1").item()->setOpacity(1);
    QTest::qWait(50);

    for (int s = 0; s < 4; ++s) {
        expectTextsFit("GameGUIController/Players/" + std::to_string(s) + "/Name");
    }
    expectTextsFit("GameGUIController/firstPrizeObject");
    expectTextsFit("GameGUIController/ChatButton");

    // The screen's parts, each in its own place (a die belongs inside its own panel).
    std::vector<std::pair<std::string, QRectF>> parts{
        {"board", sceneRect("GameSpecific/gameBoardScaler")},
        {"exit", sceneRect("GameGUIController/ExitButton")},
        {"chat", sceneRect("GameGUIController/ChatButton")},
        {"first prize", sceneRect("GameGUIController/firstPrizeObject")},
        {"second prize", sceneRect("GameGUIController/SecondPrizeObject")},
        {"tip", sceneRect("GameGUIController/TIPButtonObject")},
        {"menu", sceneRect("GameGUIController/MenuButton")},
        {"status", sceneRect("GameGUIController/StatusText")},
    };
    for (int s = 0; s < 4; ++s) {
        parts.emplace_back("panel " + std::to_string(s),
                           sceneRect("GameGUIController/Players/" + std::to_string(s)));
    }
    // Give or take a hundredth of a pixel: the stage's tiny rotation under the software renderer.
    const QRectF stage = QRectF(0, 0, 360, 640).adjusted(-0.01, -0.01, 0.01, 0.01);
    // Compares each pair once, since the inner loop starts after the outer index: 12 parts make 66
    // pairs. Parts that merely share an edge do not count as intersecting, so neighbours may
    // touch.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(stage.contains(parts[i].second)) << parts[i].first << " leaves the screen";
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            EXPECT_FALSE(parts[i].second.intersects(parts[j].second))
                << parts[i].first << " overlaps " << parts[j].first;
        }
    }
    for (int s = 0; s < 4; ++s) {
        const QRectF die = sceneRect("GameGUIController/PlayersDices/" + std::to_string(s));
        const QRectF panel = sceneRect("GameGUIController/Players/" + std::to_string(s));
        EXPECT_TRUE(panel.contains(die)) << "die " << s << " outside its panel";
        const QRectF name = sceneRect("GameGUIController/Players/" + std::to_string(s) + "/Name");
        const QRectF avatar =
            sceneRect("GameGUIController/Players/" + std::to_string(s) + "/Avatar");
        // The name's box stays clear of the die, and the earlier check keeps the painted text
        // inside that box; only the two together show that a long name does not run under the die.
        EXPECT_FALSE(name.intersects(die)) << s;
        EXPECT_FALSE(avatar.intersects(die)) << s;
    }
    keep(QStringLiteral("game-board.png"));
}

TEST_F(ShowcaseTest, ChatWindowEmojiAreInColour) {
    auto& window = object("GameGUIController/ChatWindow");
    auto& grid = object("GameGUIController/ChatWindow/gridView");
    auto& strip = object("GameGUIController/ChatWindow/horizontalEmojiView");
    auto& phrase = object("GameGUIController/ChatWindow/ChatMessageButtonTemplate");
    auto& emoji = object("GameGUIController/ChatWindow/ChatEmojiButtonTemplate");
    const char* phrases[] = {"Hello!",    "Good luck!", "Well played!", "Oops!",
                             "Hurry up!", "Thanks!",    "Nice move!",   "I will get you!",
                             "Wow!",      "Sorry!",     "Unlucky!",     "Yes!"};
    int n = 0;
    for (const char* p : phrases) {
        // The counter gives each copy its own name, Phrase0 to Phrase11, so each can be found by
        // its own path.
        auto* b = engine().instantiate(phrase, grid, "Phrase" + std::to_string(n++));
        ASSERT_NE(b, nullptr);
        b->child("Label")->setText(p);
    }
    for (int k = 0; k < 12; ++k) {
        // These names matter later: the colour check finds the first copy by the path ending in
        // Emoji0.
        auto* b = engine().instantiate(emoji, strip, "Emoji" + std::to_string(k));
        ASSERT_NE(b, nullptr);
        b->setPicture(Picture{"emoji:" + std::to_string(k)});
    }
    // Opened only after it is filled, and before the text check, which skips labels that are not
    // visible.
    window.setActive(true);
    QTest::qWait(80);
    expectTextsFit("GameGUIController/ChatWindow/gridView");
    keep(QStringLiteral("chat-window.png"));

    // The strip's first emoji, as painted: a colour emoji has many saturated colours.
    const QImage shot = engine().window().grabWindow();
    // Clipped to the picture, because reading a pixel outside an image gives no valid colour.
    const QRect px = windowPixels("GameGUIController/ChatWindow/horizontalEmojiView/Emoji0")
                         .intersected(shot.rect());
    std::set<int> hues;
    // QRect's bottom and right are the last pixels inside, not one past them, hence the inclusive
    // loops.
    for (int y = px.top(); y <= px.bottom(); ++y) {
        for (int x = px.left(); x <= px.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Both values run from 0 to 255. The saturation bound drops greys, white and pale
            // blends at the edges; the brightness bound drops near-black pixels, whose hue means
            // little.
            if (c.hsvSaturation() > 120 && c.value() > 80) {
                // Sorts the hue circle into 18 buckets of 20 degrees: hue 50 falls into bucket 2
                // and hue 210 into bucket 10. Slight shades of one colour thus mostly share a
                // bucket instead of counting as several colours.
                hues.insert(c.hsvHue() / 20);
            }
        }
    }
    // A grey or black glyph leaves the set empty and a single flat tint usually fills one bucket,
    // so two is the least that speaks for a coloured picture.
    EXPECT_GE(hues.size(), 2U) << "the emoji look monochrome";
}

TEST_F(ShowcaseTest, ResultsWindowRowsFit) {
    // The window must be active before the fit check below, which counts visible labels only.
    object("GameGUIController/GameFinishWindow/Window").setActive(true);
    const char* names[] = {"Aleksandra Wiśniewska", "Bo", "Marta the Bot", "Jean-Baptiste Olé"};
    for (int r = 0; r < 4; ++r) {
        const std::string i = std::to_string(r);
        object("GameGUIController/GameFinishWindow/AvatarsMain/" + i).setActive(true);
        object("GameGUIController/GameFinishWindow/Names/" + i).setText(names[r]);
        object("GameGUIController/GameFinishWindow/AvatarsImage/" + i)
            .setPicture(Picture{"avatar:" + std::to_string(r * 2)});
    }
    object("GameGUIController/GameFinishWindow/Backgrounds/0").setActive(true);
    object("GameGUIController/GameFinishWindow/placeIndicators/3").setActive(false);
    object("GameGUIController/GameFinishWindow/prizeText/0").setText("3000");
    object("GameGUIController/GameFinishWindow/prizeText/1").setText("1000");
    object("GameGUIController/GameFinishWindow/roomCode").setText("48213377");
    QTest::qWait(50);
    expectTextsFit("GameGUIController/GameFinishWindow/Window");
    // Only the first two rows have prizes filled in, so only there can a long name run into one.
    for (int r = 0; r < 2; ++r) {
        const QRectF name =
            sceneRect("GameGUIController/GameFinishWindow/Names/" + std::to_string(r));
        const QRectF prize =
            sceneRect("GameGUIController/GameFinishWindow/PrizeMainObjects/" + std::to_string(r));
        EXPECT_FALSE(name.intersects(prize)) << "row " << r;
    }
    keep(QStringLiteral("results.png"));
}

// The moments of a match as a player sees them, at the smallest and the largest window: a choice
// between two pawns, a capture under way, the leave question, a won and a lost match.
class MatchMomentsTest : public ShowcaseTest, public ::testing::WithParamInterface<QSize> {
protected:
    // Kept as 8-bit pictures: they go into the documentation.
    void keepSmall(const char* name) {
        // The full-colour picture goes to the test's own folder under the plain name; only the
        // reduced copy carries the window size in its name.
        const QString file = tempPath(QLatin1String(name) + QStringLiteral(".png"));
        ASSERT_TRUE(engine().saveScreenshot(file));
        const QString dir = qEnvironmentVariable("LUDO_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            // Reads the saved file back, so the reduced copy comes from exactly the picture just
            // checked for being written. QImage::save overwrites, so no older file needs removing
            // here.
            const QImage shot(file);
            // An indexed picture holds at most 256 colours. Threshold dithering maps each pixel to
            // its closest colour, so flat areas stay flat instead of turning speckled.
            ASSERT_TRUE(shot.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither)
                            .save(dir + QLatin1Char('/') + sized(name)));
        }
    }
    // Puts the size into the file name so that runs at different sizes do not overwrite each
    // other: "choice" at 360 by 640 becomes choice-360x640.png.
    QString sized(const char* name) const {
        const QSize size = GetParam();
        // Each arg call fills the lowest-numbered marker left in the string, the inserted name
        // included, so a name must not hold such a marker itself.
        return QStringLiteral("%1-%2x%3.png")
            .arg(QLatin1String(name))
            .arg(size.width())
            .arg(size.height());
    }
    // Share of the pixels inside `path`'s item that are the highlight's gold.
    double goldShare(std::string_view path) {
        const QImage shot = engine().window().grabWindow();
        // The rectangle grows by four device pixels on each side, so that gold painted just
        // outside the item's box counts too. The margin also enters the area divided by: a 20 x 20
        // box is judged over 28 x 28, or 784 pixels.
        const QRect px = windowPixels(path).adjusted(-4, -4, 4, 4).intersected(shot.rect());
        int gold = 0;
        for (int y = px.top(); y <= px.bottom(); ++y) {
            for (int x = px.left(); x <= px.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // A narrow band of yellow hues that must also be strongly saturated and bright, so
                // pale or dark yellowish pixels, such as blended edges, are left out.
                gold += (c.hsvHue() >= 45 && c.hsvHue() <= 60 && c.hsvSaturation() > 180 &&
                         c.value() > 200)
                            ? 1
                            : 0;
            }
        }
        // An item wholly outside the window leaves an empty rectangle; it yields 0 instead of a
        // division by zero.
        return px.isEmpty() ? 0 : static_cast<double>(gold) / (px.width() * px.height());
    }
    // Seat 0 is the local player in these moments, with avatars 1, 3, 5 and 7 going round the
    // table.
    void seatPlayers() {
        const char* names[] = {"You", "Marta the Bot", "Bo", "Jean-Baptiste"};
        for (int s = 0; s < 4; ++s) {
            const std::string panel = "GameGUIController/Players/" + std::to_string(s);
            object(panel + "/Name").setText(names[s]);
            object(panel + "/Avatar").setPicture(Picture{"avatar:" + std::to_string(2 * s + 1)});
        }
        object("GameGUIController/firstPrizeText").setText("3000");
        object("GameGUIController/secondPrizeText").setText("1000");
    }
    QtUiObject& pawn(int seat, int index) {
        return object("GameGUIController/PlayersPawns/" + std::to_string(seat) + "/objectsArray/" +
                      std::to_string(index));
    }
    // Moves the pawn at once by writing its position; no game rule is consulted, so any seat can
    // be put on any square.
    void placePawn(int seat, int index, int square) {
        pawn(seat, index)
            .setPosition(
                object("GameSpecific/gameBoard/Squares/" + std::to_string(square)).position());
    }
    // Fills the whole results window for one outcome and checks that its texts fit. It can be
    // called again on the same scene: rows, names, backgrounds and texts are all written anew.
    // Place indicators and prize objects are not touched, so a caller that hides those has to
    // allow for it in later calls.
    void showResults(const char* outcome, const char* coins, int myRow) {
        const char* names[] = {"Marta the Bot", "You", "Bo", "Jean-Baptiste"};
        object("GameGUIController/GameFinishWindow/Window").setActive(true);
        for (int r = 0; r < 4; ++r) {
            const std::string i = std::to_string(r);
            const char* name = r == myRow ? "You" : names[(r + (myRow == 0 ? 1 : 0)) % 4];
            object("GameGUIController/GameFinishWindow/AvatarsMain/" + i).setActive(true);
            object("GameGUIController/GameFinishWindow/Names/" + i).setText(name);
            // Sets the background of each row, not just the player's, so moving from row 0 to row
            // 3 between calls also clears row 0.
            object("GameGUIController/GameFinishWindow/Backgrounds/" + i).setActive(r == myRow);
            object("GameGUIController/GameFinishWindow/AvatarsImage/" + i)
                .setPicture(Picture{"avatar:" + std::to_string(r * 2 + 1)});
        }
        object("GameGUIController/GameFinishWindow/prizeText/0").setText("3000");
        object("GameGUIController/GameFinishWindow/prizeText/1").setText("1000");
        object("GameGUIController/GameFinishWindow/Outcome").setText(outcome);
        object("GameGUIController/GameFinishWindow/CoinsResult").setText(coins);
        object("GameGUIController/GameFinishWindow/roomCodeRow").setActive(false);
        object("GameGUIController/GameFinishWindow/roomCode").setActive(false);
        QTest::qWait(80);
        expectTextsFit("GameGUIController/GameFinishWindow/Window");
    }
};

TEST_P(MatchMomentsTest, EveryMomentReadsAtThisSize) {
    // Replaces the size chosen in the setup; the wait after it lets the layout follow before
    // anything is measured.
    engine().window().resize(GetParam());
    QTest::qWait(50);
    seatPlayers();

    // A choice: a 4 for the local player, two pawns out that may move, two in the base faded.
    object("GameGUIController/PlayersDices/0/diceValueObject").setPicture(Picture{"dice:4"});
    object("GameGUIController/PlayersDices/0/notInteractable").setActive(false);
    placePawn(0, 0, 4);
    placePawn(0, 1, 11);
    placePawn(1, 0, 6);
    placePawn(2, 2, 30);
    for (int seat = 0; seat < 4; ++seat) {
        for (int i = 0; i < 4; ++i) {
            // Of the 16 pawns only seat 0's first two are on offer. Highlight and dimming are set
            // as opposites, so no pawn shows both or neither.
            const bool offered = seat == 0 && i < 2;
            pawn(seat, i).child("highlight")->setActive(offered);
            pawn(seat, i).setInteractable(offered);
            pawn(seat, i).child("dimmed")->setActive(!offered);
        }
    }
    QTest::qWait(120);
    const std::string offeredPawn = "GameGUIController/PlayersPawns/0/objectsArray/0";
    const std::string fadedPawn = "GameGUIController/PlayersPawns/0/objectsArray/3";
    // For a pawn judged over 784 pixels, the limits mean at least 63 gold pixels for an offered
    // pawn and at most 7 for a faded one. The wide gap leaves room for antialiasing and for the
    // differing window sizes.
    EXPECT_GT(goldShare(offeredPawn), 0.08) << "the movable pawn's halo does not stand out";
    EXPECT_LT(goldShare(fadedPawn), 0.01) << "a pawn that cannot move looks offered";
    // Polled for up to three seconds instead of read once, so the check does not depend on how
    // quickly the opacity falls.
    EXPECT_TRUE(waitFor([&] { return pawn(0, 3).item()->opacity() < 0.5; }, 3000))
        << "a pawn that cannot move is not faded";
    keepSmall("choice");

    // A capture: the burst on the square and the banner, the captured pawn on its way home.
    for (int seat = 0; seat < 4; ++seat) {
        // Clears both marks on all 16 pawns, or the choice just shown would remain in the capture
        // picture.
        for (int i = 0; i < 4; ++i) {
            pawn(seat, i).child("highlight")->setActive(false);
            pawn(seat, i).child("dimmed")->setActive(false);
        }
    }
    auto& burst = object("GameSpecific/gameBoard/Effects/CaptureBurst");
    burst.setPosition(object("GameSpecific/gameBoard/Squares/17").position());
    burst.setActive(true);
    // Written by name on the QML item, so the name must match the property declared there: for an
    // unknown name, setProperty merely adds a dynamic property and the burst would not change.
    burst.item()->setProperty("spread", 0.5);
    placePawn(1, 0, 15);
    // The capturing pawn goes to square 17, the same square as the burst, so the two are painted
    // together.
    placePawn(0, 1, 17);
    auto& banner = object("GameSpecific/Banner");
    banner.setText("Captured! Extra roll");
    banner.setActive(true);
    banner.item()->setOpacity(1);
    QTest::qWait(80);
    expectTextsFit("GameSpecific/Banner");
    keepSmall("capture");
    // The burst and the banner lie over the board and would show in the pictures that follow.
    burst.setActive(false);
    banner.setActive(false);

    // A player who dropped out keeps his seat: his panel says the match waits for him.
    auto& away = object("GameGUIController/Players/2/Reconnecting");
    away.setText("Reconnecting…");
    away.setActive(true);
    QTest::qWait(80);
    expectTextsFit("GameGUIController/Players/2/Reconnecting");
    // The fit check compares the text only with its own label; this one places the label inside
    // the seat's panel.
    EXPECT_TRUE(sceneRect("GameGUIController/Players/2")
                    .contains(sceneRect("GameGUIController/Players/2/Reconnecting")));
    keepSmall("reconnecting");
    away.setActive(false);

    // The question before leaving a running match.
    object("GameGUIController/LeaveConfirmation").setActive(true);
    QTest::qWait(80);
    expectTextsFit("GameGUIController/LeaveConfirmation");
    // No key or click has been sent, so opening the question must itself have put the focus on
    // this button.
    EXPECT_TRUE(object("GameGUIController/LeaveConfirmation/StayButton").item()->hasActiveFocus())
        << "the safe answer is not the one Enter gives";
    keepSmall("leave");
    object("GameGUIController/LeaveConfirmation").setActive(false);

    // The match's menu: both buttons, Tab goes round them and the close button only; then the
    // short panel once the add button is gone.
    const std::string menu = "GameGUIController/InMatchMenu";
    object(menu + "/menuObject").setActive(true);
    object(menu + "/menuObject").playAnimation("ShowMenuAnimation");
    // Gives the opening animation time to run before the panel and its buttons are measured.
    QTest::qWait(300);
    expectTextsFit(menu);
    EXPECT_TRUE(object(menu + "/AddFriendButton").item()->hasActiveFocus());
    EXPECT_TRUE(sceneRect(menu + "/mainObject").contains(sceneRect(menu + "/LeaveGameButton")));
    QQuickItem* host = object(menu).item();
    // The faults are collected a second time only when the check fails, to put them into the
    // message.
    EXPECT_TRUE(keyboardFaults(engine().window(), host).isEmpty())
        << keyboardFaults(engine().window(), host).join(QLatin1Char('\n')).toStdString();
    // Five steps over three stops go once round and two further, so the wrap from the last stop to
    // the first is exercised as well.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(&engine().window(), Qt::Key_Tab);
        QQuickItem* focused = engine().window().activeFocusItem();
        // Stops the test here, since the next check needs an item to look for among the menu's
        // descendants.
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(host->isAncestorOf(focused)) << "Tab left the menu";
    }
    // The Tab presses leave the focus on another stop; putting it back makes the picture show the
    // menu as it opens.
    object(menu + "/AddFriendButton").item()->forceActiveFocus();
    keepSmall("in-match-menu");
    object(menu + "/AddFriendButton").setActive(false);
    // Keeps the width and changes only the height, after which the leave button must still lie
    // inside the panel.
    object(menu + "/mainObject").setSize({object(menu + "/mainObject").size().x, 260});
    QTest::qWait(80);
    EXPECT_TRUE(sceneRect(menu + "/mainObject").contains(sceneRect(menu + "/LeaveGameButton")));
    keepSmall("in-match-menu-short");
    object(menu + "/menuObject").setActive(false);

    showResults("You won", "+2500", 0);
    keepSmall("results-won");
    showResults("You lost", "-500", 3);
    keepSmall("results-lost");

    // A two-player win because the opponent left: his row says so, without a place or a prize.
    showResults("You won", "+500", 0);
    const std::string results = "GameGUIController/GameFinishWindow/";
    for (const char* row : {"2", "3"}) {
        object(results + "AvatarsMain/" + row).setActive(false);
    }
    object(results + "Names/1").setText("Jean-Baptiste left the match");
    object(results + "placeIndicators/1").setActive(false);
    object(results + "PrizeMainObjects/1").setActive(false);
    QTest::qWait(80);
    // Checked again because the longer sentence in the name label was written after showResults
    // had made its own check.
    expectTextsFit(results + "Window");
    keepSmall("results-opponent-left");
    object(results + "PrizeMainObjects/1").setActive(true);
}

// Runs the whole series once for each size in the list, each time on a freshly loaded scene. The
// naming function has to give a distinct name of letters, digits or underscores for each size, as
// GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Sizes, MatchMomentsTest, kPhoneSizes, phoneSizeName);

}  // namespace
}  // namespace ludo::app::test
