#pragma once
// The device's share sheet for tests: the texts it was given, in order.

#include <string>
#include <utility>
#include <vector>

#include "platform/DeviceServices.h"

namespace ludo::test {

struct RecordingShareSheet final : platform::ShareSheet {
    std::vector<std::pair<std::string, std::string>> texts;  // subject, text
    void shareText(const std::string& subject, const std::string& text) override {
        texts.emplace_back(subject, text);
    }
    void shareScreenshot(const std::string&, const std::string&) override {}
};

}  // namespace ludo::test
