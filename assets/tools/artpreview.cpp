// Renders the game's data files to PNGs for looking at the art, enlarged:
//   rf_artpreview <data folder> <output folder> [scale]
// Writes board.png (the start position), pieces.png (every piece on both square colours),
// kill-<kind>-<side>.png (each kill scene's pictures where the scene draws them, with the first
// shapes of its animation), kill-pictures.png (all twelve pictures side by side) and logo.png.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/palette.h"
#include "services/png_writer.h"

namespace {

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    Image(int width, int height, uint8_t fill = 0) : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}
    void set(int x, int y, int c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(c);
    }
    int get(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// A picture file: width x height numbers in column order.
struct Picture {
    int w, h;
    std::vector<int> v;  // column order
    int at(int x, int y) const { return v[static_cast<size_t>(x) * h + y]; }
};

Picture load(const std::string& dir, const std::string& name, int w, int h) {
    std::ifstream in(dir + "/" + name);
    if (!in) throw std::runtime_error(name + ": missing");
    Picture p{w, h, {}};
    int n;
    while (static_cast<int>(p.v.size()) < w * h && in >> n) p.v.push_back(n);
    if (static_cast<int>(p.v.size()) != w * h)
        throw std::runtime_error(name + ": the data ended after " + std::to_string(p.v.size()) + " numbers");
    return p;
}

void fillBox(Image& img, int x0, int y0, int x1, int y1, int c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) img.set(x, y, c);
}

// A piece as the game draws it: mask with And, then picture with Or.
void drawPiece(Image& img, const Picture& pic, const Picture& mask, int x0, int y0) {
    for (int x = 0; x < pic.w; ++x)
        for (int y = 0; y < pic.h; ++y) {
            if (x0 + x >= img.w || y0 + y >= img.h) continue;
            const int d = img.get(x0 + x, y0 + y);
            img.set(x0 + x, y0 + y, (d & mask.at(x, y)) | pic.at(x, y));
        }
}

void drawOpaque(Image& img, const Picture& pic, int x0, int y0, bool mirrored = false) {
    for (int x = 0; x < pic.w; ++x)
        for (int y = 0; y < pic.h; ++y) img.set(mirrored ? x0 - x : x0 + x, y0 + y, pic.at(x, y));
}

void line(Image& img, int x0, int y0, int x1, int y1, int c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        img.set(x0, y0, c);
        if (x0 == x1 && y0 == y1) return;
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void disc(Image& img, int cx, int cy, int r, int c) {
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
            if (x * x + y * y <= r * r) img.set(cx + x, cy + y, c);
}

void rectOutline(Image& img, int x0, int y0, int x1, int y1, int c) {
    line(img, x0, y0, x1, y0, c); line(img, x1, y0, x1, y1, c);
    line(img, x1, y1, x0, y1, c); line(img, x0, y1, x0, y0, c);
}

void save(const Image& img, const std::string& path, int scale) {
    std::vector<uint8_t> big(static_cast<size_t>(img.w) * scale * img.h * scale);
    for (int y = 0; y < img.h * scale; ++y)
        for (int x = 0; x < img.w * scale; ++x)
            big[static_cast<size_t>(y) * img.w * scale + x] = static_cast<uint8_t>(img.get(x / scale, y / scale));
    svc::writeIndexedPng(path, img.w * scale, img.h * scale, big, svc::defaultPalette256());
    std::printf("%s\n", path.c_str());
}

constexpr int kSquare1 = 113, kSquare2 = 26;  // the default side colours

const char* kPieceShort[6] = {"pawn", "nite", "bish", "rook", "quen", "king"};  // PieceKind order

struct PieceSet {
    Picture pic[2][6], mask[2][6];  // [side][kind - 1]
};

PieceSet loadPieces(const std::string& dir) {
    PieceSet s;
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 6; ++k) {
            const std::string base = std::string(side == 0 ? "red" : "blu") + kPieceShort[k];
            s.pic[side][k] = load(dir, base + ".fac", 29, 19);
            s.mask[side][k] = load(dir, base + ".msk", 29, 19);
        }
    return s;
}

void renderBoard(const PieceSet& s, const std::string& out, int scale) {
    Image img(320, 200);
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 8; ++r) fillBox(img, 31 * c, 21 * r, 31 * c + 31, 21 * r + 21, (r + c) % 2 ? kSquare1 : kSquare2);
    const int back[8] = {4, 2, 3, 5, 6, 3, 2, 4};  // rook, knight, bishop, queen, king, bishop, knight, rook
    for (int c = 1; c <= 8; ++c) {
        drawPiece(img, s.pic[0][0], s.mask[0][0], 31 * c, 43);
        drawPiece(img, s.pic[1][0], s.mask[1][0], 31 * c, 147);
        drawPiece(img, s.pic[0][back[c - 1] - 1], s.mask[0][back[c - 1] - 1], 31 * c, 22);
        drawPiece(img, s.pic[1][back[c - 1] - 1], s.mask[1][back[c - 1] - 1], 31 * c, 168);
    }
    save(img, out + "/board.png", scale);
}

void renderPieceSheet(const PieceSet& s, const std::string& out, int scale) {
    // Rows: side 1 on both colours, side 2 on both colours; columns: the six kinds.
    Image img(6 * 31 + 2, 4 * 21 + 2, 0);
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 6; ++k) {
            const int x = 1 + 31 * k, y = 1 + 21 * row;
            fillBox(img, x, y, x + 30, y + 20, row % 2 ? kSquare2 : kSquare1);
            drawPiece(img, s.pic[row / 2][k], s.mask[row / 2][k], x, y);
        }
    save(img, out + "/pieces.png", scale * 2);
}

struct KillSize { const char* shortName; const char* kind; int w, h, px, py; };
const KillSize kKill[6] = {
    {"pawn", "pawn", 45, 81, 30, 80},   {"nite", "knight", 102, 87, 20, 60}, {"bish", "bishop", 48, 106, 60, 60},
    {"rook", "rook", 100, 76, 30, 84},  {"quen", "queen", 47, 81, 20, 80},   {"king", "king", 61, 81, 0, 0},
};

void renderKillScenes(const std::string& dir, const std::string& out, int scale) {
    const Picture kings[2] = {load(dir, "redking.end", 61, 81), load(dir, "blueking.end", 61, 81)};
    Image sheet(2 * (102 + 4) * 6 / 2 + 4, 2 * (106 + 4), 0);
    int sheetX = 2;
    for (const KillSize& k : kKill) {
        const Picture pics[2] = {load(dir, std::string("red") + k.shortName + ".end", k.w, k.h),
                                 load(dir, std::string("blue") + k.shortName + ".end", k.w, k.h)};
        for (int killer = 0; killer < 2; ++killer) {
            drawOpaque(sheet, pics[killer], sheetX, 2 + killer * (106 + 4));
            Image img(320, 200);
            const Picture& loser = kings[1 - killer];
            const bool knight = std::string(k.kind) == "knight";
            const int kx = knight ? 160 : 210;
            drawOpaque(img, loser, kx + 1, 81);
            const int hot = 44, guide = 15;
            const std::string kind = k.kind;
            if (kind == "king") {
                drawOpaque(img, kings[killer], 99, 81, true);
                disc(img, 115, 95, 10, hot);
            } else {
                drawOpaque(img, pics[killer], k.px + 1, k.py + 1);
            }
            if (kind == "pawn") {
                line(img, 60, 85, 250, 120, hot);
                line(img, 75, 129, 250, 120, hot);
            } else if (kind == "knight") {
                rectOutline(img, 178, 80, 205, 105, guide);
            } else if (kind == "bishop") {
                const int pts[7][2] = {{105, 95}, {95, 105}, {100, 105}, {95, 115}, {110, 100}, {101, 103}, {105, 95}};
                for (int i = 0; i < 6; ++i) line(img, pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], hot);
            } else if (kind == "queen") {
                disc(img, 77, 138, 10, killer == 0 ? 44 : 32);
            }
            save(img, out + "/kill-" + kind + "-" + (killer == 0 ? "side1" : "side2") + ".png", scale);
        }
        sheetX += k.w + 4;
    }
    Image trimmed(sheetX, sheet.h);
    for (int y = 0; y < sheet.h; ++y)
        for (int x = 0; x < sheetX && x < sheet.w; ++x) trimmed.set(x, y, sheet.get(x, y));
    save(trimmed, out + "/kill-pictures.png", scale);
}

void renderLogo(const std::string& dir, const std::string& out, int scale) {
    const Picture logo = load(dir, "logo.fac", 156, 81);
    Image img(320, 200);
    drawOpaque(img, logo, 80, 80);
    save(img, out + "/logo.png", scale);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: rf_artpreview <data folder> <output folder> [scale]\n");
        return 2;
    }
    const std::string dir = argv[1], out = argv[2];
    const int scale = argc == 4 ? std::stoi(argv[3]) : 3;
    try {
        std::filesystem::create_directories(out);
        const PieceSet pieces = loadPieces(dir);
        renderBoard(pieces, out, scale);
        renderPieceSheet(pieces, out, scale);
        renderKillScenes(dir, out, scale);
        renderLogo(dir, out, scale);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rf_artpreview: %s\n", e.what());
        return 1;
    }
    return 0;
}
