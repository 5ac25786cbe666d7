#include "end/records_load.h"

#include "core/records_table.h"
#include "end/records_file.h"

namespace rf {

namespace {

constexpr int kRecordsChannel = 1;
constexpr const char* kSetAsideFile = "records.bad";

constexpr int kEarlierSetAside = 9;  // records.bad.1 .. records.bad.9 are kept as well

// One attempt to read the 39 records; false (with the file closed) when any step fails.
bool readRecordsFile(Game& g, std::string& problem) {
    if (!readRecords(g, g.state.recordsTable, problem)) return false;
    g.state.recordsOnDisk = g.state.recordsTable;
    return true;
}

}  // namespace

void loadRecords(Game& g) {
    std::string problem;
    if (!readRecordsFile(g, problem)) recoverRecords(g);
}

void recoverRecords(Game& g) {
    g.svc.closeAllFiles();
    std::string why, failure;
    {
        // Two games started at once on a damaged file: the second finds the first's new file.
        const svc::Services::FolderHold folder = g.svc.holdDataFolder(svc::LockKind::Exclusive);
        if (const std::optional<RecordsTable> now = recordsNow(g, &why)) {
            g.state.recordsTable = *now;
            g.state.recordsOnDisk = *now;
            return;
        }
        try {
            // The zeros are complete on the disk before anything is moved, so a full disk or a
            // crash never leaves a half-written records.sav that a later start would set aside in
            // place of the file that really needs keeping. A damaged or hand-edited file is kept
            // beside the new one instead of being overwritten.
            g.svc.saveFiles({{kRecordsFile, kRecordsChannel, kSetAsideFile, kEarlierSetAside}}, [&] {
                for (int i = 1; i <= records::kEntryCount; ++i) g.svc.writeNumber(kRecordsChannel, 0);
            });
        } catch (const svc::ServiceError& e) {
            failure = e.what();
        }
    }
    // The screen waits for a key with the folder free: no other program waits for this player.
    if (!failure.empty()) {
        g.svc.printError(std::string("rumblefort: ") + kRecordsFile + " could not be made anew (" + failure + ")");
        reportUnusableDrive(g);
    }
    // A file that was there is kept, and the player is told where.
    if (why != std::string(kRecordsFile) + ": missing")
        g.svc.printError("rumblefort: " + why + "; it was set aside as " + kSetAsideFile +
                         " (earlier ones as records.bad.1 to .9) and a new one made with zeros");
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
