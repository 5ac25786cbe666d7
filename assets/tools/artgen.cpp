// Turns the art sources (character grids plus a colour legend) into the game's data files:
// piece pictures and masks (.fac/.msk), kill pictures (.end) and the intro logo.
//
//   artgen <assets folder> <output folder>
//
// Every grid is one text file: optional comment lines starting with '#', then exactly H lines of
// exactly W characters. Each character is looked up in legend.txt, which gives its colour for
// side 1 (the "red" files) and side 2 (the "blu"/"blue" files). The logo uses the side 1 column.
// Output files hold one number per line, column by column (pixel (x, y) on line H*x + y + 1),
// each line ending in CR LF. A file is written to a temporary name and renamed into place.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/data_files.h"

namespace fs = std::filesystem;

namespace {

struct Legend {
    std::map<char, std::array<int, 2>> colours;  // character -> colour for side 1, side 2
};

struct Grid {
    int width = 0;
    int height = 0;
    std::vector<std::string> rows;
    std::string path;
};

[[noreturn]] void fail(const std::string& path, int line, const std::string& what) {
    throw std::runtime_error(path + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what);
}

std::vector<std::string> readLines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(path.string(), 0, "cannot be opened");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

Legend readLegend(const fs::path& path) {
    Legend legend;
    const auto lines = readLines(path);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int lineNo = static_cast<int>(i) + 1;
        if (line.empty() || line[0] == '#') continue;
        // The character is the first one on the line; it may not be a blank or '#'.
        const char ch = line[0];
        if (ch == ' ' || ch == '\t') fail(path.string(), lineNo, "a legend line must start with its character");
        std::istringstream rest(line.substr(1));
        int side1 = -1, side2 = -1;
        if (!(rest >> side1 >> side2))
            fail(path.string(), lineNo, "expected: <character> <side 1 colour> <side 2 colour>");
        if (side1 < 0 || side1 > 255 || side2 < 0 || side2 > 255)
            fail(path.string(), lineNo, "colours must be whole numbers 0..255");
        if (legend.colours.count(ch))
            fail(path.string(), lineNo, std::string("character '") + ch + "' is defined twice");
        legend.colours[ch] = {side1, side2};
    }
    return legend;
}

Grid readGrid(const fs::path& path, int width, int height, const Legend& legend) {
    Grid grid{width, height, {}, path.string()};
    const auto lines = readLines(path);
    size_t i = 0;
    while (i < lines.size() && !lines[i].empty() && lines[i][0] == '#') ++i;
    for (; i < lines.size(); ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        if (static_cast<int>(grid.rows.size()) == height) {
            if (!lines[i].empty()) fail(grid.path, lineNo, "more than " + std::to_string(height) + " rows");
            continue;
        }
        const std::string& row = lines[i];
        if (static_cast<int>(row.size()) != width)
            fail(grid.path, lineNo,
                 "row is " + std::to_string(row.size()) + " characters wide, expected " + std::to_string(width));
        for (size_t x = 0; x < row.size(); ++x)
            if (!legend.colours.count(row[x]))
                fail(grid.path, lineNo,
                     std::string("character '") + row[x] + "' in column " + std::to_string(x + 1) +
                         " is not in the legend");
        grid.rows.push_back(row);
    }
    if (static_cast<int>(grid.rows.size()) != height)
        fail(grid.path, 0, "has " + std::to_string(grid.rows.size()) + " rows, expected " + std::to_string(height));
    return grid;
}

// Colours of the grid for one side, column by column.
std::vector<int> columnOrder(const Grid& grid, const Legend& legend, int side) {
    std::vector<int> values;
    values.reserve(static_cast<size_t>(grid.width) * grid.height);
    for (int x = 0; x < grid.width; ++x)
        for (int y = 0; y < grid.height; ++y) values.push_back(legend.colours.at(grid.rows[y][x])[side]);
    return values;
}

void writeNumbers(const fs::path& path, const std::vector<int>& values) {
    std::string text;
    for (int v : values) text += std::to_string(v) + "\r\n";
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) fail(temp.string(), 0, "cannot be created");
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) fail(temp.string(), 0, "could not be written");
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) fail(path.string(), 0, "could not be written: " + ec.message());
}

// A mask is transparent (255) where the picture is 0 and the picture's own colour elsewhere.
std::vector<int> maskOf(const std::vector<int>& picture) {
    std::vector<int> mask(picture);
    for (int& v : mask)
        if (v == 0) v = 255;
    return mask;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: artgen <assets folder> <output folder>\n");
        return 2;
    }
    const fs::path assets = argv[1];
    const fs::path out = argv[2];
    try {
        std::error_code ec;
        fs::create_directories(out, ec);
        if (ec) fail(out.string(), 0, "cannot be created: " + ec.message());
        const Legend legend = readLegend(assets / "legend.txt");
        for (const datafiles::KindFiles& k : datafiles::kKinds) {
            const std::string source = std::string(k.name) + ".txt";
            const Grid piece =
                readGrid(assets / "pieces" / source, datafiles::kPieceWidth, datafiles::kPieceHeight, legend);
            for (int side = 1; side <= 2; ++side) {
                const std::vector<int> values = columnOrder(piece, legend, side - 1);
                writeNumbers(out / datafiles::pictureFile(side, k.kind), values);
                writeNumbers(out / datafiles::maskFile(side, k.kind), maskOf(values));
            }
            const Grid kill = readGrid(assets / "kill" / source, k.killWidth, k.killHeight, legend);
            for (int side = 1; side <= 2; ++side)
                writeNumbers(out / datafiles::killFile(side, k.kind), columnOrder(kill, legend, side - 1));
        }
        const Grid logo = readGrid(assets / "logo.txt", datafiles::kLogoWidth, datafiles::kLogoHeight, legend);
        writeNumbers(out / datafiles::kLogoFile, columnOrder(logo, legend, 0));  // the side 1 column
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
