#pragma once
// Reads back an 8-bit indexed PNG (a headless snapshot): the colour numbers of its pixels.
#include <cstdint>
#include <string>
#include <vector>

namespace e2etest {

struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // row by row from the top left
    int at(int x, int y) const { return pixels.at(static_cast<size_t>(y) * width + x); }
};

// Throws std::runtime_error naming the file when it is not an 8-bit indexed PNG.
IndexedPicture readIndexedPng(const std::string& path);

}  // namespace e2etest
