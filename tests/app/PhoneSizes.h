#pragma once
// The two window sizes every screen is checked at (the smallest phone we support and a large one),
// and where their pictures are kept for the docs.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <QString>
#include <string>

namespace ludo::app::test {

inline const auto kPhoneSizes = ::testing::Values(QSize(360, 640), QSize(1080, 1920));

inline std::string phoneSizeName(const ::testing::TestParamInfo<QSize>& size) {
    return std::to_string(size.param.width()) + "x" + std::to_string(size.param.height());
}

// A copy of the picture `file` in LUDO_SCREENSHOT_DIR, when it is set.
inline void keepInScreenshotDir(const QString& file) {
    const QString keepDir = qEnvironmentVariable("LUDO_SCREENSHOT_DIR");
    if (keepDir.isEmpty()) {
        return;
    }
    QDir().mkpath(keepDir);
    const QString kept = keepDir + QLatin1Char('/') + QFileInfo(file).fileName();
    QFile::remove(kept);
    QFile::copy(file, kept);
}

}  // namespace ludo::app::test
