// Renders the game's data files to PNGs for looking at the art, enlarged:
//   rf_artpreview <data folder> <output folder> [scale]
// Everything is drawn by the game's own routines on the headless services, so a preview shows
// exactly what the game shows. Writes board.png (the start position), pieces.png (every piece on
// both square colours), kill-<kind>-side1.png / -side2.png (each kill scene's pictures where the
// scene draws them), kill-<kind>-side1-end.png / -side2-end.png (the screen at the first key the
// scene waits for, or else at the winner line after it), kill-pictures.png (all twelve pictures
// side by side) and logo.png.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/data_files.h"
#include "core/board.h"
#include "end/kill_frame.h"
#include "end/kill_scenes.h"
#include "menus/intro.h"
#include "services/headless/headless_backend.h"
#include "services/palette.h"
#include "services/png_writer.h"
#include "services/services.h"

namespace {

namespace fs = std::filesystem;

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    Image(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, 0) {}
    void set(int x, int y, int c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(c);
    }
    int get(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

class Preview {
public:
    Preview(const fs::path& out, int scale) : out_(out), scale_(scale) {}

    void run() {
        rf::GameState& s = g_.state;
        s.player1Color = rf::kStartPlayer1Color;
        s.player2Color = rf::kStartPlayer2Color;
        s.cursorColor = rf::kStartCursorColor;
        rf::loadPieceImages(g_);
        renderBoard();
        renderPieceSheet();
        renderKillScenes();
        renderKillPictures();
        renderLogo();
    }

private:
    fs::path out_;
    int scale_;
    svc::HeadlessBackend backend_{{}, ".", 12 * 3600.0};  // no keys: the first poll ends a routine
    svc::Services services_{backend_};
    std::unique_ptr<rf::Game> game_ = std::make_unique<rf::Game>(services_);
    rf::Game& g_ = *game_;

    // The top-left w x h pixels of the screen.
    Image screenPart(int w, int h) const {
        Image img(w, h);
        const svc::Screen& screen = services_.screen();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.set(x, y, screen.pixel(x, y));
        return img;
    }

    void save(const Image& img, const std::string& name, int scale) const {
        std::vector<uint8_t> big(static_cast<size_t>(img.w) * scale * img.h * scale);
        for (int y = 0; y < img.h * scale; ++y)
            for (int x = 0; x < img.w * scale; ++x)
                big[static_cast<size_t>(y) * img.w * scale + x] = static_cast<uint8_t>(img.get(x / scale, y / scale));
        const std::string path = (out_ / name).string();
        svc::writeIndexedPng(path, img.w * scale, img.h * scale, big, svc::defaultPalette256());
        std::printf("%s\n", path.c_str());
    }
    void saveScreen(const std::string& name) const { save(screenPart(320, 200), name, scale_); }

    // Runs a routine of the game until it first polls the keyboard, where the headless run ends.
    template <typename Routine>
    void untilFirstPoll(Routine routine) {
        try {
            routine();
        } catch (const svc::ProgramEnd&) {
        }
    }

    void renderBoard() {
        rf::drawStartPosition(g_);
        saveScreen("board.png");
    }

    // Rows: side 1 on both square colours, side 2 on both; columns: the six kinds, pawn first.
    void renderPieceSheet() {
        services_.clearScreen();
        for (int row = 0; row < 4; ++row)
            for (const datafiles::KindFiles& k : datafiles::kKinds) {
                const int x = 1 + 31 * (k.kind - 1), y = 1 + 21 * row;
                const float square = row % 2 ? g_.state.player2Color : g_.state.player1Color;
                services_.fillBox(x, y, x + 30, y + 20, square);
                rf::drawPiece(g_, 1 + row / 2, k.kind, x, y);
            }
        save(screenPart(6 * 31 + 2, 4 * 21 + 2), "pieces.png", scale_ * 2);
    }

    void renderKillScenes() {
        for (const datafiles::KindFiles& k : datafiles::kKinds)
            for (int side = 1; side <= 2; ++side) {
                const std::string name = std::string("kill-") + k.name + "-side" + std::to_string(side);
                g_.state.currentColor = static_cast<int16_t>(side == 1 ? g_.state.player1Color : g_.state.player2Color);
                services_.clearScreen();
                rf::drawScenePictures(g_, k.kind);
                saveScreen(name + ".png");
                untilFirstPoll([&] { rf::killScene(k.kind)(g_); });
                saveScreen(name + "-end.png");
            }
    }

    // All twelve kill pictures side by side, side 1 above side 2.
    void renderKillPictures() {
        int width = 2, height = 0;
        for (const datafiles::KindFiles& k : datafiles::kKinds) {
            width += k.killWidth + 4;
            height = std::max(height, k.killHeight);
        }
        Image sheet(width, 2 * (height + 4));
        int left = 2;
        for (const datafiles::KindFiles& k : datafiles::kKinds) {
            const rf::KillPicture picture = rf::killPicture(k.kind);
            rf::readKillPicture(g_, picture, [&](int x, int y, const float* red, const float* blue) {
                if (red) sheet.set(left + x - 1, 1 + y, svc::roundToInt(*red));
                if (blue) sheet.set(left + x - 1, height + 5 + y, svc::roundToInt(*blue));
            });
            left += k.killWidth + 4;
        }
        save(sheet, "kill-pictures.png", scale_);
    }

    void renderLogo() {
        services_.clearScreen();
        untilFirstPoll([&] { rf::showLogo(g_); });
        saveScreen("logo.png");
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: rf_artpreview <data folder> <output folder> [scale]\n");
        return 2;
    }
    try {
        const int scale = argc == 4 ? std::stoi(argv[3]) : 3;
        if (scale < 1 || scale > 16) throw std::invalid_argument("the scale must be 1 to 16");
        const fs::path out = fs::absolute(argv[2]);
        fs::create_directories(out);
        fs::current_path(argv[1]);  // the game reads its data files from the working folder
        Preview(out, scale).run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rf_artpreview: %s\n", e.what());
        return 1;
    }
    return 0;
}
