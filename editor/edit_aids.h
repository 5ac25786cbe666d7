#pragma once
// pixsmith's aids for new users (--aids): undo and redo of every change since the picture was
// opened (u and r, or Ctrl+Z and Ctrl+Y), a magnified view of the picture beside the real-size
// one, with a grid and the pointer's square framed, and a save that writes the pointer's pixel in
// the picture's own colour, never in the drawing colour. Without them (Editor::aids null) the
// editor is the period one.
#include <cstddef>
#include <string>
#include <vector>

#include "editor/editor_state.h"

namespace pix {

// The magnified view: picture pixel (i, j) fills the 2 x 2 pixels from (kZoomLeft + 3i,
// kZoomTop + 3j), with a grid line after each column and row but the last. It lies left of the
// picture, in the rows 5 to 11 that the period panel leaves blank.
inline constexpr int kZoomLeft = 6;
inline constexpr int kZoomTop = 32;
inline constexpr int kZoomPitch = 3;
inline constexpr int kZoomRight = kZoomLeft + kPictureWidth * kZoomPitch - 2;   // 91
inline constexpr int kZoomBottom = kZoomTop + kPictureHeight * kZoomPitch - 2;  // 87
inline constexpr int kGridColour = 8;                                           // dark grey
inline constexpr int kPointerFrameColour = 15;                                  // white
inline constexpr int kAidsTextColour = 7;                                       // light grey
// The help lines stand where the period panel warns that the pointer is saved (rows 20 to 23,
// left of the colour strip); the rows below are the picture's notices.
inline constexpr int kWarningFirstRow = 20, kWarningLastRow = 23, kWarningWidth = 29;
inline constexpr const char* kUndoLine = "u undo   r redo";
inline constexpr int kUndoRow = 21, kUndoColumn = 8;
inline constexpr const char* kPointerLine = "the pointer is never saved";
inline constexpr int kPointerRow = 22, kPointerColumn = 3;

class EditAids {
public:
    // After the picture is loaded: the two help lines and the magnified view.
    void start(Editor& ed);
    // A key of the edit loop; true when it was undo or redo (done, whether anything was left to do).
    bool onKey(Editor& ed, const std::string& key);
    // The pixel under the pointer is painted from `before` to `after`.
    void painted(const Editor& ed, int before, int after);
    // Draws the magnified view as the picture stands now.
    void show(Editor& ed);
    // The colour of picture pixel (i, j): under the pointer the picture's own, not the pointer's.
    int pictureColour(Editor& ed, int i, int j) const;

    size_t undoable() const { return applied_; }
    size_t redoable() const { return changes_.size() - applied_; }

private:
    struct Change {
        int x, y;  // screen pixel
        int before, after;
    };
    std::vector<Change> changes_;  // every change since the picture was opened, oldest first
    size_t applied_ = 0;           // changes_[0, applied_) are in the picture; the rest were undone

    void setColour(Editor& ed, int x, int y, int colour);
};

}  // namespace pix
