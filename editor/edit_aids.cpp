/*
 * Keeps the undo history and draws the magnified view for the edit loop. The loop reports a paint
 * to painted before it changes underColor, then hands each key to onKey and redraws with show.
 * changes_ holds the history and applied_ divides it: undo steps that mark back, redo steps it
 * forward. The pointer covers one picture pixel on the screen, so reads and writes of that pixel
 * go to underColor instead.
 */
#include "editor/edit_aids.h"

#include <algorithm>

#include "services/types.h"

namespace pix {

namespace {

bool isUndo(const std::string& k) { return k == "u" || k == "U" || k == std::string(1, '\x1A'); }  // Ctrl+Z
bool isRedo(const std::string& k) { return k == "r" || k == "R" || k == std::string(1, '\x19'); }  // Ctrl+Y

}  // namespace

void EditAids::start(Editor& ed) {
    svc::Services& s = ed.svc;
    // The period warning that the pointer is saved no longer holds: its rows say what does.
    for (int row = kWarningFirstRow; row <= kWarningLastRow; ++row) {
        s.locateText(row, 1);
        s.printText(std::string(kWarningWidth, ' '), svc::PrintEnd::Stay);
    }
    s.setTextColor(kAidsTextColour);
    s.locateText(kUndoRow, kUndoColumn);
    s.printText(kUndoLine, svc::PrintEnd::Stay);
    s.locateText(kPointerRow, kPointerColumn);
    s.printText(kPointerLine, svc::PrintEnd::Stay);
    show(ed);
}

int EditAids::pictureColour(Editor& ed, int i, int j) const {
    const EditorState& st = ed.state;
    const int x = kEditLeft + i, y = kEditTop + j;
    if (x == svc::roundToInt(st.pointerX) && y == st.pointerY) return svc::roundToInt(st.underColor);
    return ed.svc.readPixel(x, y);
}

void EditAids::show(Editor& ed) {
    svc::Services& s = ed.svc;
    // The grid is redrawn on each call because its lines also wipe the pointer frame of the call
    // before, which lay on them.
    for (int i = 1; i < kPictureWidth; ++i) {
        const int x = kZoomLeft + i * kZoomPitch - 1;
        s.drawLine(x, kZoomTop, x, kZoomBottom, kGridColour);
    }
    for (int j = 1; j < kPictureHeight; ++j) {
        const int y = kZoomTop + j * kZoomPitch - 1;
        s.drawLine(kZoomLeft, y, kZoomRight, y, kGridColour);
    }
    for (int i = 0; i < kPictureWidth; ++i)
        for (int j = 0; j < kPictureHeight; ++j) {
            const int x = kZoomLeft + i * kZoomPitch, y = kZoomTop + j * kZoomPitch;
            s.fillBox(x, y, x + kZoomPitch - 2, y + kZoomPitch - 2, pictureColour(ed, i, j));
        }
    // The pointer's cell framed by the grid lines around it (at the view's edge the view's edge).
    const int i = svc::roundToInt(ed.state.pointerX) - kEditLeft, j = ed.state.pointerY - kEditTop;
    // The frame lies on the grid lines just outside the cell: for the pointer at (101, 61), i and
    // j are 1 and the frame runs from (8, 34) to (11, 37).
    const int left = kZoomLeft + i * kZoomPitch - 1, top = kZoomTop + j * kZoomPitch - 1;
    const int right = left + kZoomPitch, bottom = top + kZoomPitch;
    const int y1 = std::max(top, kZoomTop), y2 = std::min(bottom, kZoomBottom);
    const int x1 = std::max(left, kZoomLeft), x2 = std::min(right, kZoomRight);
    // An outermost cell has no grid line on its outer side, so that side is left out; in the last
    // column, right would be 92, one past kZoomRight.
    if (i > 0) s.drawLine(left, y1, left, y2, kPointerFrameColour);
    if (i < kPictureWidth - 1) s.drawLine(right, y1, right, y2, kPointerFrameColour);
    if (j > 0) s.drawLine(x1, top, x2, top, kPointerFrameColour);
    if (j < kPictureHeight - 1) s.drawLine(x1, bottom, x2, bottom, kPointerFrameColour);
}

void EditAids::painted(const Editor& ed, int before, int after) {
    if (before == after) return;  // no change
    changes_.resize(applied_);    // a new change: what was undone cannot be redone any more
    changes_.push_back({svc::roundToInt(ed.state.pointerX), ed.state.pointerY, before, after});
    ++applied_;
}

void EditAids::setColour(Editor& ed, int x, int y, int colour) {
    EditorState& st = ed.state;
    // A write to the screen would be lost here: the loop paints drawColor over it, and the next
    // move puts underColor back.
    if (x == svc::roundToInt(st.pointerX) && y == st.pointerY)
        st.underColor = static_cast<float>(colour);  // the pointer shows on; its pixel is this colour
    else
        ed.svc.setPixel(x, y, colour);
}

bool EditAids::onKey(Editor& ed, const std::string& key) {
    if (isUndo(key)) {
        if (applied_ > 0) {
            const Change& c = changes_[--applied_];
            setColour(ed, c.x, c.y, c.before);
        }
        return true;
    }
    if (isRedo(key)) {
        if (applied_ < changes_.size()) {
            const Change& c = changes_[applied_++];
            setColour(ed, c.x, c.y, c.after);
        }
        return true;
    }
    return false;
}

}  // namespace pix
