// Picture bytes as the game's picture download reads them (avatars, social-network pictures):
// whatever arrives is refused with a reason or becomes a picture the game can store as PNG, as
// the download does next.

#include <QBuffer>

#include "FuzzSupport.h"
#include "engine/PictureBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ludo::fuzz::require;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::string error;
    const std::optional<QImage> image = ludo::app::decodePicture(bytes, error);
    if (!image) {
        require(!error.empty(), "a refused picture says why");
        return 0;
    }
    require(!image->isNull() && image->width() > 0 && image->height() > 0, "a picture has pixels");
    QByteArray stored;
    QBuffer buffer(&stored);
    buffer.open(QIODevice::WriteOnly);
    require(image->save(&buffer, "PNG") && !stored.isEmpty(), "a picture can be stored as PNG");
    return 0;
}
