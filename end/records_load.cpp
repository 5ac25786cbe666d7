#include "end/records_load.h"

#include "core/records_table.h"
#include "end/records_file.h"

namespace rf {

namespace {

constexpr int kRecordsChannel = 1;
constexpr const char* kSetAsideFile = "records.bad";

// One attempt to read the 39 records; false (with the file closed) when any step fails.
bool readRecordsFile(Game& g, std::string& problem) {
    try {
        g.svc.openTextFile(kRecordsFile, svc::FileMode::Read, kRecordsChannel);
        RecordsTable values{};
        for (int i = 1; i <= records::kEntryCount; ++i) values[i] = g.svc.readNumber(kRecordsChannel);
        g.svc.closeFile(kRecordsChannel);  // anything after the 39th number is ignored
        g.state.recordsTable = values;
        return true;
    } catch (const svc::ServiceError& e) {
        problem = e.what();
        g.svc.closeAllFiles();
        return false;
    }
}

}  // namespace

void loadRecords(Game& g) {
    std::string problem;
    if (!readRecordsFile(g, problem)) recoverRecords(g);
}

void recoverRecords(Game& g) {
    g.svc.closeAllFiles();
    try {
        // The zeros are complete on the disk before anything is moved, so a full disk or a crash
        // never leaves a half-written records.sav that a later start would set aside in place of
        // the file that really needs keeping. A damaged or hand-edited file is kept beside the new
        // one instead of being overwritten.
        g.svc.saveFiles({{kRecordsFile, kRecordsChannel, kSetAsideFile}}, [&] {
            for (int i = 1; i <= records::kEntryCount; ++i) g.svc.writeNumber(kRecordsChannel, 0);
        });
    } catch (const svc::ServiceError& e) {
        g.svc.printError(std::string("rumblefort: ") + kRecordsFile + " could not be made anew (" + e.what() + ")");
        reportUnusableDrive(g);
    }
    std::string problem;
    if (!readRecordsFile(g, problem)) {
        g.svc.printError("rumblefort: " + problem);
        reportUnusableDrive(g);
    }
}

void reportUnusableDrive(Game& g) {
    g.svc.clearScreen();
    g.svc.setScreenMode(svc::ScreenMode::HighRes16);
    g.svc.setTextColor(9);
    for (;;) {
        g.svc.printText("You cannot run game from this drive", svc::PrintEnd::LineEnd);
        if (svc::keys::isKeyPress(g.svc.pollKey())) break;
    }
    // The game could not run at all: that is a failure, not a normal end.
    g.svc.closeAllFiles();
    throw svc::ProgramEnd{1};
}

}  // namespace rf
