#include "editor_harness.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/run_program.h"
#include "editor/choice.h"
#include "editor/edit_loop.h"
#include "editor/panel.h"
#include "services/font.h"

namespace pixtest {

namespace fs = std::filesystem;

std::string Outcome::text(int row, int column, int length) const {
    std::string out;
    for (int c = column; c < column + length; ++c) {
        const int x0 = 8 * (c - 1), y0 = 8 * (row - 1);
        uint8_t bits[8] = {};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (pixel(x0 + x, y0 + y) != 0) bits[y] |= static_cast<uint8_t>(0x80 >> x);
        char found = '.';
        for (int ch = 32; ch < 127 && found == '.'; ++ch)
            if (std::equal(bits, bits + 8, svc::glyph(8, static_cast<unsigned char>(ch))))
                found = static_cast<char>(ch);
        out += found;
    }
    return out;
}

std::vector<int> Outcome::picture() const {
    std::vector<int> values;
    for (int i = 0; i < pix::kPictureWidth; ++i)
        for (int j = 0; j < pix::kPictureHeight; ++j) values.push_back(pixel(pix::kEditLeft + i, pix::kEditTop + j));
    return values;
}

void EditorTest::SetUp() {
    previous_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "pixsmith-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::current_path(dir_);
}

void EditorTest::TearDown() {
    fs::current_path(previous_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

Outcome EditorTest::run(const std::string& keyScript, const std::function<void(pix::Editor&)>& steps,
                        const std::function<void(pix::EditorState&)>& preset) {
    Outcome out;
    auto body = [&](svc::Services& s) {
        pix::Editor ed(s);
        auto record = [&] {
            out.pixels = s.screen().pixels();
            out.state = ed.state;
        };
        s.setScreenMode(svc::ScreenMode::LowRes256);
        if (preset) preset(ed.state);
        try {
            steps(ed);
        } catch (const svc::FatalError& e) {
            out.fatalMessage = e.what();
            record();
            throw;
        } catch (...) {
            record();
            throw;
        }
        record();
    };
    out.status = app::runHeadless(keyScript, dir_.string(), body);
    return out;
}

Outcome EditorTest::edit(const std::string& pieceKey, const std::string& setKey, const std::string& keyScript) {
    return run(
        keyScript,
        [](pix::Editor& ed) {
            pix::selectImageFile(ed);
            pix::drawEditorPanel(ed);
            pix::loadPicture(ed);
            pix::runEditLoop(ed);
        },
        [&](pix::EditorState& st) {
            st.pieceKey = pieceKey;
            st.setKey = setKey;
        });
}

void writeNumbers(const std::string& name, const std::vector<int>& values) {
    std::ofstream f(name, std::ios::binary);
    for (int v : values) f << v << "\r\n";
    ASSERT_TRUE(f.good()) << name;
}

std::vector<int> readNumbers(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    std::vector<int> values;
    int v;
    while (f >> v) values.push_back(v);
    return values;
}

std::string fileBytes(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<int> distinctPicture() {
    std::vector<int> values;
    for (int i = 0; i < pix::kPictureWidth; ++i)
        for (int j = 0; j < pix::kPictureHeight; ++j) values.push_back(1 + (19 * i + j) % 254);
    return values;
}

}  // namespace pixtest
