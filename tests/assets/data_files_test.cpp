// The default data files that the build generates from assets/: names, sizes, the file number
// form, masks, and the places of the pictures that the game's scenes rely on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kData = RF_DATA_DIR;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Parses a data file strictly: every line a whole number 0..255 without blanks or leading zeros,
// ended by CR LF, nothing after the last line. Reports the first fault.
::testing::AssertionResult parseNumbers(const fs::path& path, std::vector<int>& values) {
    if (!fs::exists(path)) return ::testing::AssertionFailure() << path << " is missing";
    const std::string text = readAll(path);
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
            return ::testing::AssertionFailure() << path << ": line " << values.size() + 1 << " is \"" << line
                                                 << "\", not a whole number 0..255";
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

const char* const kPieceNames[] = {"quen", "king", "nite", "rook", "bish", "pawn"};

struct KillPicture {
    const char* name;
    int w, h;
};
const KillPicture kKillPictures[] = {{"king", 61, 81}, {"pawn", 45, 81}, {"nite", 102, 87},
                                     {"bish", 48, 106}, {"rook", 100, 76}, {"quen", 47, 81}};

std::vector<std::pair<std::string, size_t>> allDataFiles() {
    std::vector<std::pair<std::string, size_t>> files;
    for (const char* side : {"red", "blu"})
        for (const char* kind : kPieceNames)
            for (const char* ext : {".fac", ".msk"}) files.emplace_back(std::string(side) + kind + ext, 551);
    for (const char* side : {"red", "blue"})
        for (const KillPicture& k : kKillPictures)
            files.emplace_back(std::string(side) + k.name + ".end", static_cast<size_t>(k.w) * k.h);
    files.emplace_back("logo.fac", 156 * 81);
    return files;
}

TEST(DataFiles, AllThirtySevenExistInTheFileNumberForm) {
    const auto files = allDataFiles();
    ASSERT_EQ(files.size(), 37u);
    for (const auto& [name, count] : files) {
        std::vector<int> values;
        EXPECT_TRUE(parseNumbers(kData / name, values));
        EXPECT_EQ(values.size(), count) << name;
    }
}

TEST(DataFiles, StrictParserRejectsWhatTheGeneratorMustNotWrite) {
    const fs::path dir = fs::temp_directory_path() / ("rf_assets_parser_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::pair<const char*, bool> cases[] = {
        {"0\r\n255\r\n", true}, {"0\n", false},   {"0\r\n1", false}, {" 4\r\n", false},
        {"256\r\n", false},     {"007\r\n", false}, {"4.0\r\n", false}, {"-1\r\n", false},
    };
    for (const auto& [text, ok] : cases) {
        std::ofstream(dir / "f", std::ios::binary | std::ios::trunc) << text;
        std::vector<int> values;
        EXPECT_EQ(static_cast<bool>(parseNumbers(dir / "f", values)), ok) << ::testing::PrintToString(std::string(text));
    }
    fs::remove_all(dir);
}

TEST(Pieces, MasksAreTransparentWhereThePictureIsZeroAndTheColourElsewhere) {
    for (const char* side : {"red", "blu"})
        for (const char* kind : kPieceNames) {
            const std::string base = std::string(side) + kind;
            const Picture pic = load(base + ".fac", 29, 19), mask = load(base + ".msk", 29, 19);
            for (size_t i = 0; i < pic.v.size(); ++i)
                ASSERT_EQ(mask.v[i], pic.v[i] == 0 ? 255 : pic.v[i]) << base << " number " << i + 1;
        }
}

// The game repaints a square with the colour of a piece picture's top-left pixel, and side 1's
// pieces stand one pixel lower at the start: the whole border stays transparent.
TEST(Pieces, BorderIsTransparentAndTheEdgeIsOutlined) {
    for (const char* side : {"red", "blu"})
        for (const char* kind : kPieceNames) {
            const std::string name = std::string(side) + kind + ".fac";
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
    for (const char* kind : kPieceNames) {
        const Picture red = load(std::string("red") + kind + ".fac", 29, 19);
        const Picture blue = load(std::string("blu") + kind + ".fac", 29, 19);
        int differing = 0;
        for (size_t i = 0; i < red.v.size(); ++i) differing += red.v[i] != blue.v[i];
        EXPECT_GT(differing, 40) << kind;
        for (const Picture& other : side1) EXPECT_NE(other.v, red.v) << kind;
        side1.push_back(red);
    }
}

TEST(KillPictures, PairsDifferAndEachIsMostlyDrawn) {
    for (const KillPicture& k : kKillPictures) {
        const Picture red = load(std::string("red") + k.name + ".end", k.w, k.h);
        const Picture blue = load(std::string("blue") + k.name + ".end", k.w, k.h);
        EXPECT_NE(red.v, blue.v) << k.name;
        // Large: the figure fills a good part of its picture.
        EXPECT_GT(red.opaqueIn(0, 0, k.w - 1, k.h - 1), k.w * k.h / 5) << k.name;
    }
}

// Places that the kill scenes take from the pictures, per side (0-based picture coordinates).
TEST(KillPictures, SceneAnchorsLieOnTheFigures) {
    struct Anchor {
        const char* name;
        int w, h, x0, y0, x1, y1, minimum;
        const char* what;
    };
    const Anchor anchors[] = {
        // The knight's scene lifts screen (178,80)-(205,105) with the king at x 161: the head.
        {"king", 61, 81, 17, 0, 44, 24, 400, "the king's head (crown and face)"},
        // The king's scene draws the killer mirrored and starts the fireball just beyond its left edge.
        {"king", 61, 81, 0, 8, 6, 20, 20, "the king's raised hand at the left edge"},
        {"pawn", 45, 81, 29, 4, 29, 4, 1, "the pawn's first bolt start"},
        {"pawn", 45, 81, 44, 48, 44, 48, 1, "the pawn's second bolt start"},
        {"quen", 47, 81, 44, 53, 46, 61, 8, "the queen's hand at the ball"},
        {"bish", 48, 106, 33, 30, 40, 44, 20, "the bishop's raised hand beside the bolt"},
    };
    for (const char* side : {"red", "blue"})
        for (const Anchor& a : anchors) {
            const Picture p = load(std::string(side) + a.name + ".end", a.w, a.h);
            EXPECT_GE(p.opaqueIn(a.x0, a.y0, a.x1, a.y1), a.minimum) << side << ": " << a.what;
        }
}

TEST(Logo, FillsItsRectangleOnTheBackground) {
    const Picture logo = load("logo.fac", 156, 81);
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
    fs::path dir = fs::temp_directory_path() / ("rf_artgen_test_" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(fs::path(RF_TEST_SOURCE_DIR) / ".." / "assets", dir / "assets",
                 fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }
    int run(std::string& errors) {
        const std::string cmd = std::string(RF_BIN_DIR) + "/rf_artgen " + (dir / "assets").string() + " " +
                                (dir / "out").string() + " 2>" + (dir / "err").string();
        const int status = std::system(cmd.c_str());
        errors = readAll(dir / "err");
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
    for (const auto& [name, count] : allDataFiles())
        EXPECT_EQ(readAll(dir / "out" / name), readAll(kData / name)) << name;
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
