// Makes a desktop icon from a piece picture of the default art: the figure (its non-zero pixels)
// enlarged by the largest whole factor that fits, centred on a transparent square; as a PNG, or as
// the comma-separated colour indices (0 transparent) that a program includes for its window icon.
//   rf_icongen <picture.fac> <size> <out.png|out.inc>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "assets/data_files.h"
#include "services/palette.h"
#include "services/png_writer.h"

namespace {

using datafiles::kPieceHeight;
using datafiles::kPieceWidth;

// Fails unless the file gives kPieceWidth x kPieceHeight whole numbers: an early end, or text that
// is not a number, stops the reading and the error tells how many were read.
std::vector<int> readPiece(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": missing");
    std::vector<int> values;
    // The count is tested before the read, so anything after the last number needed is ignored.
    // The mask keeps the low eight bits: 256 becomes 0 and counts as background, -1 becomes 255.
    for (int v; static_cast<int>(values.size()) < kPieceWidth * kPieceHeight && in >> v;) values.push_back(v & 255);
    if (static_cast<int>(values.size()) != kPieceWidth * kPieceHeight)
        throw std::runtime_error(path + ": only " + std::to_string(values.size()) + " numbers");
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc != 4) throw std::runtime_error("usage: rf_icongen <picture.fac> <size> <out.png|out.inc>");
        const std::vector<int> piece = readPiece(argv[1]);
        const int size = std::stoi(argv[2]);
        // The numbers run down one column after another, so x is multiplied by the height.
        const auto at = [&](int x, int y) { return piece[static_cast<size_t>(x) * kPieceHeight + y]; };

        // The box starts inside out: the first non-zero pixel sets all four sides, and a right
        // side still at -1 means there was none.
        int left = kPieceWidth, right = -1, top = kPieceHeight, bottom = -1;
        for (int x = 0; x < kPieceWidth; ++x)
            for (int y = 0; y < kPieceHeight; ++y)
                if (at(x, y) != 0) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        if (right < 0) throw std::runtime_error(std::string(argv[1]) + ": the picture is empty");
        const int w = right - left + 1, h = bottom - top + 1;
        // The division rounds down: a figure 10 wide and 14 high in size 32 gets factor 2, covers
        // 20 x 28 and starts at x0 = 6, y0 = 2. The minimum of 1 sends a size that is too small,
        // zero or negative to the check below, before any pixels are allocated.
        const int factor = std::max(1, size / std::max(w, h));
        if (w * factor > size || h * factor > size)
            throw std::runtime_error("the figure does not fit in " + std::to_string(size));

        std::vector<uint8_t> pixels(static_cast<size_t>(size) * size, 0);
        const int x0 = (size - w * factor) / 2, y0 = (size - h * factor) / 2;
        for (int y = 0; y < h * factor; ++y)
            for (int x = 0; x < w * factor; ++x)
                pixels[static_cast<size_t>(y0 + y) * size + x0 + x] =
                    static_cast<uint8_t>(at(left + x / factor, top + y / factor));
        const std::string out = argv[3];
        if (out.size() > 4 && out.substr(out.size() - 4) == ".inc") {
            std::ofstream inc(out);
            for (size_t i = 0; i < pixels.size(); ++i) inc << int(pixels[i]) << (i % 32 == 31 ? ",\n" : ",");
            // A file that could not be opened is reported here too, as the stream keeps its failed
            // state.
            if (!inc.flush()) throw std::runtime_error(out + ": cannot be written");
        } else {
            svc::writeIndexedPng(out, size, size, pixels, svc::defaultPalette256(), 0);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rf_icongen: %s\n", e.what());
        return 1;
    }
    return 0;
}
