#pragma once
// A minimal PNG writer (8-bit RGB, no filters, zlib deflate): enough for generated pictures.

#include <cstdint>
#include <string>
#include <vector>

namespace ludo::server {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 3, row by row
};

std::string encodePng(const RgbImage& image);

// A symmetric 5x5 pattern in a colour drawn from the seed, scaled to size x size.
RgbImage makeProfilePicture(const std::string& seed, int size);

}  // namespace ludo::server
