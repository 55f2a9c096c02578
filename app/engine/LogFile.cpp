/*
 * Appends timestamped lines to a file and bounds its size by renaming a file that has grown too
 * large. The constructor rotates before opening, and a write that passes the limit closes, rotates
 * and reopens.
 */
#include "engine/LogFile.h"

#include <QDateTime>
#include <system_error>

namespace ludo::app {

LogFile::LogFile(std::filesystem::path path) : path_(std::move(path)) {
    std::error_code ignored;
    std::filesystem::create_directories(path_.parent_path(), ignored);
    rotateIfLarge();
    out_.open(path_, std::ios::app);
    written_ =
        std::filesystem::exists(path_, ignored) ? std::filesystem::file_size(path_, ignored) : 0;
}

void LogFile::write(std::string_view line) {
    if (!out_.is_open()) {
        return;
    }
    const QByteArray stamp = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8();
    out_ << stamp.constData() << ' ' << line << '\n';
    out_.flush();
    // The 2 is the space and the newline: a 23-byte stamp and a 10-byte line add 35.
    written_ += static_cast<std::uintmax_t>(stamp.size()) + line.size() + 2;
    if (written_ > kRotateBytes) {
        out_.close();
        rotateIfLarge();
        out_.open(path_, std::ios::app);
        written_ = 0;
    }
}

void LogFile::rotateIfLarge() {
    std::error_code error;
    const auto size = std::filesystem::file_size(path_, error);
    if (!error && size > kRotateBytes) {
        auto old = path_;
        // "game.log" becomes "game.log.1", replacing an older one.
        old += ".1";
        std::filesystem::rename(path_, old, error);
    }
}

}  // namespace ludo::app
