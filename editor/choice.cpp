#include "editor/choice.h"

#include "editor/piece_table.h"

namespace pix {

namespace {

// Polls until a key lies strictly between `above` and `below` by byte-wise comparison.
// Extended keys begin with NUL, so they never pass; neither does an empty poll.
std::string waitForKeyBetween(Editor& ed, const std::string& above, const std::string& below) {
    for (;;) {
        std::string k = ed.svc.pollKey();
        if (k > above && k < below) return k;
    }
}

void printAt(Editor& ed, int row, int column, const std::string& text) {
    ed.svc.locateText(row, column);
    ed.svc.printText(text, svc::PrintEnd::LineEnd);
}

}  // namespace

void choosePieceAndSet(Editor& ed) {
    svc::Services& s = ed.svc;
    printAt(ed, 2, 10, "Edit what piece?");
    for (int i = 0; i < kPieceCount; ++i) printAt(ed, 4 + i, 14, pieceTable()[i].menuLine);
    ed.state.pieceKey = waitForKeyBetween(ed, "0", "7");

    s.locateText(11, 11);
    s.printText("Editing ", svc::PrintEnd::Stay);
    s.printText(pieceEntry(ed.state.pieceKey).name, svc::PrintEnd::LineEnd);

    printAt(ed, 13, 10, "Edit which set?");
    printAt(ed, 15, 10, "1 = Player 1 set");
    printAt(ed, 16, 10, "2 = Player 2 set");
    ed.state.setKey = waitForKeyBetween(ed, "0", "3");

    s.locateText(18, 11);
    s.printText("Editing set #", svc::PrintEnd::Stay);
    s.printText(ed.state.setKey, svc::PrintEnd::LineEnd);
}

void selectImageFile(Editor& ed) { ed.state.imageFileName = pictureFileName(ed.state.pieceKey, ed.state.setKey); }

}  // namespace pix
