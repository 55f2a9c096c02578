/*
 * Picks one of a fixed table of cards by rotating index or by picture name, and turns a card into
 * JSON or into a PNG painted in code. The two outputs meet in the card's id: the JSON points at a
 * path ending in the id plus ".png", and the lookup accepts that same file name. Painting goes
 * through one clipped rectangle routine, with a colour mixer for the tints. The table is constant,
 * so calls share no changing state.
 */
#include "HouseAds.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "server/core/Png.h"

namespace ludo::server {

namespace {

// The order here is the rotation order. Each id doubles as a picture file name, so ids must stay
// distinct.
const std::array<HouseAd, 4> kHouseAds{{
    {"house-private-table", "Play your friends", "Open a private table and share its 8-digit code.",
     0x2F80ED},
    {"house-fortune-wheel", "Spin the fortune wheel", "A free spin comes round every few hours.",
     0xF2994A},
    {"house-master-mode", "Try Master mode", "Pair two pawns into a joint and hold the track.",
     0x27AE60},
    {"house-chat-packs", "Say it with emoji", "New phrase and emoji packs wait in the shop.",
     0xEB5757},
}};

constexpr int kWidth = 320;
constexpr int kHeight = 180;

// Covers columns x0 to x1 - 1 and rows y0 to y1 - 1. Clipping to the image means a rectangle
// partly or wholly outside it writes nothing out of bounds.
void fill(RgbImage& image, int x0, int y0, int x1, int y1, unsigned rgb) {
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            auto* p = &image.pixels[static_cast<std::size_t>((y * image.width + x) * 3)];
            p[0] = static_cast<std::uint8_t>(rgb >> 16);
            p[1] = static_cast<std::uint8_t>(rgb >> 8);
            p[2] = static_cast<std::uint8_t>(rgb);
        }
    }
}

unsigned mix(unsigned a, unsigned b, int percentOfB) {
    unsigned out = 0;
    for (int shift : {16, 8, 0}) {
        const int ca = static_cast<int>((a >> shift) & 255);
        const int cb = static_cast<int>((b >> shift) & 255);
        // Multiplying before dividing keeps the fraction: 29 towards 47 at 25 percent gives 29 +
        // 450 / 100 = 33, while 25 / 100 first would be 0. A percentage outside 0 to 100 could
        // spill into the next channel.
        out |= static_cast<unsigned>(ca + (cb - ca) * percentOfB / 100) << shift;
    }
    return out;
}

}  // namespace

const HouseAd& houseAd(unsigned n) {
    return kHouseAds[n % kHouseAds.size()];
}

const HouseAd* houseAdByPicture(const std::string& name) {
    for (const HouseAd& ad : kHouseAds) {
        if (name == ad.id + ".png") {
            return &ad;
        }
    }
    return nullptr;
}

nlohmann::json houseAdJson(const HouseAd& ad) {
    // One '#', six digits and the closing zero fill the eight bytes exactly; the mask below keeps
    // the number to six digits.
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%06X", ad.accent & 0xFFFFFFU);
    return {{"id", ad.id},
            {"headline", ad.headline},
            {"body", ad.body},
            {"accent", colour},
            {"picture", "/ads/v1/creative/" + ad.id + ".png"}};
}

std::string houseAdPicture(const HouseAd& ad) {
    RgbImage image{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight * 3)};
    fill(image, 0, 0, kWidth, kHeight, mix(0x1D1438, ad.accent, 25));
    // The board: four home corners and the cross of the track.
    const int size = 150;
    const int left = (kWidth - size) / 2;
    const int top = (kHeight - size) / 2;
    // 150 / 15 gives cells of 10 pixels, so a home is 60 wide and the board starts at (85, 15).
    // Later fills cover earlier ones, so the order of the calls shapes the picture.
    const int cell = size / 15;
    fill(image, left - 4, top - 4, left + size + 4, top + size + 4, 0xFFFFFF);
    const unsigned corners[4] = {0xE74C3C, 0x2ECC71, 0xF1C40F, 0x3498DB};
    const int home = cell * 6;
    const int origins[4][2] = {
        {0, 0}, {size - home, 0}, {size - home, size - home}, {0, size - home}};
    for (int i = 0; i < 4; ++i) {
        const int x = left + origins[i][0];
        const int y = top + origins[i][1];
        fill(image, x, y, x + home, y + home, corners[i]);
        fill(image, x + cell, y + cell, x + home - cell, y + home - cell, 0xFFFFFF);
    }
    fill(image, left + home, top + home, left + size - home, top + size - home, ad.accent);
    // Track squares in a checker, so the cross reads as squares.
    for (int row = 0; row < 15; ++row) {
        for (int col = 0; col < 15; ++col) {
            // Exactly one test must hold, which drops the 3 by 3 centre (both hold) and the homes
            // (neither holds). Row 6, column 0 is tinted because its sum is even; row 7, column 0
            // stays white.
            const bool inCross = (row >= 6 && row < 9) != (col >= 6 && col < 9);
            if (inCross && (row + col) % 2 == 0) {
                fill(image, left + col * cell, top + row * cell, left + (col + 1) * cell,
                     top + (row + 1) * cell, mix(0xFFFFFF, ad.accent, 20));
            }
        }
    }
    // Side bands in the card's colour.
    fill(image, 0, 0, 12, kHeight, ad.accent);
    fill(image, kWidth - 12, 0, kWidth, kHeight, ad.accent);
    return encodePng(image);
}

}  // namespace ludo::server
