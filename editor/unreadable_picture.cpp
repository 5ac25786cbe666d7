/*
 * Remembers in pictureProblem why a picture could not be read whole, and lets the save act on it.
 * noteUnreadablePicture sets it during the load, pictureSaveFile reads it to have the old file set
 * aside, and pictureSaved clears it once a save has succeeded, so that later saves replace the
 * editor's own file in the plain way.
 */
#include "editor/unreadable_picture.h"

namespace pix {

namespace {

// The bottom left of the screen is free: the strip's labels begin in column 30 of row 24.
constexpr int kFirstRow = 24;
constexpr int kSecondRow = 25;
constexpr float kNoticeColor = 14;  // yellow, apart from the red warning above it

void printAt(svc::Services& s, int row, const std::string& text) {
    s.locateText(row, 1);
    s.printText(text, svc::PrintEnd::Stay);  // no line end: the bottom row would scroll
}

bool notAFile(const std::string& problem) { return problem == "not a regular file"; }

}  // namespace

std::string unreadableKeptAs(const std::string& picture) { return picture + ".bad"; }

void noteUnreadablePicture(Editor& ed, const std::string& problem) {
    EditorState& st = ed.state;
    if (!st.pictureProblem.empty()) return;
    st.pictureProblem = problem;
    const std::string& name = st.imageFileName;
    // rfind with position 0 tests the beginning only. A problem such as "number 42 does not fit a
    // 16-bit integer" passes both tests and is told as damage.
    const bool damaged = problem.rfind("unreadable", 0) != 0 && !notAFile(problem);
    ed.svc.printError(
        "pixsmith: " + name + ": " + problem + "; " +
        (notAFile(problem) ? std::string("a save cannot replace it") : "a save keeps it as " + unreadableKeptAs(name)));
    ed.svc.setTextColor(kNoticeColor);
    printAt(ed.svc, kFirstRow,
            name + (damaged             ? " is damaged;"
                    : notAFile(problem) ? " is no file;"
                                        : " cannot be read;"));
    printAt(
        ed.svc, kSecondRow,
        notAFile(problem) ? std::string("a save cannot replace it") : "a save keeps it as " + unreadableKeptAs(name));
}

svc::SaveFile pictureSaveFile(const Editor& ed, const std::string& picture, int channel) {
    if (ed.state.pictureProblem.empty()) return {picture, channel};
    return {picture, channel, unreadableKeptAs(picture), kEarlierUnreadableKept};
}

void pictureSaved(Editor& ed) {
    EditorState& st = ed.state;
    if (st.pictureProblem.empty()) return;
    st.pictureProblem.clear();
    ed.svc.setTextColor(kNoticeColor);
    // The five blanks make up for the shorter wording, 14 characters before the name against 19,
    // so nothing of "a save keeps it as" and its name stays behind.
    printAt(ed.svc, kSecondRow, "it is kept as " + unreadableKeptAs(st.imageFileName) + "     ");
}

}  // namespace pix
