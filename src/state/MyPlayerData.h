#pragma once
// A player record: the backend's user-data map for one player, with typed getters.
// (First version: the full record with its getters and writes comes next.)

#include <optional>

#include "platform/BackendClient.h"

namespace ludo {

class MyPlayerData {
public:
    MyPlayerData() = default;
    std::optional<platform::UserData> data;
};

}  // namespace ludo
