#include "end/records_file.h"

#include <sstream>

#include "core/key_wait.h"

namespace rf {

namespace {

constexpr int kChannel = 1;

// The message, then the reason broken at blanks into lines of the 40-column screen, until a key.
void reportFailedSave(Game& g, const std::string& reason) {
    g.svc.clearScreen();
    g.svc.setTextColor(15);
    g.svc.locateText(1, 1);
    g.svc.printText("records.sav could not be saved: ");
    std::istringstream words(reason);
    std::string word, line;
    auto flush = [&] {
        if (!line.empty()) g.svc.printText(line);
        line.clear();
    };
    while (words >> word) {
        if (!line.empty() && line.size() + 1 + word.size() > 40) flush();
        line += (line.empty() ? "" : " ") + word;
    }
    flush();
    waitForAnyKey(g);
}

}  // namespace

void saveRecords(Game& g) {
    // The new table replaces records.sav only once it is complete on disk, so a full disk or a
    // crash never leaves a damaged records file; a window closed meanwhile waits for the save.
    try {
        g.svc.saveFiles({{kRecordsFile, kChannel}}, [&] {
            for (int i = 1; i <= records::kEntryCount; ++i) g.svc.writeNumber(kChannel, g.state.recordsTable[i]);
        });
    } catch (const svc::ServiceError& e) {
        // The table stays in memory as it is and is saved after the next game.
        reportFailedSave(g, e.what());
    }
}

}  // namespace rf
