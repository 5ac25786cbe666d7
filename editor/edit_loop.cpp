/*
 * Polls the keyboard for ever, showing the pointer as a pixel of drawColor on top of the picture.
 * The screen itself is the picture's store: loadPicture has painted it, and savePictureAndMask
 * reads it back pixel by pixel. Only the pixel under the pointer is kept apart, in underColor,
 * which a move writes back before it notes the next one.
 */
#include "editor/edit_loop.h"

#include <algorithm>
#include <cctype>

#include "editor/edit_aids.h"
#include "editor/piece_table.h"
#include "editor/unreadable_picture.h"

namespace pix {

namespace {

using svc::PrintEnd;
namespace keys = svc::keys;

std::string lowerCase(std::string k) {
    std::transform(k.begin(), k.end(), k.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return k;
}

// Gives the pixel under the pointer its own colour back, moves, and notes the new pixel's colour.
void movePointer(Editor& ed, int dx, int dy) {
    EditorState& st = ed.state;
    ed.svc.setPixel(st.pointerX, st.pointerY, st.underColor);
    st.pointerX += dx;
    st.pointerY = static_cast<int16_t>(st.pointerY + dy);
    st.underColor = static_cast<float>(ed.svc.readPixel(st.pointerX, st.pointerY));
}

void showDrawColor(Editor& ed) {
    svc::Services& s = ed.svc;
    // The number is printed in the colour it names, so it doubles as a sample.
    s.setTextColor(ed.state.drawColor);
    s.locateText(4, 22);
    s.printNumber(ed.state.drawColor, PrintEnd::Stay);
    s.printText("  ", PrintEnd::LineEnd);  // wipes the digits of a longer number
}

}  // namespace

void runEditLoop(Editor& ed) {
    svc::Services& s = ed.svc;
    EditorState& st = ed.state;
    st.pointerX = kPointerMinX;
    st.pointerY = kPointerMinY;
    st.underColor = static_cast<float>(s.readPixel(st.pointerX, st.pointerY));
    st.drawColor = kStartColor;
    if (ed.aids) ed.aids->start(ed);

    for (;;) {
        // Drawn on each pass, so a colour changed by q, w or c shows on the next one. Without aids
        // a save after c relies on this, as it reads the pointer's pixel from the screen.
        s.setPixel(st.pointerX, st.pointerY, st.drawColor);
        const std::string k = s.pollKey();
        showDrawColor(ed);
        const std::string lower = lowerCase(k);

        // Enter meets both conditions, so the save has to stand before the end; p meets only this
        // one and editing goes on.
        if (k == keys::kEnter || lower == "p") savePictureAndMask(ed);
        if (k == keys::kEsc || k == keys::kEnter) s.endProgram();
        if (lower == "q" && st.drawColor > 0) st.drawColor -= 1;
        // c can copy 255, which w leaves alone and q lowers to 254.
        if (lower == "w" && st.drawColor < kHighestKeyedColor) st.drawColor += 1;
        if (lower == "c") st.drawColor = st.underColor;
        if (k == keys::kSpace) {
            // Has to run before underColor is overwritten, since that is the change's old colour.
            if (ed.aids) ed.aids->painted(ed, svc::roundToInt(st.underColor), svc::roundToInt(st.drawColor));
            // The screen shows drawColor here already; with underColor equal to it, the next move
            // leaves that colour in the picture.
            st.underColor = st.drawColor;
        }
        if (k == keys::kLeft && st.pointerX > kPointerMinX) movePointer(ed, -1, 0);
        if (k == keys::kRight && st.pointerX < kPointerMaxX) movePointer(ed, 1, 0);
        if (k == keys::kUp && st.pointerY > kPointerMinY) movePointer(ed, 0, -1);
        if (k == keys::kDown && st.pointerY < kPointerMaxY) movePointer(ed, 0, 1);
        if (ed.aids && !k.empty()) {
            ed.aids->onKey(ed, k);
            ed.aids->show(ed);
        }
    }
}

namespace {

// What the files hold after a failed save, for the message.
std::string outcomeOf(svc::SaveOutcome outcome, const std::string& picture, const std::string& mask) {
    const std::string both = picture + " and " + mask;
    switch (outcome) {
        case svc::SaveOutcome::OldKept: return both + " were left as they were; the edits since the last save are lost";
        case svc::SaveOutcome::NotOnDisk: return both + " hold the new picture, but it may not be on disk yet";
        case svc::SaveOutcome::CompletedAtNextStart:
            return "the save of " + both + " is completed at the next start of rumblefort or pixsmith";
        case svc::SaveOutcome::Mixed: break;
    }
    return both + " may not match any more; the edits since the last save are lost";
}

}  // namespace

void savePictureAndMask(Editor& ed) {
    svc::Services& s = ed.svc;
    const std::string picture = pictureFileName(ed.state.pieceKey, ed.state.setKey);
    const std::string mask = maskFileName(ed.state.pieceKey, ed.state.setKey);
    // With the aids the pointer's pixel is saved in the picture's own colour, not the pointer's.
    const EditorState& st = ed.state;
    if (ed.aids) s.setPixel(st.pointerX, st.pointerY, st.underColor);
    try {
        // One save: both files are replaced, or neither.
        s.saveFiles({pictureSaveFile(ed, picture, 1), {mask, 2}}, [&] {
            // Column by column, the order in which loadPicture reads. One reading of the pixel
            // feeds both files, so they stay in step.
            for (int i = 0; i < kPictureWidth; ++i)
                for (int j = 0; j < kPictureHeight; ++j) {
                    const int v = s.readPixel(kEditLeft + i, kEditTop + j);
                    s.writeNumber(1, static_cast<float>(v));
                    s.writeNumber(2, static_cast<float>(v == 0 ? 255 : v));  // 255: transparent
                }
        });
        // Reached only when saveFiles did not throw, so a failed save never reports the old
        // picture as kept.
        pictureSaved(ed);
    } catch (const svc::SaveError& e) {
        s.fail(e.subject() + " could not be saved (" + e.what() + "); " + outcomeOf(e.outcome(), picture, mask));
    }
    if (ed.aids) s.setPixel(st.pointerX, st.pointerY, st.drawColor);
}

}  // namespace pix
