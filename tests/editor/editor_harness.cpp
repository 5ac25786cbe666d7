/*
 * Runs editor steps on the headless services and copies the screen and the editor's state into an
 * Outcome before the run is over. An optional preset fills in the state first, then the steps act
 * on it, and the exit status comes from the headless run itself. Pictures are handled column by
 * column throughout, so one read from the screen compares directly with the numbers of a file.
 */
#include "editor_harness.h"

#include "app/run_program.h"
#include "editor/choice.h"
#include "editor/edit_loop.h"
#include "editor/panel.h"
#include "screen_text.h"

namespace rftest {

namespace fs = std::filesystem;

std::string Outcome::text(int row, int column, int length) const { return rftest::textAt(screen, row, column, length); }

std::vector<int> Outcome::picture() const {
    std::vector<int> values;
    for (int i = 0; i < pix::kPictureWidth; ++i)
        for (int j = 0; j < pix::kPictureHeight; ++j) values.push_back(pixel(pix::kEditLeft + i, pix::kEditTop + j));
    return values;
}

Outcome EditorTest::run(const std::string& keyScript, const std::function<void(pix::Editor&)>& steps,
                        const std::function<void(pix::EditorState&)>& preset) {
    Outcome out;
    auto body = [&](svc::Services& s) {
        if (fileSystem_) s.useFileSystem(*fileSystem_);
        pix::Editor ed(s);
        auto record = [&] {
            out.pixels = s.screen().pixels();
            out.screen = s.screen();
            out.state = ed.state;
        };
        s.setScreenMode(svc::ScreenMode::LowRes256);
        if (preset) preset(ed.state);
        // The editor is local to this body, so its state has to be copied before an exception
        // leaves it. The rethrow then lets runHeadless settle the status.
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

std::string fileBytes(const std::string& name) { return fs::exists(name) ? rftest::readFile(name) : std::string(); }

std::vector<int> distinctPicture() {
    std::vector<int> values;
    // The colours follow the file order and start again after 254 pixels: index 0 is 1, and index
    // 254 (column 13, row 7) is 1 again. Colours 0 and 255 never occur.
    for (int i = 0; i < pix::kPictureWidth; ++i)
        for (int j = 0; j < pix::kPictureHeight; ++j) values.push_back(1 + (19 * i + j) % 254);
    return values;
}

}  // namespace rftest
