/*
 * Checks the path from an options file to the settings of a run. The file's place is worked out
 * from the surroundings, its lines become arguments in the form of the command line, and the
 * ordinary option parser then reads them, after those the real command line overrides have been
 * dropped. Keys and colours take a second path: they are read from the same text on their own, and
 * the keys can be written back without touching the other lines. Errors carry the file's name and,
 * for a bad line, its number. The last test compares each program's window icon and class with its
 * menu entry.
 */
#include "app/options_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/window_identity.h"
#include "png_read.h"
#include "scratch_folder.h"
#include "services/headless/key_script.h"
#include "services/palette.h"

namespace {

using app::OptionsFileError;
using rftest::ScratchFolder;
using Args = std::vector<std::string>;

TEST(OptionsFile, WhereItIs) {
    app::Surroundings s{"/w", std::nullopt, "/home/p", "/usr/games/rumblefort"};
    EXPECT_EQ(app::optionsFilePath(s), "/home/p/.config/rumblefort/options");
    s.xdgConfigHome = "/conf";
    EXPECT_EQ(app::optionsFilePath(s), "/conf/rumblefort/options");
    s.xdgConfigHome = "relative";  // ignored, as the data folder ignores a relative XDG_DATA_HOME
    EXPECT_EQ(app::optionsFilePath(s), "/home/p/.config/rumblefort/options");
    // The relative folder set above is still ignored, so with no home either there is no place
    // left to look, and the result is no path instead of a guess.
    s.home = std::nullopt;
    EXPECT_EQ(app::optionsFilePath(s), std::nullopt);
}

TEST(OptionsFile, LinesBecomeArguments) {
    // One text gathers the forms a line may take: a comment, an empty line, blanks around and
    // between the words, CR LF or LF, and an option without a value, which becomes a bare --crt.
    const std::string text =
        "# my settings\r\n"
        "scale 4\r\n"
        "\n"
        "   integer-scale   yes  \n"
        "aspect square\n"
        "crt\n"
        "aids no\n"
        "draws yes\n"
        "keep-all-games yes\n"
        "renderer software";  // no line end at the end
    EXPECT_EQ(app::optionsFileArguments(text, "f"),
              (Args{"--scale=4", "--integer-scale=yes", "--aspect=square", "--crt", "--aids=no", "--draws=yes",
                    "--keep-all-games=yes", "--renderer=software"}));
    // A UTF-8 byte-order mark that an editor puts first is no part of the first line.
    EXPECT_EQ(app::optionsFileArguments("\xEF\xBB\xBFscale 4\n", "f"), Args{"--scale=4"});
    // The arguments are only strings, so they go through the real parser too: this shows that it
    // knows each spelling and sets the right field.
    const app::Options o = app::parseOptions(app::optionsFileArguments(text, "f"));
    EXPECT_EQ(o.scale, 4);
    EXPECT_EQ(o.fit.scaling, svc::Scaling::Integer);
    EXPECT_EQ(o.fit.aspect, svc::Aspect::Square);
    EXPECT_TRUE(o.crt);
    EXPECT_FALSE(o.aids);
    EXPECT_EQ(o.draws, true);
    EXPECT_TRUE(o.keepAllGames);
}

TEST(OptionsFile, BadLinesNameTheFileAndTheLine) {
    // A value the parser refuses gives a message in two parts: the place and the line as typed,
    // then the parser's own words. A line refused before that is quoted instead. Control bytes are
    // shown as \x and two hex digits, so a message cannot send them to the terminal. Long text is
    // cut: the line after 40 characters ("aspect " and 33 of the x's), the value after 24.
    const struct {
        std::string text, message;
    } cases[] = {
        {"scale 4\nscale 99\n", "opts:2: scale 99: --scale 99: expected a whole number from 1 to 16"},
        {"crt maybe\n", "opts:1: crt maybe: --crt=maybe: expected yes or no"},
        {"draws often\n", "opts:1: draws often: --draws often: expected yes or no"},
        {"aspect\n", "opts:1: aspect: --aspect: a value must follow"},
        {"scale 4 5\n", "opts:1: \"scale 4 5\": expected one option and its value"},
        {"headless\n", "opts:1: \"headless\": not an option the file may set"},
        {"record /etc/passwd\n", "opts:1: \"record\": not an option the file may set"},
        {"\x1b[31mred\x7f 1\n", "opts:1: \"\\x1B[31mred\\x7F\": not an option the file may set"},
        {"scale " + std::string(300, '9') + "\n", "opts:1: a line longer than 200 characters"},
        {"aspect " + std::string(60, 'x') + "\n", "opts:1: aspect " + std::string(33, 'x') + "...: --aspect " +
                                                      std::string(24, 'x') + "...: expected 4:3 or square"},
    };
    for (const auto& c : cases) {
        try {
            app::optionsFileArguments(c.text, "opts");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const OptionsFileError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(OptionsFile, TheCommandLineWins) {
    ScratchFolder dir;
    const std::string file = dir.file("options");
    std::ofstream(file) << "scale 2\ncrt yes\nrenderer software\naids yes\n";
    // The file's arguments come first and the command line's follow unchanged. An option given on
    // the command line drops the file's one of the same name, whether written as "--scale 3" or
    // "--crt=no". A headless run drops the file's renderer as well.
    const struct {
        const char* program;
        Args args, expected;
        const char* what;
    } cases[] = {
        {"rumblefort", {}, {"--scale=2", "--crt=yes", "--renderer=software", "--aids=yes"}, "the file alone"},
        {"rumblefort",
         {"--scale", "3", "--crt=no"},
         {"--renderer=software", "--aids=yes", "--scale", "3", "--crt=no"},
         "the command line's own"},
        {"rumblefort",
         {"--headless"},
         {"--scale=2", "--crt=yes", "--aids=yes", "--headless"},
         "no renderer for a headless run"},
        {"pixsmith", {}, {"--scale=2", "--crt=yes", "--renderer=software", "--aids=yes"}, "the editor has aids too"},
    };
    for (const auto& c : cases) {
        const Args got = app::withOptionsFile(c.program, file, c.args);
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_NO_THROW(app::parseOptions(got)) << c.what;
    }
    const app::Options o = app::parseOptions(app::withOptionsFile("rumblefort", file, {"--scale=3", "--crt=no"}));
    EXPECT_EQ(o.scale, 3);
    EXPECT_FALSE(o.crt);
}

TEST(OptionsFile, MissingIsNoneAndAnUnusableOneIsNamed) {
    ScratchFolder dir;
    // A missing file is no error, since having no options file is normal: the command line comes
    // back as it was.
    EXPECT_EQ(app::withOptionsFile("rumblefort", dir.file("none"), {"--crt"}), Args{"--crt"});
    std::filesystem::create_directory(dir.file("folder"));
    // One byte past the limit, so the size alone refuses it; as text it would be a single comment
    // line.
    std::ofstream(dir.file("large")) << std::string(app::kLargestOptionsFile + 1, '#');
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);  // read, it would wait for a writer for ever
    const struct {
        std::string file, message;
    } cases[] = {
        {dir.file("folder"), dir.file("folder") + ": a folder, not an options file"},
        {dir.file("large"), dir.file("large") + ": larger than 16384 bytes, the most an options file may hold"},
        {dir.file("pipe"), dir.file("pipe") + ": a named pipe, not an options file"},
        {"/dev/zero", "/dev/zero: a device, not an options file"},
    };
    for (const auto& c : cases) {
        try {
            app::withOptionsFile("rumblefort", c.file, {});
            ADD_FAILURE() << c.file;
        } catch (const OptionsFileError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// What a quick start keeps: the keys as a keyboard poll returns them and the side colours; each
// bad line named with its line.
TEST(OptionsFile, KeptKeysAndColours) {
    using Keys = std::array<std::string, 5>;
    const std::string up = svc::namedKey("up");
    // Keys are kept as the strings a poll returns, not as their names: "enter" becomes "\r" and
    // "space" a blank. A character may stand bare or between quotes, and three quotes in a row are
    // the quote character itself. The same key given twice is accepted here.
    const struct {
        std::string text;
        std::optional<Keys> keys;
        std::optional<std::array<int, 2>> colours;
    } good[] = {
        {"keys up down left right enter\n",
         Keys{up, svc::namedKey("down"), svc::namedKey("left"), svc::namedKey("right"), "\r"}, std::nullopt},
        {"colours 1 255\r\nkeys w s \"a\" \"\"\" space\n", Keys{"w", "s", "a", "\"", " "}, std::array<int, 2>{1, 255}},
        {"keys a b c d e\nkeys up up up up Q\n", Keys{up, up, up, up, "Q"}, std::nullopt},  // the last; the game judges
        {"# keys none\naids yes\n", std::nullopt, std::nullopt},
    };
    for (const auto& c : good) {
        const app::KeptSettings kept = app::keptSettings(c.text, "opts");
        EXPECT_EQ(kept.keys, c.keys) << c.text;
        EXPECT_EQ(kept.colours, c.colours) << c.text;
        // Both readers get the same text, so the one that makes arguments has to let keys and
        // colours lines pass.
        EXPECT_NO_THROW(app::optionsFileArguments(c.text, "opts")) << c.text;
    }
    // The number of words is checked before the words: four keys get the general message, while
    // five with one unknown name get a message about that name. The colours 0 and 256 lie just
    // outside the range at either end.
    const struct {
        std::string text, message;
    } bad[] = {
        {"keys up down left right\n",
         "opts:1: \"keys up down left right\": expected keys and five keys: up, down, "
         "left, right, enter"},
        {"aids yes\nkeys up down left right upp\n",
         "opts:2: keys: \"upp\": not a key (one character, or a name such as up, enter, space, f1)"},
        {"colours 0 26\n", "opts:1: \"colours 0 26\": expected colours and two colours from 1 to 255 (side 1, side 2)"},
        {"colours 113 256\n",
         "opts:1: \"colours 113 256\": expected colours and two colours from 1 to 255 (side 1, side 2)"},
        {"colours 113\n", "opts:1: \"colours 113\": expected colours and two colours from 1 to 255 (side 1, side 2)"},
    };
    for (const auto& c : bad) {
        try {
            app::keptSettings(c.text, "opts");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const OptionsFileError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// The keys line the key screen writes reads back as the same keys, and replaces only itself.
TEST(OptionsFile, KeptKeysAreWrittenAndReadBack) {
    // These keys need care in writing: a blank must become the word space or it would vanish
    // between the words, and the quote is written as three quotes.
    const std::array<std::string, 5> keys{svc::namedKey("up"), "\"", " ", "k", svc::namedKey("f10")};
    EXPECT_EQ(app::keysLine(keys), "keys up \"\"\" space k f10");
    EXPECT_EQ(app::keptSettings(app::keysLine(keys), "opts").keys, keys);
    // The length is given because the string starts with a zero byte, where a plain literal would
    // end. One key that cannot be named empties the whole line, so no line with a missing key is
    // written.
    EXPECT_EQ(app::keysLine({"a", "b", "c", "d", std::string("\0\x99", 2)}), "");  // a key without a name
    EXPECT_EQ(app::withKeysLine("", "keys a b c d e"), "keys a b c d e\n");
    // The last line had no line end, so one is put in first; otherwise the keys would run on
    // behind "crt yes". In the next case the replaced line keeps its CR LF.
    EXPECT_EQ(app::withKeysLine("crt yes", "keys a b c d e"), "crt yes\nkeys a b c d e\n");
    EXPECT_EQ(app::withKeysLine("keys 1 2 3 4 5\r\ncrt yes\r\n", "keys a b c d e"), "keys a b c d e\r\ncrt yes\r\n");

    ScratchFolder dir;
    const std::string file = dir.file("conf/rumblefort/options");  // its folder made when missing
    // An empty result means the keys were kept; otherwise it is the reason they were not, returned
    // and not thrown.
    EXPECT_EQ(app::keepKeysInFile(file, keys), "");
    EXPECT_EQ(rftest::readFile(file), "keys up \"\"\" space k f10\n");
    // A file where its folder should be: not kept, and why.
    std::ofstream(dir.file("plain")) << "x";
    EXPECT_NE(app::keepKeysInFile(dir.file("plain/options"), keys).find(dir.file("plain")), std::string::npos);
    // A kept file keeps its other lines; no temporary file is left.
    std::ofstream(file) << "crt yes\nkeys a b c d e\n";
    EXPECT_EQ(app::keepKeysInFile(file, keys), "");
    EXPECT_EQ(rftest::readFile(file), "crt yes\nkeys up \"\"\" space k f10\n");
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

// The window's icon is the menu entry's icon at its size, colour 0 transparent; its class is the
// desktop id the menu entry names.
TEST(WindowIdentity, TheIconAndClassOfTheMenuEntries) {
    for (const auto& [program, id] :
         {std::pair{"rumblefort", "org.rumblefort.Rumblefort"}, std::pair{"pixsmith", "org.rumblefort.Pixsmith"}}) {
        EXPECT_EQ(app::windowClass(program), id);
        const svc::WindowIcon icon = app::windowIcon(program);
        const DecodedPng png = decodePng(std::string(RF_BUILD_DIR "/icons/64x64/") + id + ".png");
        ASSERT_EQ(icon.width, png.width);
        ASSERT_EQ(icon.height, png.height);
        // The loop below indexes both by the same i, so a difference in size has to end the test
        // here.
        ASSERT_EQ(icon.argb.size(), png.pixels.size());
        const svc::Palette& palette = svc::defaultPalette256();
        int opaque = 0;
        for (size_t i = 0; i < png.pixels.size(); ++i) {
            const svc::Rgb c = palette[png.pixels[i]];
            // For colour 0 only the alpha byte counts: the expected value takes the icon's own
            // lower 24 bits, so they always match and the alpha must be 0. Other pixels are opaque
            // with red, green and blue below: 18, 52, 86 gives 0xFF123456.
            const uint32_t expected = png.pixels[i] == 0
                                          ? (icon.argb[i] & 0x00FFFFFFu)
                                          : (0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            ASSERT_EQ(icon.argb[i], expected) << program << " pixel " << i;
            opaque += png.pixels[i] != 0;
        }
        // Guards against two empty pictures that agree: 64 * 64 / 5 is 819, so at least 820 pixels
        // must be opaque.
        EXPECT_GT(opaque, 64 * 64 / 5) << "the knight fills the icon";
    }
}

}  // namespace
