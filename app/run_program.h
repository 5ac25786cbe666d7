#pragma once
// Runs one program body on the services chosen by the options, and turns the ways a program ends
// into exit statuses: 0 after endProgram, 1 fatal failure, 2 bad command line or key script,
// 3 key script ran out.
#include <functional>
#include <string>
#include <vector>

#include "app/cli.h"
#include "services/services.h"

namespace app {

using ProgramBody = std::function<void(svc::Services&)>;
// A body that also reads the options meant for the program itself (--computer, --level).
using ProgramBodyWithOptions = std::function<void(svc::Services&, const Options&)>;

// Full main(): parses args (--help/--version/errors printed here), builds the backend, runs body.
// Never throws: a failure outside the body is printed and ends with status 1.
int runMain(const std::string& program, const std::vector<std::string>& args, const ProgramBody& body);
int runMain(const std::string& program, const std::vector<std::string>& args, const ProgramBodyWithOptions& body);
int runMain(const std::string& program, int argc, char** argv, const ProgramBody& body);  // main's own arguments
int runMain(const std::string& program, int argc, char** argv, const ProgramBodyWithOptions& body);

// Whether this build keeps a file of every game in games/ of the data folder: the desktop does;
// the browser's storage keeps only the files of the data folder itself so far.
bool keepsGameFiles();
// After a file outside the data folder's saves was written (the options file's keys line): in
// the browser it is written through to the page's storage. "" when done, else why not.
std::string fileWritten(const std::string& path);

// In-process headless run for tests: keyScript is the text of a key script.
int runHeadless(const std::string& keyScript, const std::string& snapshotDir, const ProgramBody& body,
                double clockSeconds = 12 * 3600.0);

}  // namespace app
