#include "app/run_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "app/run_body.h"
#include "services/headless/headless_backend.h"
#include "services/headless/key_script.h"
#include "services/window/window_backend.h"

#ifndef RF_VERSION
#define RF_VERSION "0"
#endif

namespace app {
namespace {

// The key script's text, read whole: a file, or a pipe such as a shell's <(...). A folder, and
// anything larger than a key script may be (an endless device included), is refused unread.
bool readKeyScriptFile(const std::string& path, std::string& text, std::string& problem) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problem = errno == ENOENT ? "missing" : std::string("unreadable: ") + std::strerror(errno);
        return false;
    }
    const auto fail = [&](std::string why) {
        problem = std::move(why);
        ::close(fd);
        return false;
    };
    const std::string tooLarge = "larger than " + std::to_string(svc::kLargestKeyScript) +
                                 " bytes, the most a key script may hold";
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(std::string("unreadable: ") + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return fail("a folder, not a key script");
    if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > svc::kLargestKeyScript)
        return fail(tooLarge);
    text.clear();
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail(std::string("unreadable: ") + std::strerror(errno));
        if (got == 0) break;
        if (text.size() + static_cast<size_t>(got) > svc::kLargestKeyScript) return fail(tooLarge);
        text.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    return true;
}

int runMainUnguarded(const std::string& program, const std::vector<std::string>& args,
                     const ProgramBodyWithOptions& body) {
    Options options;
    try {
        options = parseOptions(args);
        if (program == "pixsmith" && (options.computerSide1 || options.computerSide2))
            throw std::invalid_argument("--computer: only rumblefort has a computer opponent");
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
        svc::KeyScript script;
        if (options.keysFile) {
            std::string text, problem;
            if (!readKeyScriptFile(*options.keysFile, text, problem)) {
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
        return runBody(program, backend, [&](svc::Services& services) { body(services, options); });
    }
    std::unique_ptr<svc::WindowBackend> window;
    try {
        window = std::make_unique<svc::WindowBackend>(svc::WindowOptions{program, options.scale, options.fullscreen, options.renderer});
    } catch (const svc::WindowUnavailable& e) {
        std::cerr << program << ": cannot open a window (" << e.what() << "); use --headless to run without a display"
                  << std::endl;
        return 1;
    }
    return runBody(program, *window, [&](svc::Services& services) { body(services, options); });
}

// Whatever goes wrong outside the program body (which runBody guards) still ends with a message
// and a status, never with an uncaught exception.
template <typename Run>
int guarded(const std::string& program, const Run& run) {
    try {
        return run();
    } catch (const std::bad_alloc&) {
        std::cerr << program << ": out of memory" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << program << ": internal error: " << e.what() << std::endl;
    } catch (...) {
        std::cerr << program << ": internal error" << std::endl;
    }
    return 1;
}

ProgramBodyWithOptions ignoringOptions(const ProgramBody& body) {
    return [&body](svc::Services& services, const Options&) { body(services); };
}

std::vector<std::string> argumentsOf(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace

int runMain(const std::string& program, const std::vector<std::string>& args, const ProgramBody& body) {
    return runMain(program, args, ignoringOptions(body));
}

int runMain(const std::string& program, const std::vector<std::string>& args, const ProgramBodyWithOptions& body) {
    return guarded(program, [&] { return runMainUnguarded(program, args, body); });
}

int runMain(const std::string& program, int argc, char** argv, const ProgramBody& body) {
    return runMain(program, argumentsOf(argc, argv), ignoringOptions(body));
}

int runMain(const std::string& program, int argc, char** argv, const ProgramBodyWithOptions& body) {
    return runMain(program, argumentsOf(argc, argv), body);
}

int runHeadless(const std::string& keyScript, const std::string& snapshotDir, const ProgramBody& body,
                double clockSeconds) {
    svc::KeyScript script;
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
