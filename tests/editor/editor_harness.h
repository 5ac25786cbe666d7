#pragma once
// Runs editor routines in-process on the headless services (app::runHeadless with a key script), in a temporary working
// directory.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "scratch_folder.h"
#include "services/file_system.h"
#include "services/screen.h"

namespace rftest {

// What a run left behind: the screen and the editor's state at the moment it ended.
struct Outcome {
    int status = -1;
    std::vector<uint8_t> pixels;  // 320 x 200
    pix::EditorState state;
    std::string fatalMessage;  // what() of a FatalError, if one ended the run
    svc::Screen screen;        // the whole screen as it was

    int pixel(int x, int y) const { return pixels.at(static_cast<size_t>(y) * 320 + x); }
    // The text in the cells of `row` from `column` on, read back from the glyph shapes.
    std::string text(int row, int column, int length) const;
    // The picture as it lies in the edit area, column by column (the file order).
    std::vector<int> picture() const;
};

// Each test runs in a fresh scratch folder as its working folder.
class EditorTest : public ::testing::Test {
protected:
    // Starts the services in LowRes256, fills in `preset` and runs `steps` with the key script.
    Outcome run(const std::string& keyScript, const std::function<void(pix::Editor&)>& steps,
                const std::function<void(pix::EditorState&)>& preset = {});
    // The editing screen for piece/set keys with the picture loaded, then the edit loop.
    Outcome edit(const std::string& pieceKey, const std::string& setKey, const std::string& keyScript);

    svc::FileSystem* fileSystem_ = nullptr;  // when set, the runs' file calls go through it
    rftest::ScratchFolder folder_{rftest::ScratchFolder::Enter};
    std::filesystem::path dir_ = folder_.path();
};

// The bytes of a file; "" for one that is not there.
std::string fileBytes(const std::string& name);
// A picture whose every pixel has its own colour: 1 + (19 i + j) % 254 at column i, row j.
std::vector<int> distinctPicture();

}  // namespace rftest
