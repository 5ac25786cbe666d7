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
    s.home = std::nullopt;
    EXPECT_EQ(app::optionsFilePath(s), std::nullopt);
}

TEST(OptionsFile, LinesBecomeArguments) {
    const std::string text =
        "# my settings\r\n"
        "scale 4\r\n"
        "\n"
        "   integer-scale   yes  \n"
        "aspect square\n"
        "crt\n"
        "aids no\n"
        "renderer software";  // no line end at the end
    EXPECT_EQ(app::optionsFileArguments(text, "f"), (Args{"--scale=4", "--integer-scale=yes", "--aspect=square",
                                                          "--crt", "--aids=no", "--renderer=software"}));
    // A UTF-8 byte-order mark that an editor puts first is no part of the first line.
    EXPECT_EQ(app::optionsFileArguments("\xEF\xBB\xBFscale 4\n", "f"), Args{"--scale=4"});
    const app::Options o = app::parseOptions(app::optionsFileArguments(text, "f"));
    EXPECT_EQ(o.scale, 4);
    EXPECT_EQ(o.fit.scaling, svc::Scaling::Integer);
    EXPECT_EQ(o.fit.aspect, svc::Aspect::Square);
    EXPECT_TRUE(o.crt);
    EXPECT_FALSE(o.aids);
}

TEST(OptionsFile, BadLinesNameTheFileAndTheLine) {
    const struct {
        std::string text, message;
    } cases[] = {
        {"scale 4\nscale 99\n", "opts:2: scale 99: --scale 99: expected a whole number from 1 to 16"},
        {"crt maybe\n", "opts:1: crt maybe: --crt=maybe: expected yes or no"},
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
        {"pixsmith", {}, {"--scale=2", "--crt=yes", "--renderer=software"}, "no aids for the editor"},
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
    EXPECT_EQ(app::withOptionsFile("rumblefort", dir.file("none"), {"--crt"}), Args{"--crt"});
    std::filesystem::create_directory(dir.file("folder"));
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
        ASSERT_EQ(icon.argb.size(), png.pixels.size());
        const svc::Palette& palette = svc::defaultPalette256();
        int opaque = 0;
        for (size_t i = 0; i < png.pixels.size(); ++i) {
            const svc::Rgb c = palette[png.pixels[i]];
            const uint32_t expected = png.pixels[i] == 0
                                          ? (icon.argb[i] & 0x00FFFFFFu)
                                          : (0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            ASSERT_EQ(icon.argb[i], expected) << program << " pixel " << i;
            opaque += png.pixels[i] != 0;
        }
        EXPECT_GT(opaque, 64 * 64 / 5) << "the knight fills the icon";
    }
}

}  // namespace
