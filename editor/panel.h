#pragma once
// The editing screen: title, palette strip with its labels, help texts, warning; and the picture.
#include "editor/editor_state.h"

namespace pix {

// The palette strip: 8 columns x 32 rows of boxes, colour 32(a-1)+b in column a, row b, the last
// box wrapping round to colour 0.
inline constexpr int kStripColumns = 8;
inline constexpr int kStripRows = 32;

void drawEditorPanel(Editor& ed);
// Paints the picture file into the edit area. Never fails: a missing file leaves the area black
// without a word, a short one repeats its last value, extra values are ignored. A file that is
// there but cannot be read whole is told of (editor/unreadable_picture.h).
void loadPicture(Editor& ed);

}  // namespace pix
