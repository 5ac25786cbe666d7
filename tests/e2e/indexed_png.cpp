/*
 * Parses a PNG held in memory and rebuilds its colour numbers. One pass over the chunks takes the
 * size from IHDR and gathers the IDAT bytes; these are then unpacked with zlib in one call, and
 * the row filters are undone from top left to bottom right. The palette is not read, so pixels
 * stay indices.
 */
#include "indexed_png.h"

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace e2etest {

namespace {

uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b.at(at)} << 24) | (uint32_t{b.at(at + 1)} << 16) | (uint32_t{b.at(at + 2)} << 8) | b.at(at + 3);
}

// Ties go to a, then b: for a=10, b=20, c=15, p is 15 and c wins with distance 0.
int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

IndexedPicture readIndexedPng(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto bad = [&](const std::string& why) { return std::runtime_error(path + ": " + why); };
    // A file that cannot be opened gives an empty b and ends here too.
    if (b.size() < 8 || b[0] != 0x89 || b[1] != 'P') throw bad("not a PNG");

    IndexedPicture pic;
    std::vector<uint8_t> packed;
    for (size_t at = 8; at + 8 <= b.size();) {
        const uint32_t length = u32(b, at);
        const std::string type(b.begin() + at + 4, b.begin() + at + 8);
        const size_t data = at + 8;
        if (data + length > b.size()) throw bad("truncated chunk " + type);
        if (type == "IHDR") {
            pic.width = static_cast<int>(u32(b, data));
            pic.height = static_cast<int>(u32(b, data + 4));
            if (b[data + 8] != 8 || b[data + 9] != 3 || b[data + 12] != 0) throw bad("not 8-bit indexed");
        } else if (type == "IDAT") {
            // The IDAT chunks are pieces of one zlib stream, so they must be joined before
            // unpacking.
            packed.insert(packed.end(), b.begin() + data, b.begin() + data + length);
        }
        // The 4 skips the CRC after the data.
        at = data + length + 4;
    }
    // Each row starts with its filter byte, hence the extra one.
    const size_t stride = static_cast<size_t>(pic.width) + 1;
    std::vector<uint8_t> raw(stride * pic.height);
    uLongf rawSize = raw.size();
    if (pic.width <= 0 || uncompress(raw.data(), &rawSize, packed.data(), packed.size()) != Z_OK ||
        rawSize != raw.size())
        throw bad("picture data does not unpack");

    pic.pixels.resize(static_cast<size_t>(pic.width) * pic.height);
    for (int y = 0; y < pic.height; ++y) {
        const uint8_t filter = raw[y * stride];
        for (int x = 0; x < pic.width; ++x) {
            const int a = x > 0 ? pic.pixels[y * pic.width + x - 1] : 0;
            const int up = y > 0 ? pic.pixels[(y - 1) * pic.width + x] : 0;
            const int c = x > 0 && y > 0 ? pic.pixels[(y - 1) * pic.width + x - 1] : 0;
            const int predictor = filter == 0 ? 0 : filter == 1 ? a : filter == 2 ? up
                                : filter == 3 ? (a + up) / 2 : filter == 4 ? paeth(a, up, c) : -1;
            if (predictor < 0) throw bad("unknown row filter");
            // The sum wraps modulo 256: 250 + 10 is stored as 4. Later predictors read this
            // rebuilt value.
            pic.pixels[y * pic.width + x] = static_cast<uint8_t>(raw[y * stride + 1 + x] + predictor);
        }
    }
    return pic;
}

}  // namespace e2etest
