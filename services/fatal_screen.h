#pragma once
// The screen a live display (window, browser) shows for a fatal failure until a key.
#include <string>
#include <vector>

namespace svc {

class Screen;

// Word-wraps `text` into lines of at most `width` characters; a word longer than a line is cut.
std::vector<std::string> wrapText(const std::string& text, size_t width);

// Switches to the 320 x 200 mode and prints `message` in white, wrapped, with "Press a key." below.
void drawFatalMessage(const std::string& message, Screen& screen);

}  // namespace svc
