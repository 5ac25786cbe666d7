// pixsmith's aids: undo and redo of every change over a table of edits, the save after them with
// the pointer's pixel in its own colour, and the magnified view; without the aids u and r do
// nothing and the pointer is saved, as the period editor does.
#include "editor/edit_aids.h"

#include <map>

#include "editor/choice.h"
#include "editor/edit_loop.h"
#include "editor/panel.h"
#include "editor_harness.h"

namespace {

using rftest::EditorTest;
using rftest::Outcome;
using rftest::readNumbers;

int at(int i, int j) { return 19 * i + j; }

class EditAidsTest : public EditorTest {
protected:
    // Edits the pawn of set 2, the picture as `picture_` holds it, with the aids (or without) on `script`.
    Outcome editPawn(const std::string& script, bool aids, pix::EditAids& editAids) {
        rftest::writeNumbers("redpawn.fac", picture_);
        rftest::writeNumbers("redpawn.msk", std::vector<int>(551, 255));
        return run(
            script,
            [&](pix::Editor& ed) {
                if (aids) ed.aids = &editAids;
                pix::selectImageFile(ed);
                pix::drawEditorPanel(ed);
                pix::loadPicture(ed);
                pix::runEditLoop(ed);
            },
            [](pix::EditorState& st) {
                st.pieceKey = "6";
                st.setKey = "2";
            });
    }
    std::vector<int> picture_ = rftest::distinctPicture();  // (1, 1) is 21, (2, 1) is 40: not the drawing colour 44
};

TEST_F(EditAidsTest, UndoAndRedoOfEveryChangeAndTheSaveAfterThem) {
    const int a = at(1, 1), b = at(2, 1);  // the pointer starts on a; right is b
    const struct {
        const char* script;
        bool aids;
        std::map<int, int> changed;  // picture index -> colour saved; every other pixel as it was
        size_t undoable, redoable;
    } cases[] = {
        {"space right space \"u\" \"u\" enter", true, {}, 0, 2},
        {"space right space \"u\" enter", true, {{a, 44}}, 1, 1},
        {"space right space \"u\" \"u\" \"r\" enter", true, {{a, 44}}, 1, 1},
        {"space right space \"u\" \"u\" \"r\" \"r\" \"r\" enter", true, {{a, 44}, {b, 44}}, 2, 0},
        {"space \"u\" right \"w\" space \"r\" enter", true, {{b, 45}}, 1, 0},  // a new change: no redo
        {"space space \"U\" enter", true, {}, 0, 1},        // painting the same colour again is no change
        {"\"w\" space \"u\" \"u\" enter", true, {}, 0, 1},  // nothing left to undo
        {"space right \"u\" left enter", true, {}, 0, 1},   // undone with the pointer away
        {"space ctrl-z ctrl-y \"R\" enter", true, {{a, 44}}, 1, 0},
        {"enter", true, {}, 0, 0},                                           // the pointer's pixel in its own colour
        {"space right \"u\" \"r\" enter", false, {{a, 44}, {b, 44}}, 0, 0},  // the period: the pointer saved
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + (c.aids ? " with the aids" : " without"));
        pix::EditAids editAids;
        const Outcome out = editPawn(c.script, c.aids, editAids);
        ASSERT_EQ(out.status, 0) << out.fatalMessage;
        std::vector<int> expected = picture_;
        for (const auto& [index, colour] : c.changed) expected[static_cast<size_t>(index)] = colour;
        EXPECT_EQ(readNumbers("redpawn.fac"), expected);
        EXPECT_EQ(editAids.undoable(), c.undoable);
        EXPECT_EQ(editAids.redoable(), c.redoable);
    }
}

// The magnified view shows every pixel with the picture's own colour (under the pointer too), a
// grid between them and the pointer's cell framed; the help rows name the keys.
TEST_F(EditAidsTest, TheMagnifiedViewShowsThePictureWithAGrid) {
    pix::EditAids editAids;
    const Outcome out = editPawn("right down \"w\" space right esc", true, editAids);
    ASSERT_EQ(out.status, 0);
    std::vector<int> shown = picture_;
    shown[at(2, 2)] = 45;  // painted; the pointer now stands on (3, 2)
    for (int i = 0; i < pix::kPictureWidth; ++i)
        for (int j = 0; j < pix::kPictureHeight; ++j) {
            const int x = pix::kZoomLeft + i * pix::kZoomPitch, y = pix::kZoomTop + j * pix::kZoomPitch;
            for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{1, 1}})
                ASSERT_EQ(out.pixel(x + dx, y + dy), shown[static_cast<size_t>(at(i, j))]) << i << "," << j;
        }
    EXPECT_EQ(out.pixel(pix::kZoomLeft + 2, pix::kZoomTop + 10), pix::kGridColour);
    EXPECT_EQ(out.pixel(pix::kZoomLeft + 3 * 3 - 1, pix::kZoomTop + 2 * 3), pix::kPointerFrameColour);
    EXPECT_EQ(out.pixel(pix::kZoomLeft + 3 * 3 + 2, pix::kZoomTop + 2 * 3), pix::kPointerFrameColour);
    EXPECT_EQ(out.pixel(103, 62), 45) << "the real-size view shows the pointer in the drawing colour, as ever";
    EXPECT_EQ(out.text(pix::kUndoRow, pix::kUndoColumn, 15), pix::kUndoLine);
    EXPECT_EQ(out.text(pix::kPointerRow, pix::kPointerColumn, 26), pix::kPointerLine);
    EXPECT_EQ(out.text(23, 1, 29), std::string(29, ' ')) << "the period warning, no longer true, is gone";
    EXPECT_EQ(out.text(4, 11, 11), "Color using") << "the view leaves the period panel whole";
}

}  // namespace
