#pragma once
// Shared helpers of the game's unit tests: a scripted backend, a scratch folder, picture fixtures
// and reading text back off the screen.
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "services/font.h"
#include "services/services.h"
#include "services/text_readback.h"

namespace startkit {

// Keys come from a list; when it runs out the program ends as a headless run would (status 3).
// Emulated time beyond `timeLimit` ends the run too, so a loop that never ends fails a test
// instead of hanging it.
class ScriptBackend : public svc::Backend {
public:
    explicit ScriptBackend(double startOfDay = 12 * 3600.0) : startTime(startOfDay) {}
    std::deque<std::string> keys;
    double startTime;
    double timeLimit = 3600.0;
    // Called at every poll, before the key is handed out.
    std::function<void(const svc::Screen&, const std::string& key)> onPoll;
    std::function<void(double, const svc::Screen&)> onAdvance;
    long polls = 0;

    double advance(double t, const svc::Screen& screen) override {
        if (onAdvance) onAdvance(t, screen);
        if (t > timeLimit) throw svc::ProgramEnd{98};
        return t;
    }
    std::string pollKey(double t, const svc::Screen& screen) override {
        ++polls;
        if (t > timeLimit) throw svc::ProgramEnd{98};
        if (keys.empty()) throw svc::ProgramEnd{3};
        std::string k = keys.front();
        keys.pop_front();
        if (onPoll) onPoll(screen, k);
        return k;
    }
    void showFatal(const std::string&, svc::Screen&) override {}
    double startTimeOfDay() const override { return startTime; }
};

// A scratch folder that is the working directory while the object lives.
class ScratchDir {
public:
    ScratchDir() {
        old_ = std::filesystem::current_path();
        std::string templ = (std::filesystem::temp_directory_path() / "rf-game-XXXXXX").string();
        path_ = mkdtemp(templ.data());
        std::filesystem::current_path(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path old_, path_;
};

inline void writeLines(const std::string& name, const std::vector<std::string>& lines) {
    std::ofstream out(name, std::ios::binary);
    for (const auto& l : lines) out << l << "\r\n";
}

inline void writeNumbers(const std::string& name, const std::vector<int>& values) {
    std::vector<std::string> lines;
    for (int v : values) lines.push_back(std::to_string(v));
    writeLines(name, lines);
}

inline std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline const char* kStems[7] = {"", "pawn", "nite", "bish", "rook", "quen", "king"};

inline std::string pieceFile(int side, int kind, bool mask) {
    return std::string(side == 1 ? "red" : "blu") + kStems[kind] + (mask ? ".msk" : ".fac");
}

// A piece picture of 29 x 19 pixels as the files hold it: value of pixel (x, y) at 19x + y.
using Picture = std::vector<int>;

// The 24 piece files. By default every piece is an opaque block of its own colour 10*side+kind
// with a transparent one-pixel frame, its mask generated the way the editor does.
inline Picture blockPicture(int colour) {
    Picture p(551, 0);
    for (int x = 1; x < 28; ++x)
        for (int y = 1; y < 18; ++y) p[19 * x + y] = colour;
    return p;
}
inline Picture maskOf(const Picture& image) {
    Picture m(image.size());
    for (size_t i = 0; i < image.size(); ++i) m[i] = image[i] == 0 ? 255 : image[i];
    return m;
}
inline int pieceColour(int side, int kind) { return 10 * side + kind + 130; }
inline void writePieceFiles(std::function<Picture(int side, int kind)> picture = {}) {
    for (int side = 1; side <= 2; ++side)
        for (int kind = 1; kind <= 6; ++kind) {
            Picture img = picture ? picture(side, kind) : blockPicture(pieceColour(side, kind));
            writeNumbers(pieceFile(side, kind, false), img);
            writeNumbers(pieceFile(side, kind, true), maskOf(img));
        }
}
inline void writeLogo(int colour = 0) { writeNumbers("logo.fac", std::vector<int>(156 * 81, colour)); }

// The characters printed at a text row, as a person reads them ('.' for a cell that is no character).
inline std::string textAt(const svc::Screen& s, int row, int column, int length) {
    return svc::readTextAt(s, row, column, length);
}

// The colour of the lit pixels of a text cell (0 if none is lit).
inline int textColourAt(const svc::Screen& s, int row, int column) {
    const int h = s.cellHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 8; ++x)
            if (int p = s.pixel(8 * (column - 1) + x, h * (row - 1) + y)) return p;
    return 0;
}

// The backend, services and game of one test.
struct Rig {
    explicit Rig(double startOfDay = 12 * 3600.0) : backend(startOfDay) {}
    ScriptBackend backend;
    svc::Services services{backend};
    rf::Game game{services};
    const svc::Screen& screen() { return services.screen(); }
};

}  // namespace startkit
