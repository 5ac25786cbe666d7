#pragma once
// The pixel-editing loop and the save of picture and mask.
#include "editor/editor_state.h"

namespace pix {

// Pointer limits: picture column 0 and row 0 lie outside the pointer's reach.
inline constexpr int kPointerMinX = 101;
inline constexpr int kPointerMaxX = 128;
inline constexpr int kPointerMinY = 61;
inline constexpr int kPointerMaxY = 78;
inline constexpr float kStartColor = 44;
inline constexpr float kHighestKeyedColor = 254;  // q and w stay within 0..254

// Never returns: Enter saves and ends, Escape ends without saving.
[[noreturn]] void runEditLoop(Editor& ed);

// Writes the edit area as it shows on the screen to the picture file and a mask generated from it
// (255 for colour 0, else the colour itself), column by column, as one save: the picture and mask
// are both replaced or both left as they were. A failed save ends the program with a message.
// When the program is ended during a save (the window is closed), the save is finished first.
void savePictureAndMask(Editor& ed);

}  // namespace pix
