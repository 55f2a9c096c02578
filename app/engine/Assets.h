#pragma once
// Our pictures and emoji by asset name: "avatar:N", "emoji:K", "dice:V", "place:P" and the
// named pictures ("crown", "lock", ...). Anything else is a file path or an address.

#include <QObject>
#include <QString>
#include <array>

namespace ludo::app {

class Assets : public QObject {
    Q_OBJECT
    Q_PROPERTY(int avatarCount READ avatarCount CONSTANT)
    Q_PROPERTY(int emojiCount READ emojiCount CONSTANT)
    Q_PROPERTY(QString emojiFont READ emojiFont CONSTANT)

public:
    static constexpr int kAvatarCount = 12;
    // Six packs of twelve, taken from the colour emoji font; entry p * 12 + k is emoji k of pack p.
    static constexpr std::array<char32_t, 72> kEmoji{
        0x1F600, 0x1F602, 0x1F60D, 0x1F60E, 0x1F609, 0x1F61C,
        0x1F622, 0x1F621, 0x1F631, 0x1F914, 0x1F44D, 0x1F44F,  // pack 0 (free)
        0x1F605, 0x1F607, 0x1F618, 0x1F634, 0x1F644, 0x1F60F,
        0x1F62D, 0x1F624, 0x1F923, 0x1F929, 0x1F973, 0x1F62C,  // pack 1
        0x1F3B2, 0x1F3C6, 0x1F389, 0x1F525, 0x1F4AA, 0x1F64F,
        0x1F44B, 0x1F91E, 0x1F44A, 0x1F91D, 0x1F44C, 0x1F64C,  // pack 2
        0x1F496, 0x1F494, 0x1F4AF, 0x02B50, 0x1F31F, 0x1F4A5,
        0x1F4A4, 0x1F340, 0x1F308, 0x1F381, 0x1F451, 0x1F48E,  // pack 3
        0x1F436, 0x1F431, 0x1F435, 0x1F981, 0x1F42F, 0x1F43C,
        0x1F438, 0x1F437, 0x1F414, 0x1F98A, 0x1F43B, 0x1F984,  // pack 4
        0x1F355, 0x1F354, 0x1F369, 0x1F37A, 0x02615, 0x1F37F,
        0x1F382, 0x1F349, 0x1F680, 0x026BD, 0x1F3AF, 0x1F916,  // pack 5
    };

    explicit Assets(QObject* parent = nullptr) : QObject(parent) {}

    int avatarCount() const { return kAvatarCount; }
    int emojiCount() const { return static_cast<int>(kEmoji.size()); }
    QString emojiFont() const { return QStringLiteral("Noto Color Emoji"); }

    // The address an Image shows for a picture; empty for none and for emoji (drawn as text).
    Q_INVOKABLE QString sourceFor(const QString& picture) const;
    // The emoji's text for "emoji:K" (K clamped to the table), else empty.
    Q_INVOKABLE QString emojiFor(const QString& picture) const;
    static QString emojiText(int index);
    Q_INVOKABLE static QString avatarPicture(int index);
};

}  // namespace ludo::app
