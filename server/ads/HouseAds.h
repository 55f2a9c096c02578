#pragma once
// Our own house advertisements: short cards about the game's features, each with a picture
// drawn here (a board of four home corners around a cross-shaped track in the card's colours).

#include <string>

#include <nlohmann/json.hpp>

namespace ludo::server {

struct HouseAd {
    std::string id;
    std::string headline;
    std::string body;
    unsigned accent;  // 0xRRGGBB
};

// The n-th card of the rotation (any n).
const HouseAd& houseAd(unsigned n);
// The card whose picture file is `name` ("<id>.png"), or nullptr.
const HouseAd* houseAdByPicture(const std::string& name);
nlohmann::json houseAdJson(const HouseAd& ad);
std::string houseAdPicture(const HouseAd& ad);

}  // namespace ludo::server
