#pragma once
// Everything pixsmith remembers while it runs, and the one context its routines share.
#include <cstdint>
#include <string>

#include "assets/data_files.h"
#include "services/services.h"

namespace pix {

struct EditorState {
    std::string pieceKey;       // "1".."6", the answer to the piece question
    std::string setKey;         // "1" or "2", the answer to the set question
    std::string imageFileName;  // the picture file that is loaded
    float drawColor = 0;        // current drawing colour, a whole number
    float underColor = 0;       // the picture's own colour of the pixel under the pointer
    float pointerX = 0;         // screen x of the edit pointer
    int16_t pointerY = 0;       // screen y of the edit pointer
    // Why the picture that is there could not be read whole ("" when it was, or is missing): the
    // next save keeps that file beside the new one.
    std::string pictureProblem;
};

class EditAids;  // editor/edit_aids.h

// The program's one context: its state plus the services, passed by reference to every routine.
struct Editor {
    explicit Editor(svc::Services& services) : svc(services) {}
    EditorState state;
    svc::Services& svc;
    EditAids* aids = nullptr;  // --aids; the period editor without
};

// The picture as it lies on the screen: picture pixel (i, j) is screen pixel (100 + i, 60 + j).
inline constexpr int kEditLeft = 100;
inline constexpr int kEditTop = 60;
inline constexpr int kPictureWidth = datafiles::kPieceWidth;
inline constexpr int kPictureHeight = datafiles::kPieceHeight;

}  // namespace pix
