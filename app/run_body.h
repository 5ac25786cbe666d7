#pragma once
// One run of a program body on a backend, for every way of starting a program.
#include <functional>
#include <string>

#include "app/run_program.h"
#include "services/backend.h"

namespace app {

// Runs `body` on `backend` and turns the way it ends into the exit status (0 after endProgram,
// 1 fatal failure, else the status the program ended with). Files are closed on every path; a
// fatal failure is printed on standard error and shown by the backend. `enter` moves into the data
// folder first (its failures are fatal like the body's).
int runBody(const std::string& program, svc::Backend& backend, const ProgramBody& body,
            const std::function<void()>& enter = {});

}  // namespace app
