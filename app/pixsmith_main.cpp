// pixsmith: the piece picture editor.
#include <string>
#include <vector>

#include "app/run_program.h"
#include "editor/pixsmith.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return app::runMain("pixsmith", args, [](svc::Services& services) { pix::runPixsmith(services); });
}
