// The default data files that the build generates from assets/: names, sizes, the file number
// form, masks, and the places of the pictures that the game's scenes rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/data_files.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = RF_DATA_DIR;

// Parses a data file strictly: every line a whole number 0..255 without blanks or leading zeros,
// ended by CR LF, nothing after the last line. Reports the first fault.
::testing::AssertionResult parseNumbers(const fs::path& path, std::vector<int>& values) {
    if (!fs::exists(path)) return ::testing::AssertionFailure() << path << " is missing";
    const std::string text = rftest::readFile(path);
    values.clear();
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            return ::testing::AssertionFailure() << path << ": line " << values.size() + 1 << " does not end in CR LF";
        const std::string line = text.substr(at, end - at);
        const bool digits = !line.empty() && line.size() <= 3 &&
                            line.find_first_not_of("0123456789") == std::string::npos &&
                            (line == "0" || line[0] != '0');
        if (!digits || std::stoi(line) > 255)
            return ::testing::AssertionFailure()
                   << path << ": line " << values.size() + 1 << " is \"" << line << "\", not a whole number 0..255";
        values.push_back(std::stoi(line));
        at = end + 2;
    }
    return ::testing::AssertionSuccess();
}

// A picture in column order: pixel (x, y) is value h * x + y.
struct Picture {
    int w = 0, h = 0;
    std::vector<int> v;
    int at(int x, int y) const { return v[static_cast<size_t>(h) * x + y]; }
    int opaqueIn(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) n += at(x, y) != 0;
        return n;
    }
};

Picture load(const std::string& name, int w, int h) {
    Picture p{w, h, {}};
    EXPECT_TRUE(parseNumbers(kData / name, p.v));
    EXPECT_EQ(p.v.size(), static_cast<size_t>(w) * h) << name;
    if (p.v.size() != static_cast<size_t>(w) * h) p.v.assign(static_cast<size_t>(w) * h, 0);
    return p;
}

using datafiles::KindFiles;
using datafiles::kKinds;

// The build's list of the data files it makes, as CMake hands it over: full paths, ',' between.
std::vector<std::string> buildDataFiles() {
    std::vector<std::string> names;
    std::istringstream list(RF_BUILD_DATA_FILES);
    for (std::string path; std::getline(list, path, ',');) names.push_back(fs::path(path).filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DataFiles, TheCatalogueNamesWhatTheBuildMakesAndNothingElse) {
    std::vector<std::string> catalogue, folder;
    for (const datafiles::DataFile& f : datafiles::allDataFiles()) catalogue.push_back(f.name);
    std::sort(catalogue.begin(), catalogue.end());
    for (const auto& entry : fs::directory_iterator(kData)) folder.push_back(entry.path().filename().string());
    std::sort(folder.begin(), folder.end());
    EXPECT_EQ(catalogue, buildDataFiles());
    EXPECT_EQ(catalogue, folder);
    EXPECT_EQ(catalogue.size(), 37u);
}

TEST(DataFiles, NamesAndSizesOfTheCatalogue) {
    const struct {
        int side, kind;
        const char* picture;
        const char* mask;
        const char* kill;
    } cases[] = {
        {1, datafiles::King, "redking.fac", "redking.msk", "redking.end"},
        {2, datafiles::King, "bluking.fac", "bluking.msk", "blueking.end"},
        {1, datafiles::Knight, "rednite.fac", "rednite.msk", "rednite.end"},
        {2, datafiles::Queen, "bluquen.fac", "bluquen.msk", "bluequen.end"},
        {2, datafiles::Bishop, "blubish.fac", "blubish.msk", "bluebish.end"},
        {1, datafiles::Pawn, "redpawn.fac", "redpawn.msk", "redpawn.end"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(datafiles::pictureFile(c.side, c.kind), c.picture);
        EXPECT_EQ(datafiles::maskFile(c.side, c.kind), c.mask);
        EXPECT_EQ(datafiles::killFile(c.side, c.kind), c.kill);
    }
    EXPECT_EQ(datafiles::kindFiles(datafiles::Rook).killWidth * datafiles::kindFiles(datafiles::Rook).killHeight, 7600);
    EXPECT_EQ(datafiles::kPieceNumbers, 551);
}

TEST(DataFiles, AllThirtySevenExistInTheFileNumberForm) {
    for (const datafiles::DataFile& f : datafiles::allDataFiles()) {
        std::vector<int> values;
        EXPECT_TRUE(parseNumbers(kData / f.name, values));
        EXPECT_EQ(values.size(), static_cast<size_t>(f.width) * f.height) << f.name;
    }
}

TEST(DataFiles, StrictParserRejectsWhatTheGeneratorMustNotWrite) {
    const rftest::ScratchFolder folder;
    const fs::path& dir = folder.path();
    const std::pair<const char*, bool> cases[] = {
        {"0\r\n255\r\n", true}, {"0\n", false},     {"0\r\n1", false},  {" 4\r\n", false},
        {"256\r\n", false},     {"007\r\n", false}, {"4.0\r\n", false}, {"-1\r\n", false},
    };
    for (const auto& [text, ok] : cases) {
        std::ofstream(dir / "f", std::ios::binary | std::ios::trunc) << text;
        std::vector<int> values;
        EXPECT_EQ(static_cast<bool>(parseNumbers(dir / "f", values)), ok)
            << ::testing::PrintToString(std::string(text));
    }
}

TEST(Pieces, MasksAreTransparentWhereThePictureIsZeroAndTheColourElsewhere) {
    for (int side = 1; side <= 2; ++side)
        for (const KindFiles& k : kKinds) {
            const std::string name = datafiles::pictureFile(side, k.kind);
            const Picture pic = load(name, 29, 19), mask = load(datafiles::maskFile(side, k.kind), 29, 19);
            for (size_t i = 0; i < pic.v.size(); ++i)
                ASSERT_EQ(mask.v[i], pic.v[i] == 0 ? 255 : pic.v[i]) << name << " number " << i + 1;
        }
}

// The game repaints a square with the colour of a piece picture's top-left pixel, and side 1's
// pieces stand one pixel lower at the start: the whole border stays transparent.
TEST(Pieces, BorderIsTransparentAndTheEdgeIsOutlined) {
    for (int side = 1; side <= 2; ++side)
        for (const KindFiles& k : kKinds) {
            const std::string name = datafiles::pictureFile(side, k.kind);
            const Picture p = load(name, 29, 19);
            for (int x = 0; x < 29; ++x) {
                EXPECT_EQ(p.at(x, 0), 0) << name << " x " << x;
                EXPECT_EQ(p.at(x, 18), 0) << name << " x " << x;
            }
            for (int y = 0; y < 19; ++y) {
                EXPECT_EQ(p.at(0, y), 0) << name << " y " << y;
                EXPECT_EQ(p.at(28, y), 0) << name << " y " << y;
            }
            // Every opaque pixel next to a transparent one is the dark outline, so the piece reads
            // on both square colours; no pixel uses a square colour (113, 26) and vanishes into it.
            int opaque = 0;
            for (int x = 1; x < 28; ++x)
                for (int y = 1; y < 18; ++y) {
                    const int v = p.at(x, y);
                    if (v == 0) continue;
                    ++opaque;
                    EXPECT_TRUE(v != 113 && v != 26) << name << " (" << x << "," << y << ") is " << v;
                    const bool edge = !p.at(x - 1, y) || !p.at(x + 1, y) || !p.at(x, y - 1) || !p.at(x, y + 1);
                    if (edge) {
                        EXPECT_EQ(v, 16) << name << " (" << x << "," << y << ")";
                    }
                }
            EXPECT_GT(opaque, 80) << name;
        }
}

TEST(Pieces, TheTwoSidesDifferInColourAndKindsDifferInShape) {
    std::vector<Picture> side1;
    for (const KindFiles& k : kKinds) {
        const Picture red = load(datafiles::pictureFile(1, k.kind), 29, 19);
        const Picture blue = load(datafiles::pictureFile(2, k.kind), 29, 19);
        int differing = 0;
        for (size_t i = 0; i < red.v.size(); ++i) differing += red.v[i] != blue.v[i];
        EXPECT_GT(differing, 40) << k.name;
        for (const Picture& other : side1) EXPECT_NE(other.v, red.v) << k.name;
        side1.push_back(red);
    }
}

TEST(KillPictures, PairsDifferAndEachIsMostlyDrawn) {
    for (const KindFiles& k : kKinds) {
        const Picture red = load(datafiles::killFile(1, k.kind), k.killWidth, k.killHeight);
        const Picture blue = load(datafiles::killFile(2, k.kind), k.killWidth, k.killHeight);
        EXPECT_NE(red.v, blue.v) << k.name;
        // Large: the figure fills a good part of its picture.
        EXPECT_GT(red.opaqueIn(0, 0, k.killWidth - 1, k.killHeight - 1), k.killWidth * k.killHeight / 5) << k.name;
    }
}

// Places that the kill scenes take from the pictures, per side (0-based picture coordinates).
TEST(KillPictures, SceneAnchorsLieOnTheFigures) {
    struct Anchor {
        int kind;
        int x0, y0, x1, y1, minimum;
        const char* what;
    };
    const Anchor anchors[] = {
        // The knight's scene lifts screen (178,80)-(205,105) with the king at x 161: the head.
        {datafiles::King, 17, 0, 44, 24, 400, "the king's head (crown and face)"},
        // The king's scene draws the killer mirrored and starts the fireball just beyond its left edge.
        {datafiles::King, 0, 8, 6, 20, 20, "the king's raised hand at the left edge"},
        {datafiles::Pawn, 29, 4, 29, 4, 1, "the pawn's first bolt start"},
        {datafiles::Pawn, 44, 48, 44, 48, 1, "the pawn's second bolt start"},
        {datafiles::Queen, 44, 53, 46, 61, 8, "the queen's hand at the ball"},
        {datafiles::Bishop, 33, 30, 40, 44, 20, "the bishop's raised hand beside the bolt"},
    };
    for (int side = 1; side <= 2; ++side)
        for (const Anchor& a : anchors) {
            const KindFiles& k = datafiles::kindFiles(a.kind);
            const Picture p = load(datafiles::killFile(side, a.kind), k.killWidth, k.killHeight);
            EXPECT_GE(p.opaqueIn(a.x0, a.y0, a.x1, a.y1), a.minimum) << "side " << side << ": " << a.what;
        }
}

TEST(Logo, FillsItsRectangleOnTheBackground) {
    const Picture logo = load(datafiles::kLogoFile, datafiles::kLogoWidth, datafiles::kLogoHeight);
    const int drawn = logo.opaqueIn(0, 0, 155, 80);
    EXPECT_GT(drawn, 156 * 81 / 4);
    EXPECT_LT(drawn, 156 * 81);  // the background shows between the letters
    // The name fills the lower band from side to side.
    EXPECT_GT(logo.opaqueIn(0, 52, 20, 80), 60);
    EXPECT_GT(logo.opaqueIn(135, 52, 155, 80), 60);
}

// The generator reproduces the build's files and names the source file and line of a fault.
class ArtGenerator : public ::testing::Test {
protected:
    rftest::ScratchFolder folder;
    fs::path dir = folder.path();
    // A fresh copy of the sources; called again by a test that edits them case by case.
    void SetUp() override {
        fs::remove_all(dir / "assets");
        fs::copy(fs::path(RF_TEST_SOURCE_DIR) / ".." / "assets", dir / "assets", fs::copy_options::recursive);
    }
    int run(std::string& errors) {
        const std::string cmd = std::string(RF_BIN_DIR) + "/rf_artgen " + (dir / "assets").string() + " " +
                                (dir / "out").string() + " 2>" + (dir / "err").string();
        const int status = std::system(cmd.c_str());
        errors = rftest::readFile(dir / "err");
        return status;
    }
    void replaceLine(const fs::path& file, int lineNo, const std::string& with) {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        lines.at(lineNo - 1) = with;
        std::ofstream out(file, std::ios::trunc);
        for (const auto& l : lines) out << l << "\n";
    }
};

TEST_F(ArtGenerator, RegeneratesTheDataFilesFromTheSources) {
    std::string errors;
    ASSERT_EQ(run(errors), 0) << errors;
    for (const datafiles::DataFile& f : datafiles::allDataFiles())
        EXPECT_EQ(rftest::readFile(dir / "out" / f.name), rftest::readFile(kData / f.name)) << f.name;
}

TEST_F(ArtGenerator, ReportsTheFileAndLineOfABadGrid) {
    const fs::path king = dir / "assets" / "pieces" / "king.txt";
    std::ifstream in(king);
    int firstRow = 1;
    for (std::string l; std::getline(in, l) && l.rfind('#', 0) == 0;) ++firstRow;
    in.close();
    const struct {
        std::string row;
        const char* message;
    } cases[] = {
        {std::string(28, '.'), "28 characters wide, expected 29"},
        {std::string(28, '.') + "%", "character '%' in column 29 is not in the legend"},
    };
    for (const auto& c : cases) {
        SetUp();
        replaceLine(king, firstRow + 2, c.row);
        std::string errors;
        EXPECT_NE(run(errors), 0);
        EXPECT_NE(errors.find("king.txt:" + std::to_string(firstRow + 2)), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

}  // namespace
