// Every scene loads without a QML error, every other name of an object leads somewhere, the
// board's squares stand where the layout puts them, and the window can be captured.

#include <QFileInfo>
#include <QImage>
#include <QQuickItem>
#include <deque>

#include "EngineFixture.h"
#include "engine/BoardModel.h"

namespace ludo::app::test {
namespace {

// Loads real scenes through the engine and inspects the live QML item tree they produce. The
// parameterized test takes one scene name at a time, lets the event loop run, then walks the tree
// and resolves each name found there. The GameSceneTest tests start with GameScene already loaded,
// reach objects by slash-separated paths, and compare their positions and flags with fixed board
// rules and with a separate BoardModel. The last test checks both ways of capturing the window,
// one that returns directly and one that answers through a callback.
class SceneTest : public EngineFixture, public ::testing::WithParamInterface<const char*> {};

// Walks breadth first over visual children, so the root comes first in the result. The root must
// not be null, because it is dereferenced at once; the caller asserts that beforehand.
std::vector<QQuickItem*> allItems(QQuickItem* root) {
    std::vector<QQuickItem*> out;
    std::deque<QQuickItem*> queue{root};
    while (!queue.empty()) {
        QQuickItem* at = queue.front();
        queue.pop_front();
        out.push_back(at);
        for (QQuickItem* c : at->childItems()) {
            queue.push_back(c);
        }
    }
    return out;
}

TEST_P(SceneTest, LoadsWithoutErrorsAndEveryReferenceResolves) {
    const std::string scene = GetParam();
    engine().loadSceneObjects(scene);
    // qWait keeps processing events, so errors raised shortly after the load call returns are also
    // collected before the check.
    QTest::qWait(30);
    EXPECT_EQ(qmlErrors(), std::vector<std::string>{});
    ASSERT_NE(engine().sceneRoot(), nullptr);
    EXPECT_FALSE(engine().sceneRoot()->childItems().isEmpty());
    int references = 0;
    for (QQuickItem* item : allItems(engine().sceneRoot())) {
        // An item without this property gives an invalid QVariant, which becomes an empty string,
        // so such items are skipped rather than reported.
        const QString target = item->property("refTarget").toString();
        if (!target.isEmpty()) {
            ++references;
            // The scene's own items, or the window's notices kept over every scene.
            const bool found =
                engine().resolve(engine().sceneRoot(), target.toStdString()) != nullptr ||
                engine().resolve(engine().keptLayer(), target.toStdString()) != nullptr;
            EXPECT_TRUE(found) << engine().pathOf(item) << " names " << target.toStdString()
                               << ", which does not exist";
        }
    }
    if (scene == "GameScene") {
        // Without this lower bound the loop above would also pass when no item carried a refTarget
        // at all.
        EXPECT_GT(references, 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneTest,
                         ::testing::Values("LoginSplash", "MenuScene", "GameScene"));

class GameSceneTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine().loadSceneObjects("GameScene");
    }
};

TEST_F(GameSceneTest, BoardHasTheLoopTheHomeStretchesAndTheProtectedSquares) {
    // 52 loop squares plus 4 stretches of 6 make 76, so the ids run from 0 to 75 and the loop
    // takes 0 to 51.
    constexpr int kSquares = 52 + 4 * 6;
    int protectedCount = 0;
    std::set<std::pair<int, int>> spots;
    auto square = [&](int id) -> QtUiObject& {
        return object("GameSpecific/gameBoard/Squares/" + std::to_string(id));
    };
    for (int id = 0; id < kSquares; ++id) {
        protectedCount += square(id).item()->property("isProtectedPlace").toBool() ? 1 : 0;
        const auto p = square(id).position();
        // emplace reports false when the pair is already in the set. The casts drop fractions, so
        // squares at x 40.2 and 40.7 in the same row would count as sharing a place.
        EXPECT_TRUE(spots.emplace(static_cast<int>(p.x), static_cast<int>(p.y)).second)
            << "square " << id << " shares its place";
    }
    EXPECT_EQ(protectedCount, 12) << "four start squares, four stars and four homes";
    // Consecutive loop squares are neighbours, and the loop is closed.
    for (int g = 0; g < 52; ++g) {
        const auto a = square(g).position();
        // The modulo closes the ring: square 51 is compared with square 0.
        const auto b = square((g + 1) % 52).position();
        const float step = std::abs(a.x - b.x) + std::abs(a.y - b.y);
        // The step is the sum of both axis distances. A move of 40 along one axis gives 40, and a
        // diagonal one of 40 and 40 gives 80.
        EXPECT_TRUE(std::abs(step - 40) < 0.01F || std::abs(step - 80) < 0.01F) << g;
    }
    // The board is fitted into its scaler: 600 units shown 360 wide, centre on centre.
    auto& board = object("GameSpecific/gameBoard");
    auto& scaler = object("GameSpecific/gameBoardScaler");
    // A scale of 0.6 satisfies this, as 600 * 0.6 = 360.
    EXPECT_FLOAT_EQ(board.size().x * board.scale().x, scaler.size().x);
    EXPECT_EQ(board.position(), scaler.position());
}

TEST_F(GameSceneTest, SquaresAndBaseSpotsStandWhereTheBoardLayoutPutsThem) {
    const BoardModel layout;
    for (int id = 0; id < layout.squareCount(); ++id) {
        const auto p = object("GameSpecific/gameBoard/Squares/" + std::to_string(id)).position();
        // QPointF compares approximately, so tiny rounding differences between the scene's
        // coordinates and the layout's do not fail the test.
        EXPECT_EQ(QPointF(p.x, p.y), layout.squarePosition(id)) << "square " << id;
        EXPECT_EQ(object("GameSpecific/gameBoard/Squares/" + std::to_string(id))
                      .item()
                      ->property("isProtectedPlace")
                      .toBool(),
                  layout.isProtected(id))
            << "square " << id;
    }
    for (int c = 0; c < 4; ++c) {
        for (int j = 0; j < 4; ++j) {
            // The names join both indexes with an underscore, from 0_0 to 3_3.
            const auto p = object("GameSpecific/gameBoard/Pawns/" + std::to_string(c) + "_" +
                                  std::to_string(j))
                               .position();
            EXPECT_EQ(QPointF(p.x, p.y), layout.baseSpot(c, j)) << c << "_" << j;
        }
    }
}

TEST_F(GameSceneTest, PawnsStartInTheirBasesUnhighlighted) {
    for (int seat = 0; seat < 4; ++seat) {
        for (int j = 0; j < 4; ++j) {
            // Pawns are reached here through the controller's per-seat arrays, not through the
            // board's Pawns node used for the base spots.
            auto& pawn = object("GameGUIController/PlayersPawns/" + std::to_string(seat) +
                                "/objectsArray/" + std::to_string(j));
            EXPECT_FALSE(pawn.interactable());
            EXPECT_FALSE(pawn.child("highlight")->active());
            EXPECT_TRUE(pawn.child("pawnTop")->active());
            EXPECT_FALSE(pawn.child("pawnTopMultiple")->active());
        }
    }
}

TEST_F(GameSceneTest, ScreenshotOfTheWindow) {
    const QString file = tempPath(QStringLiteral("shots/game.png"));
    ASSERT_TRUE(engine().saveScreenshot(file));
    const QImage image(file);
    ASSERT_FALSE(image.isNull());
    // The window size is in logical pixels and the image in device pixels: at a ratio of 2, a 360
    // wide window gives a 720 wide image.
    EXPECT_EQ(image.size(), engine().window().size() * engine().window().devicePixelRatio());
    // Not a blank picture: the board's colours are there.
    std::set<QRgb> colours;
    // Sampling every seventh pixel both ways reads about one pixel in 49, which is plenty for
    // counting colours.
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) {
            colours.insert(image.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 20U);

    std::optional<std::string> captured;
    // A separate flag tells a callback that delivered no path from one that has not run yet.
    bool called = false;
    engine().captureScreen([&](std::optional<std::string> path) {
        called = true;
        captured = std::move(path);
    });
    EXPECT_FALSE(called) << "the capture is handed over on a later frame";
    ASSERT_TRUE(waitFor([&]() { return called; }));
    ASSERT_TRUE(captured.has_value());
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(*captured)));
}

}  // namespace
}  // namespace ludo::app::test
