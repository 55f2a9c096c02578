/*
 * Turns the asset names used by the game into something the screen can show. sourceFor tries the
 * known kinds in turn and falls back to treating the text as an address or a file path, while
 * emojiFor handles the one kind that is drawn as text. Both read numbers through indexAfter, and
 * image names become resource addresses through named.
 */
#include "engine/Assets.h"

#include <QDir>
#include <QUrl>
#include <algorithm>

namespace ludo::app {

namespace {

// "kind:N" → N, or -1 when the text is not of that kind or N is not a number.
int indexAfter(const QString& picture, QLatin1StringView kind) {
    if (!picture.startsWith(kind)) {
        return -1;
    }
    bool ok = false;
    const int n = picture.mid(kind.size()).toInt(&ok);
    return ok ? n : -1;
}

QString named(const QString& file) {
    return QStringLiteral("qrc:/pictures/") + file + QStringLiteral(".svg");
}

}  // namespace

QString Assets::sourceFor(const QString& picture) const {
    if (picture.isEmpty() || picture.startsWith(QLatin1StringView("emoji:"))) {
        return {};
    }
    if (picture.startsWith(QLatin1StringView("avatar:"))) {
        int n = indexAfter(picture, QLatin1StringView("avatar:"));
        // An unknown avatar number shows the first avatar rather than nothing.
        n = n < 0 || n >= kAvatarCount ? 0 : n;
        return named(QStringLiteral("avatar_%1").arg(n));
    }
    // A value outside the range is not an error here: "dice:7" fails this test, matches no later
    // name, and is returned unchanged below because "dice" reads as a URL scheme.
    if (const int v = indexAfter(picture, QLatin1StringView("dice:")); v >= 1 && v <= 6) {
        return named(QStringLiteral("dice_%1").arg(v));
    }
    if (const int p = indexAfter(picture, QLatin1StringView("place:")); p >= 1 && p <= 4) {
        return named(QStringLiteral("place_%1").arg(p));
    }
    static const QStringList kNamed{QStringLiteral("crown"), QStringLiteral("lock"),
                                    QStringLiteral("star"),  QStringLiteral("arrow"),
                                    QStringLiteral("left"),  QStringLiteral("coin"),
                                    QStringLiteral("icon")};
    if (kNamed.contains(picture)) {
        return named(picture);
    }
    const QUrl url(picture);
    // A one-letter scheme is a Windows drive, so "C:/a.png" goes on to the file path branch.
    if (!url.scheme().isEmpty() && url.scheme().size() > 1) {
        return picture;  // qrc:, file:, http(s): as given
    }
    return QUrl::fromLocalFile(QDir::cleanPath(picture)).toString();
}

QString Assets::emojiText(int index) {
    const int last = static_cast<int>(kEmoji.size()) - 1;
    // With 72 entries, -1 gives entry 0 and 100 gives entry 71.
    const char32_t code = kEmoji[static_cast<std::size_t>(std::clamp(index, 0, last))];
    return QString::fromUcs4(&code, 1);
}

QString Assets::emojiFor(const QString& picture) const {
    // For "emoji:x" this is -1, which emojiText clamps to the first emoji.
    const int k = indexAfter(picture, QLatin1StringView("emoji:"));
    if (!picture.startsWith(QLatin1StringView("emoji:"))) {
        return {};
    }
    return emojiText(k);
}

QString Assets::avatarPicture(int index) {
    return QStringLiteral("avatar:%1").arg(index);
}

}  // namespace ludo::app
