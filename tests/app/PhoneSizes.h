#pragma once
// The two window sizes every screen is checked at: the smallest phone we support and a large one.

#include <gtest/gtest.h>

#include <QSize>
#include <string>

namespace ludo::app::test {

inline const auto kPhoneSizes = ::testing::Values(QSize(360, 640), QSize(1080, 1920));

inline std::string phoneSizeName(const ::testing::TestParamInfo<QSize>& size) {
    return std::to_string(size.param.width()) + "x" + std::to_string(size.param.height());
}

}  // namespace ludo::app::test
