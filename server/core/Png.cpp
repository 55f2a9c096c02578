/*
 * Draws a small identicon from a seed and turns raw RGB pixels into a complete PNG held in a
 * string. The picture and the encoder meet only in RgbImage: makeProfilePicture fills one, and
 * encodePng packs such an image into a header, a compressed data chunk and an end chunk. Nothing
 * is kept between calls, so the same seed and size give the same pixels.
 */
#include "Png.h"

#include <zlib.h>

#include <stdexcept>

#include "ServiceSupport.h"

namespace ludo::server {

namespace {

void putBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

// The length field counts the data alone, while the checksum covers type and data but not the
// length. The start is kept as an index because appending may move the string's buffer.
void putChunk(std::string& out, const char* type, const std::string& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out += type;
    out += data;
    const auto* checked = reinterpret_cast<const Bytef*>(out.data() + start);
    putBigEndian(out, static_cast<std::uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), checked,
                                                         static_cast<uInt>(out.size() - start))));
}

std::string deflated(const std::string& raw) {
    // compressBound gives the worst-case size, so the buffer suffices even for data that doesn't
    // shrink. compress2 then overwrites size with the bytes really written, which the resize below
    // relies on.
    uLongf size = ::compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    const int result = ::compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                                   reinterpret_cast<const Bytef*>(raw.data()),
                                   static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION);
    if (result != Z_OK) {
        throw std::runtime_error("the picture could not be compressed");
    }
    out.resize(size);
    return out;
}

}  // namespace

// The pixels must hold height rows of width * 3 bytes, because rows are copied straight from that
// buffer.
std::string encodePng(const RgbImage& image) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putBigEndian(header, static_cast<std::uint32_t>(image.width));
    putBigEndian(header, static_cast<std::uint32_t>(image.height));
    header += static_cast<char>(8);  // bit depth
    header += static_cast<char>(2);  // RGB
    header += std::string(3, '\0');  // compression, filter, interlace
    putChunk(out, "IHDR", header);
    std::string raw;
    auto rowBytes = static_cast<std::size_t>(image.width) * 3;
    // Each row carries one extra leading filter byte: a 2x2 image takes (6 + 1) * 2 = 14 bytes
    // before compression.
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        raw += '\0';  // no filter
        raw.append(reinterpret_cast<const char*>(image.pixels.data()) + y * rowBytes, rowBytes);
    }
    putChunk(out, "IDAT", deflated(raw));
    putChunk(out, "IEND", "");
    return out;
}

RgbImage makeProfilePicture(const std::string& seed, int size) {
    std::string digest = sha256Hex(seed);
    auto nibble = [&](std::size_t i) {
        char c = digest[i % digest.size()];
        return c <= '9' ? c - '0' : c - 'a' + 10;
    };
    // A nibble is 0 to 15, so each channel lies between 40 and 220: it fits a byte and stays
    // darker than the 240 background.
    std::uint8_t fg[3] = {static_cast<std::uint8_t>(40 + nibble(0) * 12),
                          static_cast<std::uint8_t>(40 + nibble(1) * 12),
                          static_cast<std::uint8_t>(40 + nibble(2) * 12)};
    const std::uint8_t bg[3] = {240, 240, 240};
    bool cells[5][5];
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Nibbles 0 to 2 chose the colour; 3 to 17 decide the fifteen cells of the left three
            // columns. Column 2 mirrors onto itself.
            bool on = nibble(static_cast<std::size_t>(3 + row * 3 + column)) % 2 == 0;
            cells[row][column] = on;
            cells[row][4 - column] = on;
        }
    }
    RgbImage image;
    image.width = size;
    image.height = size;
    image.pixels.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 3);
    int margin = size / 10;
    // At size 64 the margin is 6 and a cell 10, so the pattern spans pixels 6 to 55 and the
    // remainder stays background. The minimum of 1 prevents a division by zero for tiny sizes.
    int cell = std::max(1, (size - 2 * margin) / 5);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int cx = (x - margin) / cell;
            int cy = (y - margin) / cell;
            // The margin tests are needed because integer division rounds toward zero: just left
            // of the margin, -1 / 10 is 0 and would count as column 0.
            bool on = x >= margin && y >= margin && cx < 5 && cy < 5 && cells[cy][cx];
            const std::uint8_t* colour = on ? fg : bg;
            auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                       static_cast<std::size_t>(x)) *
                      3;
            image.pixels[at] = colour[0];
            image.pixels[at + 1] = colour[1];
            image.pixels[at + 2] = colour[2];
        }
    }
    return image;
}

}  // namespace ludo::server
