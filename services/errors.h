#pragma once
// How the services report trouble to their callers.
#include <stdexcept>
#include <string>

namespace svc {

// A file failure or a caller's fault (bad channel, sprite off the screen). what() is one line that
// names the file (or the operation) and what went wrong, e.g. "redking.fac: missing",
// "blupawn.msk: the data ended after 312 numbers", "logo.fac: line 17 is not a number".
class ServiceError : public std::runtime_error {
public:
    ServiceError(std::string subject, std::string problem)
        : std::runtime_error(subject + ": " + problem), subject_(std::move(subject)), problem_(std::move(problem)) {}
    const std::string& subject() const { return subject_; }  // the file name or operation
    const std::string& problem() const { return problem_; }  // what went wrong, without the subject
private:
    std::string subject_;
    std::string problem_;
};

// How far a save that failed got (see services/safe_save.h).
enum class SaveOutcome {
    OldKept,               // every file is as it was before the save
    NotOnDisk,             // every file holds the new data, but a folder could not be synced
    CompletedAtNextStart,  // some files are new; the next start of either program puts the rest in place
    Mixed,                 // some files may be new or damaged, others old
};

// A failed save: the file it failed on (subject), why, and what the files hold now.
class SaveError : public ServiceError {
public:
    SaveError(std::string subject, std::string problem, SaveOutcome outcome)
        : ServiceError(std::move(subject), std::move(problem)), outcome_(outcome) {}
    SaveOutcome outcome() const { return outcome_; }

private:
    SaveOutcome outcome_;
};

// Thrown by endProgram (and by the headless backend when its key script runs out): unwinds to
// main, which closes files and the display and exits with `status`.
struct ProgramEnd {
    int status = 0;
};

// A failure that ends the program (exit status 1): printed on standard error and, in the window,
// shown on screen until a key.
class FatalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace svc
