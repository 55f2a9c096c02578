// Preferences, assets, sounds, downloads, addresses, pause and time on the desktop.

#include <QDateTime>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QRawFont>
#include <QUrl>

#include "EngineFixture.h"
#include "engine/Assets.h"
#include "engine/QtPreferences.h"
#include "platform/Clock.h"

namespace ludo::app::test {
namespace {

// Checks the desktop services the game relies on, from stored preferences and picture lookup to
// sound, downloads, pausing and time. The preference and asset tests build their objects directly,
// while the DeviceTest ones go through the fixture's engine and read back what it recorded or
// logged. Results that come later, such as downloads, pause changes and scheduled calls, are
// awaited with waitFor before they are compared.
TEST(QtPreferencesTest, IntsAndStringsShareOneNamespaceAndPersist) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("prefs.conf"));
    {
        // The inner scope destroys this object after save, so the checks below read from a second
        // object that can know the values only through the file.
        QtPreferences prefs(file);
        prefs.setInt("Coins", 250);
        prefs.setString("Name", "Ana / Bo\\b");
        prefs.setString("odd/key", "slash in the key");
        // The same key is written first as an int and then as text; the later write must replace
        // both the value and its type.
        prefs.setInt("Both", 1);
        prefs.setString("Both", "now text");
        prefs.save();
    }
    QtPreferences prefs(file);
    EXPECT_EQ(prefs.getInt("Coins"), 250);
    EXPECT_EQ(prefs.getString("Name"), "Ana / Bo\\b");
    EXPECT_EQ(prefs.getString("odd/key"), "slash in the key");
    // The slash belongs to the key's name and does not create a group, so its first half alone is
    // not a key.
    EXPECT_FALSE(prefs.has("odd"));
    EXPECT_EQ(prefs.getInt("Both", -1), -1) << "a string is not read back as an int";
    EXPECT_EQ(prefs.getString("Both"), "now text");
    // The type rule holds the other way too: the stored int 250 is not turned into text, and the
    // caller's default comes back.
    EXPECT_EQ(prefs.getString("Coins", "none"), "none");
    EXPECT_EQ(prefs.getInt("Missing", 9), 9);
    prefs.deleteKey("Coins");
    EXPECT_FALSE(prefs.has("Coins"));
    prefs.deleteAll();
    EXPECT_FALSE(prefs.has("Name"));
}

TEST(AssetsTest, EmojiTableComesFromTheColourEmojiFont) {
    const QString path = QStringLiteral("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
    // The font has to be installed at this path; otherwise the test fails here instead of
    // skipping.
    ASSERT_TRUE(QFile::exists(path));
    const QRawFont font(path, 32);
    ASSERT_TRUE(font.isValid());
    std::set<char32_t> distinct;
    for (char32_t code : Assets::kEmoji) {
        EXPECT_TRUE(font.supportsCharacter(static_cast<uint>(code)))
            << std::hex << static_cast<std::uint32_t>(code);
        distinct.insert(code);
    }
    EXPECT_EQ(Assets::kEmoji.size(), 72U);
    // A set drops duplicates, so equal sizes for the set and the table prove that no emoji is
    // listed twice.
    EXPECT_EQ(distinct.size(), 72U);
    Assets assets;
    EXPECT_EQ(assets.emojiFor(QStringLiteral("emoji:0")), Assets::emojiText(0));
    // Indexes outside the table are clamped, never read past it.
    EXPECT_EQ(assets.emojiFor(QStringLiteral("emoji:500")), Assets::emojiText(71));
    EXPECT_EQ(assets.emojiFor(QStringLiteral("emoji:-3")), Assets::emojiText(0));
    // A name with another prefix gives an empty string, not the first emoji.
    EXPECT_EQ(assets.emojiFor(QStringLiteral("avatar:1")), QString());
}

TEST(AssetsTest, PictureNamesMapToOurFiles) {
    Assets assets;
    struct Case {
        const char* picture;
        const char* source;
    };
    // Unlike emoji indexes, a bad avatar index is not clamped to the nearest end: both 12 and x
    // give avatar 0, not 11. An emoji or empty name has no file and gives an empty source. A web
    // address passes unchanged, while an absolute path gains the file scheme.
    const Case cases[] = {
        {"avatar:0", "qrc:/pictures/avatar_0.svg"},
        {"avatar:11", "qrc:/pictures/avatar_11.svg"},
        {"avatar:12", "qrc:/pictures/avatar_0.svg"},
        {"avatar:x", "qrc:/pictures/avatar_0.svg"},
        {"dice:6", "qrc:/pictures/dice_6.svg"},
        {"place:4", "qrc:/pictures/place_4.svg"},
        {"crown", "qrc:/pictures/crown.svg"},
        {"emoji:3", ""},
        {"", ""},
        {"https://x.test/a.png", "https://x.test/a.png"},
        {"/tmp/pic.png", "file:///tmp/pic.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(assets.sourceFor(QString::fromUtf8(c.picture)), QString::fromUtf8(c.source))
            << c.picture;
    }
    for (int i = 0; i < Assets::kAvatarCount; ++i) {
        // QImage opens resources by a path starting with a colon, not by a qrc address. Dropping
        // the three letters turns qrc:/pictures/avatar_0.svg into :/pictures/avatar_0.svg.
        const QString file = assets.sourceFor(Assets::avatarPicture(i)).mid(3);  // ":/..."
        EXPECT_FALSE(QImage(file).isNull()) << file.toStdString();
    }
    for (int v = 1; v <= 6; ++v) {
        EXPECT_FALSE(QImage(QStringLiteral(":/pictures/dice_%1.svg").arg(v)).isNull());
    }
    EXPECT_FALSE(QImage(QStringLiteral(":/pictures/icon.svg")).isNull());
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class DeviceTest : public EngineFixture {};

TEST_F(DeviceTest, EverySoundOfTheGameHasAFile) {
    const char* names[] = {"dice_roll", "step", "capture", "home", "your_turn", "opponent_turn",
                           "timer_warning", "win", "player_joined", "player_left",
                           "killedPawnSound", "inHomeSound", "WinSound", "oppoTurnSource",
                           "myTurnSource", "PlayerLeftRoomAudio",
                           // The names the game's components play.
                           "playerLeftRoom", "playerLeft", "playerJoin", "diceRoll", "killedPawn",
                           "inHome", "myTurn", "opponentTurn", "extraRoll"};
    for (const char* n : names) {
        const QString source = engine().soundSource(n);
        ASSERT_FALSE(source.isEmpty()) << n;
        // As with pictures, the qrc prefix is cut so that QFile can open the resource.
        QFile file(source.mid(3));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << n;
        // RIFF is the tag that opens a WAV container. Together with the size check it rules out an
        // empty or header-only file.
        EXPECT_EQ(file.read(4), QByteArray("RIFF")) << n;
        EXPECT_GT(file.size(), 1000) << n;
    }
    engine().setMasterVolume(0.3F);
    engine().playSound("step");
    // The unknown name is asked for twice on purpose: it must be logged once and must not appear
    // among the played sounds.
    engine().playSound("no such sound");
    engine().playSound("no such sound");
    EXPECT_EQ(engine().playedSounds(), std::vector<std::string>{"step"});
    EXPECT_EQ(engine().log().count("Unknown sound: no such sound"), 1U);
    // Volumes above the range are clamped, so 4 becomes 1.
    engine().setMasterVolume(4);
    EXPECT_FLOAT_EQ(engine().masterVolume(), 1.0F);
}

TEST_F(DeviceTest, DownloadedPicturesArriveLaterAsLocalFiles) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString source = tempPath(QStringLiteral("remote.png"));
    ASSERT_TRUE(image.save(source));
    // The name ends in .png but the content is text, so only a check of the content can reject it.
    QFile junk(tempPath(QStringLiteral("junk.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is no picture");
    junk.close();

    struct Result {
        bool done = false;
        std::optional<platform::Picture> picture;
        std::string error;
    };
    auto ask = [&](const std::string& url, Result& r) {
        // Capturing r by reference binds to the caller's Result, which stays alive after ask has
        // returned. The results are therefore declared in the test body and awaited there.
        engine().downloadPicture(url, [&r](std::optional<platform::Picture> p, std::string e) {
            r.done = true;
            r.picture = std::move(p);
            r.error = std::move(e);
        });
    };
    Result good, bad, refused;
    // Local file addresses go through the same call as remote ones, so the test needs no server.
    ask(QUrl::fromLocalFile(source).toString().toStdString(), good);
    ask(QUrl::fromLocalFile(junk.fileName()).toString().toStdString(), bad);
    ask("ftp://127.0.0.1/x.png", refused);
    // This includes the refused address: even an error known at once is delivered later, so
    // callers see one order of events.
    EXPECT_FALSE(good.done || bad.done || refused.done) << "never inside the asking call";
    ASSERT_TRUE(waitFor([&]() { return good.done && bad.done && refused.done; }));
    ASSERT_TRUE(good.picture.has_value()) << good.error;
    EXPECT_EQ(QImage(QString::fromStdString(good.picture->source)).pixelColor(1, 1),
              QColor(Qt::red));
    EXPECT_FALSE(bad.picture.has_value());
    EXPECT_EQ(bad.error, "not a picture");
    EXPECT_FALSE(refused.picture.has_value());
    EXPECT_EQ(refused.error, "unsupported address");
}

TEST_F(DeviceTest, OnlyWebAddressesAreOpened) {
    engine().openUrl("file:///etc/passwd");
    engine().openUrl("javascript:alert(1)");
    EXPECT_TRUE(engine().openedUrls().empty());
    // Each refused address leaves its own log line, so two attempts count as two.
    EXPECT_EQ(engine().log().count("Refused to open a non-web address"), 2U);
}

TEST_F(DeviceTest, HidingTheWindowPausesAndShowingResumes) {
    std::vector<bool> seen;
    engine().addPauseListener(this, [&](bool paused) { seen.push_back(paused); });
    engine().window().hide();
    // The pause must have been seen before the window is shown again; otherwise the two changes
    // could not be told apart.
    ASSERT_TRUE(waitFor([&]() { return !seen.empty(); }));
    EXPECT_TRUE(engine().paused());
    engine().window().show();
    ASSERT_TRUE(waitFor([&]() { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(DeviceTest, TimeVibrationAndKeepAwake) {
    const auto now = QDateTime::currentDateTime();
    // The epoch value is in UTC, so the zone offset is added in milliseconds before the sum is
    // turned into microseconds. At UTC+2, 7200 s adds 7,200,000 ms.
    const std::int64_t expected = platform::ticksFromLocalUnixMicros(
        (now.toMSecsSinceEpoch() + static_cast<qint64>(now.offsetFromUtc()) * 1000) * 1000);
    // Ten seconds of slack absorb the time between the two clock readings on a slow machine.
    EXPECT_LT(std::llabs(engine().localTicks() - expected), 10 * platform::kTicksPerSecond);
    engine().vibrate();
    EXPECT_EQ(engine().vibrations(), 1);
    engine().setKeepScreenAwake(true);
    EXPECT_TRUE(engine().keepScreenAwake());
}

TEST_F(DeviceTest, SchedulerRunsOnTheFrameClockWithTheTimeScale) {
    engine().setTimeScale(10);
    bool fired = false;
    QElapsedTimer t;
    t.start();
    engine().scheduler().invoke(this, "Later", 2.0, [&]() { fired = true; });
    ASSERT_TRUE(waitFor([&]() { return fired; }, 2000));
    // At 10x, 2 s of game time takes about 200 ms. The upper bound excludes an unscaled 2000 ms
    // wait, and the lower one excludes firing at once, with 50 ms left for frame timing.
    EXPECT_LT(t.elapsed(), 1500) << "2 s of game time at 10x";
    EXPECT_GE(t.elapsed(), 150);
    EXPECT_DOUBLE_EQ(engine().ui().timeScale(), 10);
}

}  // namespace
}  // namespace ludo::app::test
