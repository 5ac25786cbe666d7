/*
 * decodePng() loads the file with slurp(), walks its chunks, joins the compressed data, inflates
 * it and drops the filter byte of each row. What is left is one palette index per pixel, row by
 * row. Its checks are gtest expectations, so a mismatch is recorded in the calling test while
 * decoding carries on.
 */
#pragma once
// Reads back what the tests' programs write: whole files, and the indexed PNGs of this project's
// writer (8-bit, filter 0 on every row).
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A file that cannot be opened gives an empty string, not an error.
inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Decodes the indexed PNGs this program writes (8-bit, filter 0 on every row).
struct DecodedPng {
    int width = 0, height = 0, bitDepth = 0, colourType = 0;
    std::vector<uint8_t> palette;  // r, g, b per entry
    std::vector<uint8_t> pixels;
};

// PNG numbers have their high byte first. Each char goes through uint8_t because a signed char of
// 0xFF would otherwise widen to all ones and spoil the other bytes.
inline uint32_t be32(const std::string& s, size_t at) {
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint8_t(s[at + 3]);
}

inline DecodedPng decodePng(const std::string& path) {
    const std::string data = slurp(path);
    DecodedPng png;
    EXPECT_EQ(data.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::string idat;
    for (size_t at = 8; at + 8 <= data.size();) {
        const uint32_t length = be32(data, at);
        const std::string type = data.substr(at + 4, 4);
        const std::string body = data.substr(at + 8, length);
        if (type == "IHDR") {
            png.width = int(be32(body, 0));
            png.height = int(be32(body, 4));
            png.bitDepth = uint8_t(body[8]);
            png.colourType = uint8_t(body[9]);
        } else if (type == "PLTE") {
            png.palette.assign(body.begin(), body.end());
        } else if (type == "IDAT") {
            // The IDAT chunks together form one zlib stream, so they are inflated only after
            // joining.
            idat += body;
        }
        // A chunk is 4 bytes of length, 4 of type, the body and a 4-byte checksum. IHDR has a body
        // of 13, so the walk goes from 8 to 33.
        at += 12 + length;
    }
    // Each row has one filter byte before its pixels, hence width + 1.
    std::vector<uint8_t> raw(size_t(png.height) * (png.width + 1));
    uLongf size = raw.size();
    EXPECT_EQ(uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), idat.size()), Z_OK);
    for (int y = 0; y < png.height; ++y) {
        EXPECT_EQ(raw[size_t(y) * (png.width + 1)], 0);
        png.pixels.insert(png.pixels.end(), raw.begin() + y * (png.width + 1) + 1,
                          raw.begin() + (y + 1) * (png.width + 1));
    }
    return png;
}
