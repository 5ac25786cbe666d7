/*
 * Wraps a message by gathering characters into words and words into lines, then prints it on a
 * newly set screen, cut short where needed to leave room for the key prompt.
 */
#include "services/fatal_screen.h"

#include "services/screen.h"

namespace svc {

std::vector<std::string> wrapText(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    std::string line, word;
    const auto flushWord = [&]() {
        // With width 38, a word of 80 characters gives two full lines and leaves 4 to start the
        // next. The width must be at least 1, or the word would never shrink.
        while (word.size() > width) {  // a word longer than a line is cut
            if (!line.empty()) lines.push_back(line), line.clear();
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        if (word.empty()) return;
        if (line.empty())
            line = word;
        else if (line.size() + 1 + word.size() <= width)
            line += " " + word;
        else
            lines.push_back(line), line = word;
        word.clear();
    };
    for (char c : text) {
        if (c == '\n') {
            flushWord();
            // Pushed even when empty, so blank lines in the message survive.
            lines.push_back(line);
            line.clear();
        } else if (c == ' ' || c == '\t') {
            flushWord();
        } else {
            word += c;
        }
    }
    flushWord();
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void drawFatalMessage(const std::string& message, Screen& screen) {
    screen.setScreenMode(ScreenMode::LowRes256);
    screen.setTextColor(15);
    std::vector<std::string> lines = wrapText(message, 38);
    // 21 lines fill rows 2 to 22, which puts the prompt on row 24.
    if (lines.size() > 21) lines.resize(21);
    int row = 2;
    for (const std::string& line : lines) {
        screen.locateText(row++, 2);
        screen.printText(line, PrintEnd::Stay);
    }
    screen.locateText(row + 1, 2);
    screen.printText("Press a key.", PrintEnd::Stay);
}

}  // namespace svc
