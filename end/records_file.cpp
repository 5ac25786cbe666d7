#include "end/records_file.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "core/key_wait.h"

namespace rf {

namespace {

constexpr int kChannel = 1;

// The message, then the reason broken at blanks into lines of the 40-column screen, until a key.
void reportFailedSave(Game& g, const std::string& reason) {
    // Also where no one sees the screen (a headless run, a window left alone).
    g.svc.printError("records.sav could not be saved: " + reason);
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

// The table to save: what the file holds now with this run's additions since it was last read
// or written. An entry nobody else changed meanwhile is this run's own value, exactly.
RecordsTable merged(const RecordsTable& now, const RecordsTable& base, const RecordsTable& ours) {
    RecordsTable out = ours;
    for (int i = 1; i <= records::kEntryCount; ++i)
        if (now[i] != base[i])
            out[i] = static_cast<float>(static_cast<double>(now[i]) +
                                        (static_cast<double>(ours[i]) - static_cast<double>(base[i])));
    return out;
}

}  // namespace

std::optional<RecordsTable> recordsNow(Game& g, std::string* problem) {
    try {
        const std::vector<float> values = g.svc.readNumbersAtNoCost(kRecordsFile, records::kEntryCount);
        RecordsTable table{};
        std::copy(values.begin(), values.end(), table.begin() + 1);
        return table;
    } catch (const svc::ServiceError& e) {
        if (problem) *problem = e.what();
        return std::nullopt;
    }
}

bool readRecords(Game& g, RecordsTable& into, std::string& problem) {
    try {
        g.svc.openTextFile(kRecordsFile, svc::FileMode::Read, kChannel);
        RecordsTable values{};
        for (int i = 1; i <= records::kEntryCount; ++i) values[i] = g.svc.readNumber(kChannel);
        g.svc.closeFile(kChannel);  // anything after the 39th number is ignored
        into = values;
        return true;
    } catch (const svc::ServiceError& e) {
        problem = e.what();
        g.svc.closeAllFiles();
        return false;
    }
}

void saveRecords(Game& g) {
    std::string failure;
    {
        // Another game on the same folder (a second window) may have saved since this one read
        // the file: under the folder's lock, this game's additions go onto what the file holds now.
        const svc::Services::FolderHold folder = g.svc.holdDataFolder(svc::LockKind::Exclusive);
        RecordsTable table = g.state.recordsTable;
        if (const std::optional<RecordsTable> now = recordsNow(g)) table = merged(*now, g.state.recordsOnDisk, table);
        // The new table replaces records.sav only once it is complete on disk, so a full disk or a
        // crash never leaves a damaged records file; a window closed meanwhile waits for the save.
        try {
            g.svc.saveFiles({{kRecordsFile, kChannel}}, [&] {
                for (int i = 1; i <= records::kEntryCount; ++i) g.svc.writeNumber(kChannel, table[i]);
            });
            g.state.recordsTable = table;
            g.state.recordsOnDisk = table;
        } catch (const svc::ServiceError& e) {
            failure = e.what();
        }
    }
    // The table stays in memory as it is and is saved after the next game. The message waits for
    // a key with the folder free: no other program waits for this player.
    if (!failure.empty()) reportFailedSave(g, failure);
}

}  // namespace rf
