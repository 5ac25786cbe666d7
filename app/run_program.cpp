#include "app/run_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/capped_file.h"
#include "app/data_folder.h"
#include "app/options_file.h"
#include "app/record_file.h"
#include "app/run_body.h"
#include "app/window_identity.h"
#include "services/headless/headless_backend.h"
#include "services/headless/key_script.h"
#include "services/quoted_text.h"
#include "services/recording/recording_backend.h"
#include "services/recording/replay_backend.h"
#include "services/window/window_backend.h"

#ifndef RF_VERSION
// Fallback for a build that does not define the version; --version prints it.
#define RF_VERSION "0"
#endif

namespace app {
namespace {

// A path from the command line in a message: capped, and nothing a terminal acts on.
std::string shownPath(const std::string& path) { return svc::quotedInput(path, svc::kLongestPathEcho); }

// The key script in `file`, or nullopt after a message naming the file and the problem.
std::optional<svc::KeyScript> loadKeyScript(const std::string& program, const std::string& file) {
    std::string text, problem;
    if (!readCappedFile(file, svc::kLargestKeyScript, "a key script", text, problem)) {
        std::cerr << program << ": " << shownPath(file) << ": " << problem << std::endl;
        return std::nullopt;
    }
    try {
        // The shortened name goes in with the text because the catch below prints only the error's
        // own words, without adding the file.
        return svc::parseKeyScript(text, shownPath(file));
    } catch (const svc::KeyScriptError& e) {
        std::cerr << program << ": " << e.what() << std::endl;
        return std::nullopt;
    }
}

// The options that change the game itself, which a replay needs as well: "", " --computer 2 --level 3",
// " --aids".
std::string gameOptionsText(const Options& options) {
    std::string text;
    if (options.computerSide1 || options.computerSide2) {
        const char* sides = options.computerSide1 && options.computerSide2 ? "both" : options.computerSide1 ? "1" : "2";
        text = std::string(" --computer ") + sides + " --level " + std::to_string(options.level);
    }
    // The aids drop the keys typed before the logo: a replay without them would type those keys.
    if (options.aids) text += " --aids";
    // A quick start takes the keys of the options file: the replay's file must keep the same.
    if (options.quick) text += " --quick";
    if (options.opening) text += " --opening " + *options.opening;
    if (options.positionFile) text += " --position " + *options.positionFile;
    if (options.takebacks) text += " --takebacks";
    return text;
}

// Runs `body` on `base`, wrapped in the replay and the recording the options ask for.
int runWrapped(const std::string& program, const Options& options, svc::Backend& base,
               std::optional<svc::KeyScript> replayScript, const ProgramBody& body,
               const std::function<void()>& enter) {
    // Declared outside the if because `backend` points into it until the run ends. The layers nest
    // from the inside out: base, replay, recorder.
    std::optional<svc::ReplayBackend> replay;
    svc::Backend* backend = &base;
    if (replayScript) {
        replay.emplace(base, std::move(*replayScript), options.clockSeconds);
        backend = &*replay;
    }
    if (!options.recordFile) return runBody(program, *backend, body, enter);

    const std::string& file = *options.recordFile;
    RecordFile record(file);
    std::FILE* out = record.stream();
    // A recording that cannot be opened ends the run here, before the body has played anything.
    if (!out) {
        std::cerr << program << ": --record " << shownPath(file) << ": " << record.problem() << std::endl;
        return 2;
    }
    // The clock starts at a time --clock can name exactly, so that a replay starts where this did.
    const std::string clock = clockText(backend->startTimeOfDay());
    // The recorder below is given parseClock(clock), not the backend's raw start time, so the time
    // in this header and the time of the run come from the same text.
    const std::string same = "--clock " + clock + gameOptionsText(options);
    const std::string header = "# " + program + " recording. Replay it with: " + program + " --headless --keys FILE " +
                               same + "\n# or in the window: " + program + " --replay FILE " + same + "\n";
    // Stays 1 if a ServiceError escapes before runBody has returned a status, for example from
    // building the recorder.
    int status = 1;
    try {
        // The recorder lives only inside this try block, so it is gone before record.finish() ends
        // the file it writes to.
        svc::RecordingBackend recorder(*backend, out, file, parseClock(clock), header);
        status = runBody(program, recorder, body, enter);
    } catch (const svc::ServiceError& e) {
        std::cerr << program << ": " << e.what() << std::endl;
    }
    // A recording that could not be finished turns success into 1 but never hides an earlier
    // failure: 0 becomes 1, while 3 stays 3.
    if (const std::string problem = record.finish(); !problem.empty()) {
        std::cerr << program << ": " << shownPath(file) << ": " << problem << std::endl;
        return status == 0 ? 1 : status;
    }
    return status;
}

// Works on the text alone, so the file need not exist and links are not resolved. From /home/p,
// "../a.txt" becomes /home/a.txt; a path that is already absolute replaces the base.
std::string absoluteFrom(const std::filesystem::path& base, const std::string& path) {
    return (base / path).lexically_normal().string();
}

int runMainUnguarded(const std::string& program, const std::vector<std::string>& args,
                     const ProgramBodyWithOptions& body) {
    Options options;
    const Surroundings surroundings = currentSurroundings();
    try {
        const std::optional<std::string> file = optionsFilePath(surroundings);
        KeptSettings kept;
        options = parseOptions(file ? withOptionsFile(program, *file, args, &kept) : args, program);
        options.keptKeys = kept.keys;
        options.keptColours = kept.colours;
        options.optionsFile = file;
    } catch (const OptionsFileError& e) {
        std::cerr << program << ": options file " << e.what() << std::endl;
        return 2;
    } catch (const std::invalid_argument& e) {
        std::cerr << program << ": " << e.what() << " (see " << program << " --help)" << std::endl;
        return 2;
    }
    if (options.help) {
        std::string folder;
        try {
            folder = chooseDataFolder(options.dataDir, surroundings).folder.string();
        } catch (const DataFolderError&) {
            // The help is shown all the same; the folder is reported when the program starts.
        }
        std::cout << helpText(program, folder);
        return 0;
    }
    if (options.version) {
        std::cout << program << " " << RF_VERSION << "\n";
        return 0;
    }
    // Files named on the command line are where the player started the program, not in the data
    // folder it runs in.
    const std::filesystem::path started = surroundings.workingDir;
    for (std::optional<std::string>* file :
         {&options.keysFile, &options.recordFile, &options.replayFile, &options.positionFile, &options.watchFile})
        if (*file) **file = absoluteFrom(started, **file);
    options.snapshotDir = absoluteFrom(started, options.snapshotDir);
    if (options.recordFile) {
        std::vector<std::string> scripts;
        for (const auto& played : {options.keysFile, options.replayFile})
            if (played) scripts.push_back(*played);
        std::filesystem::path dataFolder;
        try {
            dataFolder = chooseDataFolder(options.dataDir, surroundings).folder;
        } catch (const DataFolderError&) {
            // No data folder can be used: the run reports it at its start.
        }
        if (const std::string why = recordRefusal(*options.recordFile, scripts, dataFolder); !why.empty()) {
            std::cerr << program << ": --record " << shownPath(*options.recordFile) << ": " << why << std::endl;
            return 2;
        }
    }

    svc::KeyScript script;
    if (options.keysFile) {
        auto loaded = loadKeyScript(program, *options.keysFile);
        if (!loaded) return 2;
        script = std::move(*loaded);
    }
    std::optional<svc::KeyScript> replayScript;
    if (options.replayFile) {
        replayScript = loadKeyScript(program, *options.replayFile);
        if (!replayScript) return 2;
    }
    std::error_code ec;
    if (options.headless && !std::filesystem::is_directory(options.snapshotDir, ec)) {
        std::cerr << program << ": --snapshots " << shownPath(options.snapshotDir) << ": not a folder" << std::endl;
        return 2;
    }

    // The data folder is made ready once the display is: a failure is then shown like any other.
    const std::function<void()> enterDataFolder = [&] {
        try {
            std::filesystem::current_path(prepareDataFolder(options.dataDir, surroundings));
        } catch (const DataFolderError& e) {
            throw svc::FatalError(e.what());
        } catch (const std::filesystem::filesystem_error& e) {
            throw svc::FatalError("data folder " + shownPath(e.path1().string()) + ": " + e.code().message());
        }
    };

    const ProgramBody withOptions = [&](svc::Services& services) { body(services, options); };

    if (options.headless) {
        svc::HeadlessBackend backend(std::move(script), options.snapshotDir, options.clockSeconds);
        return runWrapped(program, options, backend, std::nullopt, withOptions, enterDataFolder);
    }
    std::unique_ptr<svc::WindowBackend> window;
    try {
        svc::WindowOptions look{program, options.scale, options.fullscreen, options.renderer};
        look.fit = options.fit;
        look.scanlines = options.crt;
        look.windowClass = windowClass(program);
        look.icon = windowIcon(program);
        window = std::make_unique<svc::WindowBackend>(look);
    } catch (const svc::WindowUnavailable& e) {
        std::cerr << program << ": cannot open a window (" << e.what() << "); use --headless to run without a display"
                  << std::endl;
        return 1;
    }
    return runWrapped(program, options, *window, std::move(replayScript), withOptions, enterDataFolder);
}

// Whatever goes wrong outside the program body (which runBody guards) still ends with a message
// and a status, never with an uncaught exception.
template <typename Run>
int guarded(const std::string& program, const Run& run) {
    // bad_alloc has to be caught before std::exception, its base class, or running out of memory
    // would be reported as an internal error.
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

// The result keeps a reference to `body`, not a copy, so it must not outlive the argument. The
// runMain overloads use it only within the call that received the body.
ProgramBodyWithOptions ignoringOptions(const ProgramBody& body) {
    return [&body](svc::Services& services, const Options&) { body(services); };
}

std::vector<std::string> argumentsOf(int argc, char** argv) {
    // Drops the program name: argc 3 gives two arguments. With argc 0 the range is empty instead
    // of starting past its end.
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

bool keepsGameFiles() { return true; }

std::string fileWritten(const std::string&) { return ""; }

// Runs in the current folder, since no enter step is passed to runBody. A script that does not
// parse returns 2 before a backend is built.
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
