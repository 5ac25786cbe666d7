/*
 * Draws the editing screen and then paints the picture file into it. drawEditorPanel clears the
 * screen, so it must run before loadPicture. The strip's labels are first printed in white and
 * then recoloured from what the screen holds, so those steps depend on their order too.
 * loadPicture goes on after a failed open or read and hands the problem to noteUnreadablePicture,
 * except for a missing file.
 */
#include "editor/panel.h"

#include "editor/piece_table.h"
#include "editor/unreadable_picture.h"

namespace pix {

namespace {

using svc::PrintEnd;

void printAt(svc::Services& s, int row, int column, const std::string& text, PrintEnd ending) {
    s.locateText(row, column);
    s.printText(text, ending);
}

void drawPaletteStrip(svc::Services& s) {
    int n = 0;
    for (int a = 1; a <= kStripColumns; ++a)
        for (int b = 1; b <= kStripRows; ++b) {
            ++n;
            // Column 1, row 1 is colour 1 at (232, 34) to (240, 38); the last box has n = 256 and
            // gets 0. Neighbours share an edge, which the box drawn later takes.
            s.fillBox(8 * a + 224, 4 * b + 30, 8 * a + 232, 4 * b + 34, n % 256);
        }
}

// Each strip column's first and last colour, written downwards one digit per text row.
void printStripLabels(svc::Services& s) {
    // Read downwards over the three rows, the strip's column 5 says 129 above the strip and 160
    // below it.
    printAt(s, 2, 30, "    1112", PrintEnd::LineEnd);
    printAt(s, 3, 30, " 3692692", PrintEnd::LineEnd);
    printAt(s, 4, 30, "13579135", PrintEnd::LineEnd);
    printAt(s, 22, 30, "36911122", PrintEnd::LineEnd);
    printAt(s, 23, 30, "24626925", PrintEnd::LineEnd);
    printAt(s, 24, 30, "   80245", PrintEnd::Stay);
    s.locateText(1, 1);
}

// Turns the white label digits in the band y0..y1 into a left-to-right run of colours 2..10.
void colourLabels(svc::Services& s, int y0, int y1) {
    // f is 1.625 at x = 232 and 9.625 at x = 296, an eighth more per pixel, so it rises by one
    // whole colour every eight pixels.
    double f = 1.5;
    for (int x = 232; x <= 296; ++x) {
        f += 0.125;
        for (int y = y0; y <= y1; ++y)
            if (s.readPixel(x, y) == 15) s.setPixel(x, y, f);
    }
}

}  // namespace

void drawEditorPanel(Editor& ed) {
    svc::Services& s = ed.svc;
    s.clearScreen();
    s.setTextColor(15);

    s.locateText(2, 12);
    s.printText(pieceEntry(ed.state.pieceKey).panelTitle, PrintEnd::Stay);
    s.printText(ed.state.setKey == "1" ? "Set 1" : "Set 2", PrintEnd::LineEnd);

    drawPaletteStrip(s);
    printStripLabels(s);
    colourLabels(s, 7, 32);
    colourLabels(s, 167, 190);

    // Ends at column 21, so that the number showDrawColor prints at column 22 stands right behind
    // it.
    printAt(s, 4, 11, "Color using", PrintEnd::LineEnd);
    printAt(s, 12, 9, "arrows to move", PrintEnd::LineEnd);
    printAt(s, 13, 8, "q to lower color", PrintEnd::LineEnd);
    printAt(s, 14, 8, "w to raise color", PrintEnd::LineEnd);
    printAt(s, 15, 9, "c to copy color", PrintEnd::LineEnd);
    printAt(s, 16, 8, "spacebar to draw", PrintEnd::LineEnd);
    printAt(s, 17, 6, "enter to quit and save", PrintEnd::LineEnd);
    printAt(s, 18, 8, "p to save /no quit", PrintEnd::LineEnd);
    printAt(s, 19, 7, "esc to quit /no save", PrintEnd::LineEnd);

    s.setTextColor(40);
    printAt(s, 20, 10, "IMPORTANT!!!", PrintEnd::LineEnd);
    printAt(s, 21, 2, "copy color (c) before saving", PrintEnd::LineEnd);
    printAt(s, 22, 4, "or else the pointer will", PrintEnd::LineEnd);
    printAt(s, 23, 2, "save as part of the picture!", PrintEnd::Stay);
}

void loadPicture(Editor& ed) {
    svc::Services& s = ed.svc;
    bool opened = false;
    try {
        s.openTextFile(ed.state.imageFileName, svc::FileMode::Read, 1);
        opened = true;
    } catch (const svc::ServiceError& e) {
        // A picture that does not exist yet starts out black; one that is there is not lost unseen.
        if (e.problem() != "missing") noteUnreadablePicture(ed, e.problem());
    }
    double value = 0;  // a value that cannot be read repeats the last one read
    // The file runs column by column: with 19 rows, pixel (2, 3) is number 2 * 19 + 3 + 1 = 42.
    for (int i = 0; i < kPictureWidth; ++i)
        for (int j = 0; j < kPictureHeight; ++j) {
            if (opened) {
                try {
                    double v = s.readNumber(1);
                    // A colour number must fit 16 bits; anything else counts as unreadable.
                    if (v >= -32768.5 && v <= 32767.5)
                        value = v;
                    else
                        noteUnreadablePicture(ed, "number " + std::to_string(i * kPictureHeight + j + 1) +
                                                      " does not fit a 16-bit integer");
                } catch (const svc::ServiceError& e) {
                    noteUnreadablePicture(ed, e.problem());
                }
            }
            s.setPixel(kEditLeft + i, kEditTop + j, value);
        }
    if (opened) {
        // A failed close is passed over: the picture is painted by now, and loading must not end
        // the program.
        try {
            s.closeFile(1);
        } catch (const svc::ServiceError&) {
        }
    }
}

}  // namespace pix
