/*
 * Turns downloaded bytes into an image, checking their size before any decoder runs and giving a
 * reason when it fails.
 */
#include "engine/PictureBytes.h"

namespace ludo::app {

std::optional<QImage> decodePicture(const QByteArray& bytes, std::string& error) {
    if (bytes.size() > kMaxPictureBytes) {
        error = "picture too large";
        return std::nullopt;
    }
    QImage image;
    if (!image.loadFromData(bytes) || image.isNull()) {
        error = "not a picture";
        return std::nullopt;
    }
    return image;
}

}  // namespace ludo::app
