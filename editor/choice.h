#pragma once
// The two questions at the start: which piece, which set; and the picture file they name.
#include "editor/editor_state.h"

namespace pix {

// Asks for the piece ("1".."6") and the set ("1" or "2"); other keys are ignored silently.
void choosePieceAndSet(Editor& ed);
// Sets imageFileName from pieceKey and setKey.
void selectImageFile(Editor& ed);

}  // namespace pix
