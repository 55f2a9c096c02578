#pragma once
// The running test's name as one folder name: a parameterised test's "Name/0" would make a
// folder inside a folder, and only the inner one would be removed afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace ludo::test {

inline std::string testFolderName() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

}  // namespace ludo::test
