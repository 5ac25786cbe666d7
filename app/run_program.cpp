#include "app/run_program.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "services/headless/headless_backend.h"
#include "services/headless/key_script.h"
#include "services/window/window_backend.h"

#ifndef RF_VERSION
#define RF_VERSION "0"
#endif

namespace app {
namespace {

// Runs `body` on `backend` and turns the way it ends into the exit status. Files are closed on
// every path; the caller's backend object shuts the display down when it goes out of scope.
int runBody(const std::string& program, svc::Backend& backend, const ProgramBody& body) {
    svc::Services services(backend);
    std::string fatal;
    int status = 0;
    try {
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
    services.files().closeAll();
    if (fatal.empty()) return status;
    std::cerr << program << ": " << fatal << std::endl;
    try {
        backend.showFatal(fatal, services.screen());
    } catch (...) {
        // Closing the window while the message shows ends the program the same way.
    }
    return 1;
}

bool readWholeFile(const std::string& path, std::string& text, std::string& problem) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        problem = "missing";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = std::string("unreadable: ") + std::strerror(errno);
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) {
        problem = "unreadable";
        return false;
    }
    text = s.str();
    return true;
}

}  // namespace

int runMain(const std::string& program, const std::vector<std::string>& args, const ProgramBody& body) {
    Options options;
    try {
        options = parseOptions(args);
    } catch (const std::invalid_argument& e) {
        std::cerr << program << ": " << e.what() << " (see " << program << " --help)" << std::endl;
        return 2;
    }
    if (options.help) {
        std::cout << helpText(program);
        return 0;
    }
    if (options.version) {
        std::cout << program << " " << RF_VERSION << "\n";
        return 0;
    }
    if (options.headless) {
        std::vector<svc::ScriptStep> script;
        if (options.keysFile) {
            std::string text, problem;
            if (!readWholeFile(*options.keysFile, text, problem)) {
                std::cerr << program << ": " << *options.keysFile << ": " << problem << std::endl;
                return 2;
            }
            try {
                script = svc::parseKeyScript(text, *options.keysFile);
            } catch (const svc::KeyScriptError& e) {
                std::cerr << program << ": " << e.what() << std::endl;
                return 2;
            }
        }
        std::error_code ec;
        if (!std::filesystem::is_directory(options.snapshotDir, ec)) {
            std::cerr << program << ": --snapshots " << options.snapshotDir << ": not a folder" << std::endl;
            return 2;
        }
        svc::HeadlessBackend backend(std::move(script), options.snapshotDir, options.clockSeconds);
        return runBody(program, backend, body);
    }
    std::unique_ptr<svc::WindowBackend> window;
    try {
        window = std::make_unique<svc::WindowBackend>(svc::WindowOptions{program, options.scale, options.fullscreen, options.renderer});
    } catch (const svc::WindowUnavailable& e) {
        std::cerr << program << ": cannot open a window (" << e.what() << "); use --headless to run without a display"
                  << std::endl;
        return 1;
    }
    return runBody(program, *window, body);
}

int runHeadless(const std::string& keyScript, const std::string& snapshotDir, const ProgramBody& body,
                double clockSeconds) {
    std::vector<svc::ScriptStep> script;
    try {
        script = svc::parseKeyScript(keyScript);
    } catch (const svc::KeyScriptError& e) {
        std::cerr << e.what() << std::endl;
        return 2;
    }
    svc::HeadlessBackend backend(std::move(script), snapshotDir, clockSeconds);
    return runBody("headless", backend, body);
}

}  // namespace app
