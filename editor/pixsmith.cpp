/*
 * Sets the screen mode before anything is asked or drawn, and loads the picture before the edit
 * loop, which begins by reading the pixel under the pointer from the screen.
 */
#include "editor/pixsmith.h"

#include "editor/choice.h"
#include "editor/edit_aids.h"
#include "editor/edit_loop.h"
#include "editor/panel.h"

namespace pix {

void runPixsmith(svc::Services& services) { runPixsmithWithAids(services, false); }

void runPixsmithWithAids(svc::Services& services, bool aids) {
    Editor ed(services);
    EditAids editAids;
    if (aids) ed.aids = &editAids;
    services.setScreenMode(svc::ScreenMode::LowRes256);
    choosePieceAndSet(ed);
    selectImageFile(ed);
    drawEditorPanel(ed);
    loadPicture(ed);
    runEditLoop(ed);
}

}  // namespace pix
