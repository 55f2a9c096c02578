#pragma once
// Pictures the game downloads (avatars, social-network pictures) are bytes from outside: read by
// Qt's image readers behind a size limit. Needs Qt Gui only, no application object or event loop.

#include <QByteArray>
#include <QImage>
#include <optional>
#include <string>

namespace ludo::app {

inline constexpr qint64 kMaxPictureBytes = 8 * 1024 * 1024;

// The picture, or nothing with the reason in `error`.
std::optional<QImage> decodePicture(const QByteArray& bytes, std::string& error);

}  // namespace ludo::app
