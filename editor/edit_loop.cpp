#include "editor/edit_loop.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "editor/piece_table.h"

namespace pix {

namespace {

using svc::PrintEnd;
namespace keys = svc::keys;

std::string lowerCase(std::string k) {
    std::transform(k.begin(), k.end(), k.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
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
    s.setTextColor(ed.state.drawColor);
    s.locateText(4, 22);
    s.printNumber(ed.state.drawColor, PrintEnd::Stay);
    s.printText("  ", PrintEnd::LineEnd);  // wipes the digits of a longer number
}

// Closes the save's channels and removes the temporary files it created, ignoring failures.
void discardTemporaries(svc::Services& s, const std::vector<std::string>& created) {
    for (int channel : {1, 2}) {
        try {
            if (s.isFileOpen(channel)) s.closeFile(channel);
        } catch (const svc::ServiceError&) {
        }
    }
    for (const std::string& name : created) {
        try {
            if (s.fileExists(name)) s.removeFile(name);
        } catch (const svc::ServiceError&) {
        }
    }
}

}  // namespace

std::string temporaryFileName(const std::string& fileName) { return fileName + ".tmp"; }

void runEditLoop(Editor& ed) {
    svc::Services& s = ed.svc;
    EditorState& st = ed.state;
    st.pointerX = kPointerMinX;
    st.pointerY = kPointerMinY;
    st.underColor = static_cast<float>(s.readPixel(st.pointerX, st.pointerY));
    st.drawColor = kStartColor;

    for (;;) {
        s.setPixel(st.pointerX, st.pointerY, st.drawColor);
        const std::string k = s.pollKey();
        showDrawColor(ed);
        const std::string lower = lowerCase(k);

        if (k == keys::kEnter || lower == "p") savePictureAndMask(ed);
        if (k == keys::kEsc || k == keys::kEnter) s.endProgram();
        if (lower == "q" && st.drawColor > 0) st.drawColor -= 1;
        if (lower == "w" && st.drawColor < kHighestKeyedColor) st.drawColor += 1;
        if (lower == "c") st.drawColor = st.underColor;
        if (k == keys::kSpace) st.underColor = st.drawColor;
        if (k == keys::kLeft && st.pointerX > kPointerMinX) movePointer(ed, -1, 0);
        if (k == keys::kRight && st.pointerX < kPointerMaxX) movePointer(ed, 1, 0);
        if (k == keys::kUp && st.pointerY > kPointerMinY) movePointer(ed, 0, -1);
        if (k == keys::kDown && st.pointerY < kPointerMaxY) movePointer(ed, 0, 1);
    }
}

namespace {

// One attempt at the save. When the program is ended part-way (the window was closed), the
// temporary files are removed again and the end goes on to the caller.
void writePictureAndMask(Editor& ed) {
    svc::Services& s = ed.svc;
    const std::string picture = pictureFileName(ed.state.pieceKey, ed.state.setKey);
    const std::string mask = maskFileName(ed.state.pieceKey, ed.state.setKey);
    const std::string* failing = &picture;  // the file whose save went wrong, for the message
    bool pictureReplaced = false;
    std::vector<std::string> created;  // temporary files to remove when the save fails
    try {
        s.openTextFile(temporaryFileName(picture), svc::FileMode::Write, 1);
        created.push_back(temporaryFileName(picture));
        failing = &mask;
        s.openTextFile(temporaryFileName(mask), svc::FileMode::Write, 2);
        created.push_back(temporaryFileName(mask));
        for (int i = 0; i < kPictureWidth; ++i)
            for (int j = 0; j < kPictureHeight; ++j) {
                const int v = s.readPixel(kEditLeft + i, kEditTop + j);
                failing = &picture;
                s.writeNumber(1, static_cast<float>(v));
                failing = &mask;
                s.writeNumber(2, static_cast<float>(v == 0 ? 255 : v));  // 255: transparent
            }
        failing = &picture;
        s.closeFile(1);
        failing = &mask;
        s.closeFile(2);
        // Both files are complete on disk; only now do they replace the old ones.
        failing = &picture;
        s.renameFile(temporaryFileName(picture), picture);
        pictureReplaced = true;
        created.erase(created.begin());
        failing = &mask;
        s.renameFile(temporaryFileName(mask), mask);
    } catch (const svc::ProgramEnd&) {
        discardTemporaries(s, created);
        throw;
    } catch (const svc::ServiceError& e) {
        discardTemporaries(s, created);
        const std::string outcome = pictureReplaced
                                        ? picture + " was saved, " + mask + " was left as it was"
                                        : picture + " and " + mask + " were left as they were";
        s.fail(*failing + " could not be saved (" + e.what() + "); " + outcome +
               "; the edits since the last save are lost");
    }
}

}  // namespace

void savePictureAndMask(Editor& ed) {
    try {
        writePictureAndMask(ed);
    } catch (const svc::ProgramEnd&) {
        // The window was closed while the save ran: finish the save that was asked for (the
        // screen still holds the picture), so picture and mask never disagree, then end.
        writePictureAndMask(ed);
        throw;
    }
}

}  // namespace pix
