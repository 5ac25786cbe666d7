// main() in the browser: the data folder lives in the browser's storage, seeded from the default
// files packed with the program; the page, not a command line, gives the options.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "app/options_file.h"
#include "app/run_body.h"
#include "app/run_program.h"
#include "app/seed_files.h"
#include "services/web/web_backend.h"

#ifndef RF_WEB_DEFAULTS
#define RF_WEB_DEFAULTS "/defaults"
#endif

namespace app {
namespace {

constexpr const char* kDataFolder = "/rumblefort";  // both programs' pages share it
// The page's options file, in its storage: it keeps the keys (and colours) of a quick start.
constexpr const char* kOptionsFile = "/rumblefort/options";

// The page starts as --quick does: the keys are asked, and offered to be kept, until they are
// kept, and from then on used. A page in lockstep (the tests, held to native headless runs of the
// period start) starts the period way until keys are kept.
void useKeptSettings(const std::string& program, Options& options) {
    options.quick = !svc::webOptionsFromPage(program).lockstep;
    KeptSettings kept;
    try {
        withOptionsFile(program, kOptionsFile, {}, &kept);
    } catch (const OptionsFileError& e) {
        std::cerr << program << ": options file " << e.what() << std::endl;
        return;
    }
    options.optionsFile = kOptionsFile;
    options.keptKeys = kept.keys;
    options.keptColours = kept.colours;
    if (kept.keys) options.quick = true;
}

int runInPage(const std::string& program, const ProgramBody& body) {
    // Without storage (private mode, storage turned off) the programs still run on the folder in
    // memory; their saves then fail with their usual messages.
    if (const std::string problem = svc::openDataFolder(kDataFolder); !problem.empty())
        std::cerr << program << ": the browser's storage is not available (" << problem << ")" << std::endl;
    try {
        std::vector<std::string> seeded;
        for (const std::string& name : seedMissingFiles(RF_WEB_DEFAULTS, kDataFolder))
            seeded.push_back(std::string(kDataFolder) + "/" + name);
        if (const std::string problem = svc::storeFiles(seeded); !problem.empty())
            std::cerr << program << ": the default files could not be stored (" << problem << ")" << std::endl;
    } catch (const SeedError& e) {
        std::cerr << program << ": the default files could not be copied: " << e.what() << std::endl;
    }
    if (::chdir(kDataFolder) != 0) {
        std::cerr << program << ": cannot enter " << kDataFolder << std::endl;
        return 1;
    }
    int status = 0;
    {
        svc::WebBackend backend(svc::webOptionsFromPage(program));
        status = runBody(program, backend, body);
    }
    svc::tellPageProgramEnded(status);
    return status;
}

}  // namespace

int runMain(const std::string& program, const std::vector<std::string>&, const ProgramBody& body) {
    return runInPage(program, body);
}

int runMain(const std::string& program, int, char**, const ProgramBody& body) { return runInPage(program, body); }

// The page passes the program's own options (--computer, --level) from its address.
int runMain(const std::string& program, const std::vector<std::string>& args, const ProgramBodyWithOptions& body) {
    Options options;
    try {
        options = parseOptions(args, program);
    } catch (const std::invalid_argument& e) {
        std::cerr << program << ": " << e.what() << std::endl;
        svc::tellPageProgramEnded(2);
        return 2;
    }
    return runInPage(program, [&](svc::Services& services) {
        if (program == "rumblefort") useKeptSettings(program, options);
        body(services, options);
    });
}

int runMain(const std::string& program, int argc, char** argv, const ProgramBodyWithOptions& body) {
    return runMain(program, std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), body);
}

// The page's storage writes through the files a save names, not the folders they are in; a games/
// folder it does not keep would stop the storage from loading at the next visit.
bool keepsGameFiles() { return false; }

std::string fileWritten(const std::string& path) { return svc::storeFiles({path}); }

}  // namespace app
