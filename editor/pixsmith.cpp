/*
 * Runs the editor in a fixed order: the answers pick the file, the panel clears the screen, and
 * only then is the picture painted and edited.
 */
#include "editor/pixsmith.h"

#include "editor/choice.h"
#include "editor/edit_loop.h"
#include "editor/panel.h"

namespace pix {

void runPixsmith(svc::Services& services) {
    Editor ed(services);
    services.setScreenMode(svc::ScreenMode::LowRes256);
    choosePieceAndSet(ed);
    selectImageFile(ed);
    drawEditorPanel(ed);
    loadPicture(ed);
    runEditLoop(ed);
}

}  // namespace pix
