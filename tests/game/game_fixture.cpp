/*
 * Builds a game that tests can drive without a real player, and reads its results back from screen
 * pixels and files. The constructor fills colours, keys and sprites; board then paints a position
 * and leaves the marker drawn, which cursorTo relies on when it moves it. Walks become key names
 * queued in the backend for the game to poll. The temporary folder switches the working directory
 * of the whole process, so nested ones must end in reverse order.
 */
#include "game_fixture.h"

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>

#include "core/board.h"
#include "services/font.h"
#include "services/text_readback.h"

namespace rftest {

std::string textAt(const svc::Screen& screen, int row, int column, int length) {
    return svc::readTextAt(screen, row, column, length);
}

// Text positions count from 1 and cells are 8 pixels wide, so column 7 starts at x 48. The scan
// runs row by row from the top.
int inkAt(const svc::Screen& screen, int row, int column) {
    const int h = screen.cellHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 8; ++x)
            if (int p = screen.pixel(8 * (column - 1) + x, h * (row - 1) + y)) return p;
    return 0;
}

// Side 2 lies ten above side 1, so the colours stay distinct while the kinds span fewer than ten
// values.
int spriteColour(int side, int kind) { return 60 + 10 * side + kind; }

TestGame::TestGame() {
    rf::GameState& s = g.state;
    s.player1Color = kRed;
    s.player2Color = kBlue;
    s.cursorColor = 44;
    s.currentColor = kRed;
    s.keyBindings = {svc::keys::kUp, svc::keys::kDown, svc::keys::kLeft, svc::keys::kRight, svc::keys::kEnter};
    // Sprites: an opaque body of the sprite colour inside a transparent one-pixel rim.
    for (int side = 1; side <= 2; ++side) {
        for (int kind = rf::Pawn; kind <= rf::King; ++kind) {
            rf::PieceSprite& p = s.pieceSprites[side][kind];
            p.image = {29, 19, std::vector<uint8_t>(29 * 19, 0)};
            p.mask = {29, 19, std::vector<uint8_t>(29 * 19, 255)};
            for (int y = 1; y < 18; ++y)
                for (int x = 1; x < 28; ++x) {
                    p.image.pixels[y * 29 + x] = static_cast<uint8_t>(spriteColour(side, kind));
                    p.mask.pixels[y * 29 + x] = static_cast<uint8_t>(spriteColour(side, kind));
                }
        }
    }
    rf::buildCursorSprite(g);
    s.cursorRow = s.cursorCol = s.fromRow = s.fromCol = 1;
    s.cursorX = s.cursorY = 0;
}

int TestGame::squareColour(int row, int col) const { return (row + col) % 2 == 1 ? kRed : kBlue; }

void TestGame::board(std::initializer_list<Piece> pieces) {
    rf::GameState& s = g.state;
    s.pieceGrid = {};
    s.ownerGrid = {};
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 8; ++c) svc.fillBox(31 * c, 21 * r, 31 * c + 30, 21 * r + 20, squareColour(r, c));
    // Pieces come after all squares, since filling a square would paint over them.
    for (const Piece& p : pieces) {
        s.pieceGrid[p.row][p.col] = p.kind;
        // The owner grid holds the player's colour, not the side number.
        s.ownerGrid[p.row][p.col] = p.side == 1 ? kRed : kBlue;
        rf::drawPiece(g, p.side, p.kind, 31 * p.col, 21 * p.row);
    }
    rf::toggleCursor(g);
}

void TestGame::cursorTo(int row, int col) {
    rf::GameState& s = g.state;
    // The first toggle must run while the old coordinates still stand, to take the marker off
    // there; the second draws it at the new square.
    rf::toggleCursor(g);
    s.cursorRow = static_cast<float>(row);
    s.cursorCol = static_cast<float>(col);
    s.cursorX = static_cast<float>(31 * (col - 1));
    s.cursorY = static_cast<float>(21 * (row - 1));
    rf::toggleCursor(g);
}

// Rows come before columns, and at most one loop per axis runs: (1,2) to (8,5) gives seven downs,
// then three rights.
std::vector<std::string> TestGame::walk(int fromRow, int fromCol, int row, int col) const {
    std::vector<std::string> out;
    for (int r = fromRow; r < row; ++r) out.push_back(svc::keys::kDown);
    for (int r = fromRow; r > row; --r) out.push_back(svc::keys::kUp);
    for (int c = fromCol; c < col; ++c) out.push_back(svc::keys::kRight);
    for (int c = fromCol; c > col; --c) out.push_back(svc::keys::kLeft);
    return out;
}

void TestGame::pressWalk(int fromRow, int fromCol, int row, int col) {
    for (const std::string& k : walk(fromRow, fromCol, row, col)) backend.keys.push_back(k);
}

TempFolder::TempFolder() {
    // Seeded once per process, so successive folders draw different names.
    static std::mt19937_64 rng{std::random_device{}()};
    previous_ = std::filesystem::current_path();
    path_ = std::filesystem::temp_directory_path() / ("rf_test_" + std::to_string(rng()));
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // Leaves the folder before deleting it, as some systems refuse to remove a current directory.
    // The error codes keep the destructor from throwing.
    std::filesystem::current_path(previous_, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error(p.string() + ": cannot be read");
    std::ostringstream s;
    // An empty file sets only the stream's fail state, so the result is an empty string.
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::filesystem::path& p, const std::string& content) {
    std::ofstream out(p, std::ios::binary);
    out << content;
}

}  // namespace rftest
