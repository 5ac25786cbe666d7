#include "app/run_body.h"

#include <iostream>
#include <new>
#include <stdexcept>

#include "app/folder_files.h"

namespace app {

// Runs `body` on `backend` and turns the way it ends into the exit status. Files are closed on
// every path; the caller's backend object shuts the display down when it goes out of scope.
int runBody(const std::string& program, svc::Backend& backend, const ProgramBody& body,
            const std::function<void()>& enter) {
    svc::Services services(backend);
    std::string fatal;
    int status = 0;
    try {
        // The data folder first: an interrupted save is completed where it was made.
        if (enter) enter();
        services.completeInterruptedSaves(dataFolderFileNames());
        body(services);
    } catch (const svc::ProgramEnd& end) {
        status = end.status;
    } catch (const svc::FatalError& e) {
        fatal = e.what();
    } catch (const svc::ServiceError& e) {
        fatal = e.what();
    } catch (const std::bad_alloc&) {
        fatal = "out of memory";
    } catch (const std::exception& e) {
        fatal = std::string("internal error: ") + e.what();
    } catch (...) {
        fatal = "internal error";
    }
    services.closeAllFiles();
    if (fatal.empty()) return status;
    std::cerr << program << ": " << fatal << std::endl;
    try {
        backend.showFatal(fatal, services.screen());
    } catch (...) {
        // Closing the window while the message shows ends the program the same way.
    }
    return 1;
}

}  // namespace app
