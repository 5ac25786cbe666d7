// pixsmith: the piece picture editor.
#include <string>

#include "app/run_program.h"
#include "editor/pixsmith.h"

// Of the parsed options only aids reaches the editor; the exit status is what runMain returns.
int main(int argc, char** argv) {
    return app::runMain("pixsmith", argc, argv, [](svc::Services& services, const app::Options& options) {
        pix::runPixsmithWithAids(services, options.aids);
    });
}
