#pragma once
// Value types shared by the services and their callers.
#include <cstdint>
#include <string>
#include <vector>

namespace svc {

enum class ScreenMode { LowRes256, HighRes16 };

// How a sprite pixel s combines with the screen pixel d under it.
enum class PutAction { Or = 0, And = 1, Preset = 2, Pset = 3, Xor = 4 };

// Where the text cursor goes after printText / printNumber.
enum class PrintEnd { LineEnd, Stay, NextZone };

enum class FileMode { Read, Write };

// A rectangle of colour indices captured from the screen, row by row from the top left.
struct SpriteImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height entries
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Key strings as the keyboard poll returns them.
namespace keys {
inline const std::string kNone;  // no key waiting
inline const std::string kEnter = "\r";
inline const std::string kEsc = "\x1b";
inline const std::string kBackspace = "\b";
inline const std::string kTab = "\t";
inline const std::string kSpace = " ";
inline std::string extended(char scanCode) { return std::string(1, '\0') + scanCode; }
inline const std::string kUp = extended('H');
inline const std::string kDown = extended('P');
inline const std::string kLeft = extended('K');
inline const std::string kRight = extended('M');
// A poll result that counts as a key press: anything but "" and the single NUL.
inline bool isKeyPress(const std::string& k) { return !k.empty() && k != std::string(1, '\0'); }
}  // namespace keys

}  // namespace svc
