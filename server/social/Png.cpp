/*
 * Draws a picture from a seed and turns RGB pixels into PNG bytes, entirely in memory. The two
 * public functions meet in RgbImage: makeProfilePicture fills one, and encodePng reads it,
 * trusting that pixels holds width * height * 3 bytes. encodePng packs the rows into an
 * uncompressed zlib stream and writes each chunk with its length and checksum. The drawing depends
 * on seed and size alone, so equal arguments give equal pictures.
 */
#include "Png.h"

#include <array>

#include "server/backend/ServiceSupport.h"

namespace ludo::server {

namespace {

// Table-driven CRC-32 in the bit-reflected form that PNG uses. The table is built once, on the
// first call; from lets the caller skip bytes already in the buffer.
std::uint32_t crc32(const std::string& data, std::size_t from) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < data.size(); ++i) {
        c = table[(c ^ static_cast<std::uint8_t>(data[i])) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

void putBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

// The length counts data alone, while the CRC covers type and data, so start is taken after the
// length is written.
void putChunk(std::string& out, const char* type, const std::string& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::size_t start = out.size();
    out += type;
    out += data;
    putBigEndian(out, crc32(out, start));
}

// Stored blocks have a 16-bit length: 70000 bytes become a block of 65535 with last = 0 and one of
// 4465 with last = 1. The do-while still emits a final block for empty input.
std::string zlibStored(const std::string& raw) {
    std::string out;
    out += static_cast<char>(0x78);
    out += static_cast<char>(0x01);
    std::size_t offset = 0;
    do {
        std::size_t size = std::min<std::size_t>(65535, raw.size() - offset);
        bool last = offset + size == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(size & 0xFF);
        out += static_cast<char>((size >> 8) & 0xFF);
        // Deflate wants the one's complement of the length after it, low byte first, as a check.
        out += static_cast<char>(~size & 0xFF);
        out += static_cast<char>((~size >> 8) & 0xFF);
        out.append(raw, offset, size);
        offset += size;
    } while (offset < raw.size());
    // Adler-32 of the uncompressed bytes, stored big-endian, unlike the block lengths.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (char c : raw) {
        a = (a + static_cast<std::uint8_t>(c)) % 65521;
        b = (b + a) % 65521;
    }
    putBigEndian(out, (b << 16) | a);
    return out;
}

}  // namespace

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
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        raw += '\0';  // no filter
        raw.append(reinterpret_cast<const char*>(image.pixels.data()) + y * rowBytes, rowBytes);
    }
    putChunk(out, "IDAT", zlibStored(raw));
    putChunk(out, "IEND", "");
    return out;
}

// Hex digits 0 to 2 of the hash give the colour and digits 3 to 17 the left three columns, which
// are mirrored to the right.
RgbImage makeProfilePicture(const std::string& seed, int size) {
    std::string digest = sha256Hex(seed);
    auto nibble = [&](std::size_t i) {
        char c = digest[i % digest.size()];
        // Expects lower-case hex. 'b' gives 11 and a channel of 40 + 132 = 172; the maximum is
        // 220, darker than the 240 background.
        return c <= '9' ? c - '0' : c - 'a' + 10;
    };
    std::uint8_t fg[3] = {static_cast<std::uint8_t>(40 + nibble(0) * 12),
                          static_cast<std::uint8_t>(40 + nibble(1) * 12),
                          static_cast<std::uint8_t>(40 + nibble(2) * 12)};
    const std::uint8_t bg[3] = {240, 240, 240};
    bool cells[5][5];
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 3; ++column) {
            bool on = nibble(static_cast<std::size_t>(3 + row * 3 + column)) % 2 == 0;
            cells[row][column] = on;
            cells[row][4 - column] = on;
        }
    }
    RgbImage image;
    image.width = size;
    image.height = size;
    image.pixels.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 3);
    // For size 50 the margin is 5 and a cell 8, so the pattern spans pixels 5 to 44. Any remainder
    // of the division stays background at the right and bottom.
    int margin = size / 10;
    int cell = std::max(1, (size - 2 * margin) / 5);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Division truncates toward zero, so x = 0 with margin 5 and cell 8 also gives cx = 0;
            // the x >= margin test is what keeps the margin clear.
            int cx = (x - margin) / cell;
            int cy = (y - margin) / cell;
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
