// The desktop share window in a real window: it opens with the text, copies it to the clipboard,
// saves the capture as a real PNG where the player chose (through the same call the file dialog
// makes), hands a safely encoded mailto: address to the mail program, and refuses bad paths
// with a message and a log line.

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QUrlQuery>

#include "EngineFixture.h"
#include "services/DesktopShareSheet.h"

namespace ludo::app::test {
namespace {

// Drives a DesktopShareSheet in an exposed window with simulated clicks and keys, then checks what
// the player sees and what leaves the sheet: clipboard text, PNG files and mailto addresses. The
// fixture builds one sheet per test on the engine's QML engine and log, and replaces the mail
// opener with a recorder, so no mail program starts. Tests open the sheet through openWith before
// they look up items by objectName, because the content must be loaded first. Failures are checked
// from both sides, as a notice for the player and as a log line.
const std::string kText =
    "Join me in Ludo Zarnico. My PRIVATE ROOM CODE is: 12345678\n\nDownload & play?";

// Owns the sheet for one test and records each address given to the mail opener. Its helpers find,
// click and query items of the share window by objectName.
class ShareSheetTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        sheet_ = std::make_unique<DesktopShareSheet>(engine().qmlEngine(), engine().log());
        // The recorder reads mailWorks_ when it is called, not when it is installed, so a test can
        // still switch mail off after SetUp.
        sheet_->setMailOpener([this](const QUrl& url) {
            mailed_.push_back(url);
            return mailWorks_;
        });
    }
    void TearDown() override {
        // The sheet was given the engine's QML engine and log, so it must be destroyed before the
        // base class takes the engine down.
        sheet_.reset();
        EngineFixture::TearDown();
    }

    // Runs the share call, then waits for the sheet to be open and for its window to be exposed,
    // as mouse and key events need a window that is really shown. A failed ASSERT leaves only this
    // helper, though the test is still marked as failed.
    void openWith(const std::function<void()>& share) {
        share();
        ASSERT_TRUE(waitFor([&] { return sheet_->isOpen(); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet_->window()));
        ASSERT_NE(sheet_->content(), nullptr) << "the share window's QML loads";
    }
    // Searches the visual tree breadth first and returns the first match. When nothing matches it
    // records a failure and returns null, so a caller that goes on to use the pointer has to check
    // it.
    QQuickItem* item(const char* name) {
        std::vector<QQuickItem*> queue{sheet_->content()};
        // The loop goes by index because the vector grows while it is walked, and an insert may
        // move its storage and invalidate iterators.
        for (std::size_t i = 0; i < queue.size(); ++i) {
            QQuickItem* at = queue[i];
            if (at == nullptr) {
                continue;
            }
            if (at->objectName() == QLatin1StringView(name)) {
                return at;
            }
            const auto kids = at->childItems();
            queue.insert(queue.end(), kids.begin(), kids.end());
        }
        ADD_FAILURE() << "the share window has no " << name;
        return nullptr;
    }
    void click(const char* name) {
        QQuickItem* at = item(name);
        ASSERT_NE(at, nullptr);
        ASSERT_TRUE(at->isVisible()) << name;
        // Item coordinates are relative to the item, while the click needs window coordinates, so
        // the centre is mapped to the scene first.
        const QPointF centre = at->mapToScene(QPointF(at->width() / 2, at->height() / 2));
        QTest::mouseClick(sheet_->window(), Qt::LeftButton, {}, centre.toPoint());
    }
    // With nothing focused it gives an empty name, so a comparison fails with a readable message
    // instead of crashing.
    QString focusedName() const {
        QQuickItem* focused = sheet_->window()->activeFocusItem();
        return focused != nullptr ? focused->objectName() : QString();
    }
    // A small capture with a colour the saved file must keep.
    QString makeCapture() {
        // PNG is lossless, so the size of 40 by 30 and the exact colour can be compared after
        // saving.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(10, 200, 30));
        const QString path = tempPath(QStringLiteral("capture-1.png"));
        EXPECT_TRUE(image.save(path));
        return path;
    }

    std::unique_ptr<DesktopShareSheet> sheet_;
    std::vector<QUrl> mailed_;
    // What the fake mail opener answers: true stands for a mail program that started.
    bool mailWorks_ = true;
};

TEST_F(ShareSheetTest, OpensWithTheTextCopiesItAndIsDrivenByKeyboard) {
    // The clipboard is filled with other text first, so finding the shared text later proves that
    // the copy took place.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    openWith([&] { sheet_->shareText("Share via", kText); });
    EXPECT_EQ(item("ShareText")->property("text").toString().toStdString(), kText);
    EXPECT_FALSE(item("ShareSavePicture")->isVisible()) << "a text share has no picture to save";
    EXPECT_EQ(focusedName(), QStringLiteral("ShareCopy")) << "the first action has the focus";

    // No mouse is used here: Return has to trigger the focused copy button.
    QTest::keyClick(sheet_->window(), Qt::Key_Return);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), kText);
    EXPECT_FALSE(sheet_->noticeIsError());
    EXPECT_TRUE(item("ShareNotice")->isVisible()) << "the player sees that it was copied";

    QTest::keyClick(sheet_->window(), Qt::Key_Tab);  // the save button is hidden: on to mail
    EXPECT_EQ(focusedName(), QStringLiteral("ShareMail"));
    QTest::keyClick(sheet_->window(), Qt::Key_Return);
    ASSERT_EQ(mailed_.size(), 1U);
    EXPECT_EQ(mailed_[0].scheme(), QStringLiteral("mailto"));

    QTest::keyClick(sheet_->window(), Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !sheet_->isOpen(); }));
}

TEST_F(ShareSheetTest, EveryWayOfClosingClosesAndASecondShareShowsItsOwnText) {
    // The actions are stored as functions and run only after the sheet is open, since the window
    // they act on must exist by then. All four rounds use the same sheet, so anything left over
    // from one round would show in the next.
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"close button", [this] { click("ShareClose"); }},
        {"cross", [this] { click("ShareCloseCross"); }},
        {"Esc", [this] { QTest::keyClick(sheet_->window(), Qt::Key_Escape); }},
        {"window closed", [this] { sheet_->window()->close(); }},
    };
    int n = 0;
    for (const auto& [way, act] : ways) {
        SCOPED_TRACE(way);
        // Each round has its own text, from share number 1 to share number 4, so text kept from an
        // earlier share is noticed.
        const std::string text = "share number " + std::to_string(++n);
        openWith([&] { sheet_->shareText("Share via", text); });
        EXPECT_EQ(item("ShareText")->property("text").toString().toStdString(), text);
        EXPECT_FALSE(item("ShareNotice")->isVisible()) << "no notice left from before";
        // Copying raises a notice just before closing, which gives the next round something that
        // must have been cleared.
        click("ShareCopy");
        act();
        EXPECT_TRUE(waitFor([&] { return !sheet_->isOpen(); }));
    }
}

TEST_F(ShareSheetTest, TheCaptureIsSavedAsARealPngWhereThePlayerChose) {
    const QString capture = makeCapture();
    openWith([&] { sheet_->shareScreenshot(capture.toStdString(), kText); });
    EXPECT_TRUE(item("SharePicture")->isVisible());
    // In QML's Image, status 1 is Ready; null, loading and error have other values.
    EXPECT_EQ(item("SharePicture")->property("status").toInt(), 1) << "the preview loads";
    ASSERT_TRUE(item("ShareSavePicture")->isVisible());

    // The button opens the file dialog; what it accepts goes through savePicture.
    click("ShareSavePicture");
    // A dialog is not a visual child, so item() would not find it; findChild searches the QObject
    // tree instead.
    QObject* dialog = sheet_->content()->findChild<QObject*>(QStringLiteral("ShareSaveDialog"));
    ASSERT_NE(dialog, nullptr);
    // Rejecting closes the dialog without a choice. The paths below are then given to savePicture
    // directly.
    QMetaObject::invokeMethod(dialog, "reject");

    QDir().mkpath(tempPath(QStringLiteral("chosen")));
    // The three cases cover the naming rule. A .png name is kept, a file address without a suffix
    // becomes a local path with .png added, and score.jpg becomes score.jpg.png, so the suffix is
    // appended and not replaced.
    const struct {
        QString given;
        QString written;
    } cases[] = {
        {tempPath(QStringLiteral("chosen/score.png")),
         tempPath(QStringLiteral("chosen/score.png"))},
        {QUrl::fromLocalFile(tempPath(QStringLiteral("chosen/my score"))).toString(),
         tempPath(QStringLiteral("chosen/my score.png"))},
        {tempPath(QStringLiteral("chosen/score.jpg")),
         tempPath(QStringLiteral("chosen/score.jpg.png"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        ASSERT_TRUE(sheet_->savePicture(c.given)) << sheet_->notice().toStdString();
        EXPECT_FALSE(sheet_->noticeIsError());
        QFile file(c.written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // These eight bytes are the PNG signature. Reading them raw shows that the file really is
        // a PNG, whatever its name says.
        EXPECT_EQ(file.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
        file.close();
        const QImage saved(c.written, "PNG");
        ASSERT_FALSE(saved.isNull());
        EXPECT_EQ(saved.size(), QSize(40, 30));
        EXPECT_EQ(saved.pixelColor(20, 15), QColor(10, 200, 30));
    }
}

TEST_F(ShareSheetTest, ABadPlaceToSaveGetsAClearMessageAndALogLine) {
    const QString capture = makeCapture();
    QFile plain(tempPath(QStringLiteral("plain-file")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The folder's name already ends in .png, so no suffix is added and the save hits the folder
    // itself.
    QDir().mkpath(tempPath(QStringLiteral("a-folder.png")));
    openWith([&] { sheet_->shareScreenshot(capture.toStdString(), kText); });
    // Each case pairs a path that cannot be written with the start of the message the player
    // should read. Two spaces count as nothing chosen and get a different message from a failed
    // write.
    const struct {
        const char* what;
        QString path;
        QString told;
    } cases[] = {
        {"nothing chosen", QStringLiteral("  "), QStringLiteral("Choose a file")},
        {"a folder that does not exist", tempPath(QStringLiteral("no-such-folder/score.png")),
         QStringLiteral("Could not save")},
        {"below a plain file", tempPath(QStringLiteral("plain-file/score.png")),
         QStringLiteral("Could not save")},
        {"a folder itself", tempPath(QStringLiteral("a-folder.png")),
         QStringLiteral("Could not save")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the log for each case makes sure that the line found below comes from this
        // attempt and not from an earlier one.
        engine().log().clear();
        EXPECT_FALSE(sheet_->savePicture(c.path));
        EXPECT_TRUE(sheet_->noticeIsError());
        EXPECT_TRUE(sheet_->notice().startsWith(c.told)) << sheet_->notice().toStdString();
        EXPECT_TRUE(waitFor([&] { return item("ShareNotice")->isVisible(); }));
        EXPECT_TRUE(engine().log().contains("picture not saved")) << "the log says what failed";
    }
    EXPECT_TRUE(sheet_->isOpen()) << "the window stays for another try";

    // A text share has no picture; a capture gone from disk cannot be saved either.
    sheet_->shareText("Share via", kText);
    // The sheet held a capture a moment ago, so this also shows that a text share drops the
    // picture of the share before it.
    EXPECT_FALSE(sheet_->savePicture(tempPath(QStringLiteral("chosen.png"))));
    EXPECT_TRUE(sheet_->notice().contains(QStringLiteral("no picture")));
    // This file was never created, so the path is known but there is nothing to load from it.
    sheet_->shareScreenshot(tempPath(QStringLiteral("gone.png")).toStdString(), kText);
    EXPECT_TRUE(sheet_->picture().isEmpty()) << "no empty frame where the picture was";
    EXPECT_FALSE(sheet_->savePicture(tempPath(QStringLiteral("chosen.png"))));
    // Both refused attempts named this file, and neither may leave even an empty one behind.
    EXPECT_FALSE(QFile::exists(tempPath(QStringLiteral("chosen.png"))));
}

// The address is built by us, so no shared text can add a recipient, header or fragment.
TEST_F(ShareSheetTest, MailtoAddressesCarryAnyTextPercentEncoded) {
    // The texts hold the characters that have a meaning in an address: & and = could start another
    // field, ? another query and # a fragment. A literal %20 must come back as %20 and not as a
    // space.
    const std::vector<QString> bodies{
        QStringLiteral("plain"),
        QStringLiteral("with spaces in it"),
        QStringLiteral("a&b=c&cc=someone@example.org"),
        QStringLiteral("what? who?"),
        QStringLiteral("#fragment and %20 and +plus"),
        QStringLiteral("Zürich, 東京, emoji \U0001F3B2"),
        QStringLiteral("line one\n\nline three"),
    };
    for (const QString& body : bodies) {
        SCOPED_TRACE(body.toStdString());
        const QUrl url = DesktopShareSheet::mailtoUrl(QStringLiteral("Ludo & friends?"), body);
        ASSERT_TRUE(url.isValid()) << url.errorString().toStdString();
        EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
        // In a mailto address the path holds the recipient, so an empty path leaves that choice to
        // the player.
        EXPECT_TRUE(url.path().isEmpty()) << "no recipient";
        EXPECT_FALSE(url.hasFragment());
        const QByteArray encoded = url.toEncoded();
        EXPECT_FALSE(encoded.contains(' '));
        // The single & separates the two fields; one inside the subject or body has to appear as
        // %26.
        EXPECT_EQ(encoded.count('&'), 1) << "only the subject and the body: " << encoded.data();
        EXPECT_EQ(encoded.count('?'), 1);
        EXPECT_EQ(encoded.count('#'), 0);
        const QList<QByteArray> fields = encoded.mid(encoded.indexOf('?') + 1).split('&');
        ASSERT_EQ(fields.size(), 2);
        ASSERT_TRUE(fields[0].startsWith("subject="));
        ASSERT_TRUE(fields[1].startsWith("body="));
        // Eight characters are skipped for the field name and its equals sign, and five for the
        // body below.
        EXPECT_EQ(QUrl::fromPercentEncoding(fields[0].mid(8)), QStringLiteral("Ludo & friends?"));
        QString expected = body;
        // Line breaks in a mailto body are written as CRLF, so the blank line in the last text
        // travels as %0D%0A%0D%0A.
        expected.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        // fromPercentEncoding leaves a plus sign alone, so a space encoded as + would not come
        // back as a space and would fail here.
        EXPECT_EQ(QUrl::fromPercentEncoding(fields[1].mid(5)), expected);
    }
}

TEST_F(ShareSheetTest, NoMailProgramIsToldAndTheTextStaysToCopy) {
    mailWorks_ = false;
    openWith([&] { sheet_->shareText("Share via", kText); });
    click("ShareMail");
    // The opener was still asked once; the error comes from its answer, not from skipping the
    // attempt.
    ASSERT_EQ(mailed_.size(), 1U);
    const QUrlQuery query(mailed_[0]);
    // Decoding the recorded address gives the shared text back with its & intact and each line
    // feed turned into CRLF.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).toStdString(),
              "Join me in Ludo Zarnico. My PRIVATE ROOM CODE is: 12345678\r\n\r\nDownload & play?");
    EXPECT_TRUE(sheet_->noticeIsError());
    EXPECT_TRUE(sheet_->notice().contains(QStringLiteral("Copy the text")));
    EXPECT_TRUE(engine().log().contains("no mail program"));
    EXPECT_TRUE(sheet_->isOpen());
}

TEST_F(ShareSheetTest, ScreenshotsAtPhoneSizes) {
    const QString capture = makeCapture();
    openWith([&] { sheet_->shareScreenshot(capture.toStdString(), kText); });
    // The folder is set by a compile-time definition, and mkpath also succeeds when it already
    // exists.
    const QString dir = QStringLiteral(LUDO_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    for (const QSize size : {QSize(360, 640), QSize(1080, 1920)}) {
        sheet_->window()->resize(size);
        // The pause lets the resize event, the new layout and a frame go through before positions
        // are read and the window is grabbed.
        QTest::qWait(60);
        for (const char* name : {"ShareCopy", "ShareSavePicture", "ShareMail", "ShareClose"}) {
            QQuickItem* button = item(name);
            ASSERT_NE(button, nullptr);
            // The whole rectangle is mapped to the scene, so a button that is only partly inside
            // the window fails as well.
            const QRectF box = button->mapRectToScene(button->boundingRect());
            EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(size)).contains(box)) << name << " fits";
        }
        const QImage image = sheet_->window()->grabWindow();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(
            QStringLiteral("%1/share-%2x%3.png").arg(dir).arg(size.width()).arg(size.height())));
    }
}

}  // namespace
}  // namespace ludo::app::test
