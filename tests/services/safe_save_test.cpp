// Saving through a temporary file: links, permission bits, folders that take no new files, what
// is never replaced, how a failed save ends, and the start that finishes an interrupted one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "faulty_file_system.h"
#include "scratch_folder.h"
#include "services/errors.h"
#include "services/safe_save.h"
#include "services/save_steps.h"

namespace {

using namespace svc;

namespace fs = std::filesystem;
using rftest::FaultyFileSystem;

// Each test works in a scratch folder of its own that is also the working folder, so the tests use
// bare file names and can compare the whole folder with an expected list. Comparing the full list
// is what shows a leftover temporary file or marker.
class SafeSave : public ::testing::Test {
protected:
    static void put(const std::string& name, const std::string& bytes) { rftest::writeFile(name, bytes); }
    static std::string get(const std::string& name) { return rftest::readFile(name); }
    // Everything in the folder, links included, in order.
    static std::vector<std::string> names(const fs::path& folder = ".") {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted to make them
        // comparable with a fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Saves `values` to the files, one channel each (1, 2, ...): each file gets its value and the
    // channel number, so that two files never hold the same text.
    void save(const std::vector<std::string>& files, float value, FileSystem* with = nullptr) {
        // Without a file system of its own a test gets the plain one. The channels are built on
        // the same object as the save, so a fault set up by a test also strikes the writes that go
        // through the channels.
        FileSystem& use = with ? *with : system_;
        FileChannels channels(use);
        std::vector<SaveFile> list;
        for (size_t i = 0; i < files.size(); ++i) list.push_back({files[i], static_cast<int>(i) + 1});
        safeSave(
            use, channels, list,
            [&] {
                // Runs inside safeSave, which decides when the content is written. Each file takes
                // two numbers: saving a.fac and a.msk with 9 gives 9 and 1 in the first, 9 and 2
                // in the second.
                for (size_t i = 0; i < files.size(); ++i) {
                    channels.writeNumber(static_cast<int>(i) + 1, value);
                    channels.writeNumber(static_cast<int>(i) + 1, static_cast<float>(i + 1));
                }
            },
            [] {});
    }
    // The text save() leaves in the file of that channel: content(7, 1) is 7 and 1, each ended by
    // CR LF. The cast drops any fraction, so tests must save whole numbers.
    static std::string content(float value, int channel) {
        return std::to_string(static_cast<int>(value)) + "\r\n" + std::to_string(channel) + "\r\n";
    }
    // Follows links, so for a link it gives the bits of the target. The mask removes the file type
    // and keeps the permission, setuid, setgid and sticky bits. A failed stat can only be recorded
    // here, not end the test, because ASSERT macros need a function that returns void.
    static mode_t modeOf(const std::string& name) {
        struct stat st {};
        EXPECT_EQ(::stat(name.c_str(), &st), 0);
        return st.st_mode & 07777;
    }
    FileSystem system_;
    rftest::ScratchFolder folder_{rftest::ScratchFolder::Enter};  // the working folder of each test
    // Members are initialised in the order they are declared, so this must stay below folder_. The
    // tests of absolute links build their targets from it and need it to be an absolute path.
    fs::path dir_ = folder_.path();
};

TEST_F(SafeSave, ReplacesTheFileAndKeepsItsPermissionBits) {
    // 0444 belongs in the list because a rename asks for write permission on the folder, not on
    // the file replaced: a read-only file is still saved, and stays read-only.
    for (mode_t mode : {0600, 0640, 0755, 0444, 0604}) {
        // The trace prints the mode in decimal, so a failure at 0640 shows as 416.
        SCOPED_TRACE(mode);
        put("pic.fac", "old\r\n");
        ASSERT_EQ(::chmod("pic.fac", mode), 0);
        save({"pic.fac"}, 7);
        EXPECT_EQ(get("pic.fac"), content(7, 1));
        EXPECT_EQ(modeOf("pic.fac"), mode);
        // The folder must hold nothing else, so a temporary file left behind fails the test.
        EXPECT_EQ(names(), std::vector<std::string>{"pic.fac"});
    }
}

TEST_F(SafeSave, ALinkIsWrittenThroughToItsTarget) {
    fs::create_directory("art");
    struct Case {
        const char* what;
        std::string link;    // what the link pic.fac points to
        std::string target;  // the file that must get the content
        bool targetExists;
    };
    const Case cases[] = {
        {"a relative link", "art/real.fac", "art/real.fac", true},
        {"an absolute link", (dir_ / "art/abs.fac").string(), "art/abs.fac", true},
        {"a link to a link", "second.fac", "art/end.fac", true},
        {"a link to a file yet to be made", "art/new.fac", "art/new.fac", false},
        {"a link to a file beside it yet to be made", "beside.fac", "beside.fac", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the links of the case before. Removing a link leaves its target alone, and
        // removing a name that does not exist is no error, so the first case passes through here
        // too.
        fs::remove("pic.fac");
        fs::remove("second.fac");
        // Only this case needs the link in the middle: pic.fac leads to second.fac, which leads to
        // art/end.fac.
        if (c.link == "second.fac") fs::create_symlink("art/end.fac", "second.fac");
        // The link's text is stored as given and looked up from the folder the link is in. The
        // target need not exist, which the last two cases rely on.
        fs::create_symlink(c.link, "pic.fac");
        if (c.targetExists) {
            put(c.target, "old\r\n");
            ASSERT_EQ(::chmod(c.target.c_str(), 0640), 0);
        }
        save({"pic.fac"}, 3);
        EXPECT_TRUE(fs::is_symlink("pic.fac")) << "the link stays a link";
        // Compares the stored text rather than where it leads, so a link remade with another path
        // to the same file would fail.
        EXPECT_EQ(fs::read_symlink("pic.fac"), c.link);
        EXPECT_EQ(get(c.target), content(3, 1));
        if (c.targetExists) {
            EXPECT_EQ(modeOf(c.target), 0640u);
        }
        // The temporary file was made beside the target, and is gone.
        for (const std::string& n : names("art")) EXPECT_EQ(n.find(".tmp"), std::string::npos) << n;
        // The link's own folder is searched as well as the target's, since for beside.fac they are
        // the same and for the others no temporary file belongs here.
        for (const std::string& n : names()) EXPECT_EQ(n.find(".tmp"), std::string::npos) << n;
    }
}

// Whether the save refuses, and what it leaves, when the folder takes no new files.
TEST_F(SafeSave, InAFolderThatTakesNoNewFilesAWritableFileIsWrittenInPlace) {
    fs::create_directory("ro");
    put("ro/writable.fac", "old\r\n");
    put("ro/locked.fac", "old\r\n");
    ASSERT_EQ(::chmod("ro/writable.fac", 0666), 0);
    ASSERT_EQ(::chmod("ro/locked.fac", 0444), 0);
    // Must come after the files are made, because from here on an ordinary user can add nothing to
    // the folder.
    ASSERT_EQ(::chmod("ro", 0555), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);  // the ordinary user must reach the folder
    // Root may write into any folder, so the saves run in a child process as an ordinary user.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && setuid(65534) != 0) std::_Exit(2);
            save({"ro/writable.fac"}, 5);
            bool ok = get("ro/writable.fac") == content(5, 1);
            for (const char* refused : {"ro/locked.fac", "ro/new.fac"}) {
                try {
                    save({refused}, 6);
                    // Reached only if the save did not throw. The child reports through its exit
                    // code alone: 0 when every check held, 1 when one did not, 2 when it could not
                    // change its user.
                    ok = false;
                } catch (const SaveError& e) {
                    ok = ok && e.outcome() == SaveOutcome::OldKept &&
                         std::string(e.what()).find("Permission denied") != std::string::npos;
                }
            }
            ok = ok && get("ro/locked.fac") == "old\r\n" && !fs::exists("ro/new.fac");
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The child had its own copy of the variables but worked on the same disk, so the parent can
    // check the files it left.
    EXPECT_EQ(names("ro"), (std::vector<std::string>{"locked.fac", "writable.fac"}));
    EXPECT_EQ(get("ro/writable.fac"), content(5, 1));
    EXPECT_EQ(modeOf("ro/writable.fac"), 0666u);
}

TEST_F(SafeSave, NeverReplacesWhatIsNotARegularFile) {
    // One of each kind: a pipe, a folder, and a link whose target is the pipe. The link shows that
    // the check looks at what a link leads to, while the error still names the link itself.
    ASSERT_EQ(::mkfifo("pipe.fac", 0644), 0);
    fs::create_directory("folder.fac");
    fs::create_symlink("pipe.fac", "link.fac");
    put("mask.msk", "old\r\n");
    for (const char* name : {"pipe.fac", "folder.fac", "link.fac"}) {
        SCOPED_TRACE(name);
        try {
            // The ordinary file is first in the list on purpose: it must still hold its old text
            // afterwards, so one bad name has to stop the save before any file is replaced.
            save({"mask.msk", name}, 1);
            ADD_FAILURE() << "saved";
        } catch (const SaveError& e) {
            EXPECT_EQ(e.subject(), name);
            EXPECT_EQ(e.problem(), "not a regular file");
            EXPECT_EQ(e.outcome(), SaveOutcome::OldKept);
        }
        EXPECT_EQ(get("mask.msk"), "old\r\n") << "the other file of the save is left too";
    }
    EXPECT_TRUE(fs::is_fifo("pipe.fac"));
    EXPECT_TRUE(fs::is_directory("folder.fac"));
    EXPECT_EQ(names(), (std::vector<std::string>{"folder.fac", "link.fac", "mask.msk", "pipe.fac"}));
}

// What a save of two files tells, and leaves, when one file call fails.
TEST_F(SafeSave, AFailedSaveTellsWhatTheFilesHold) {
    using Call = FaultyFileSystem::Call;
    struct Case {
        const char* what;
        Call call;
        // Counted from 1 over the calls of that kind during the save. With two files, the first
        // two opens and writes come before the marker's, so number 3 hits the marker. Adding or
        // reordering a file call in the save shifts these numbers.
        int nth;
        bool failed;                    // the save throws
        SaveOutcome outcome;            // when it does
        std::vector<std::string> left;  // the folder after the save, before the next start
        bool newAfterStart;             // both files new once the next start has run
    };
    const std::vector<std::string> pair = {"a.fac", "a.msk"};
    // The state after the second rename fails: a.fac is already new and its temporary file gone,
    // a.msk is still old with its new content waiting in a.msk.tmp, and the marker is there to let
    // the next start finish the pair.
    const std::vector<std::string> marked = {"a.fac", "a.fac.pair", "a.msk", "a.msk.tmp"};
    const Case cases[] = {
        {"the first rename", Call::Rename, 1, true, SaveOutcome::OldKept, pair, false},
        {"the second rename", Call::Rename, 2, true, SaveOutcome::CompletedAtNextStart, marked, true},
        {"the sync of the first file", Call::Sync, 1, true, SaveOutcome::OldKept, pair, false},
        {"the sync of the marker's folder (the save goes on without it)", Call::Sync, 4, false, SaveOutcome::OldKept,
         pair, true},
        {"the sync of the folder after the renames", Call::Sync, 5, true, SaveOutcome::NotOnDisk, pair, true},
        {"writing the marker (the save goes on without it)", Call::Write, 3, false, SaveOutcome::OldKept, pair, true},
        {"making the marker (the save goes on without it)", Call::Open, 3, false, SaveOutcome::OldKept, pair, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put("a.fac", "old\r\n");
        put("a.msk", "old mask\r\n");
        // A new object for each case, so that the counting of calls starts again.
        FaultyFileSystem faulty;
        faulty.failAt(c.call, c.nth, EIO);
        bool failed = false;
        try {
            save(pair, 9, &faulty);
        } catch (const SaveError& e) {
            failed = true;
            EXPECT_EQ(e.outcome(), c.outcome) << e.what();
            if (c.outcome == SaveOutcome::NotOnDisk) {
                EXPECT_NE(std::string(e.what()).find("in place but may not be on disk"), std::string::npos) << e.what();
            }
        }
        // Shows that the planned call was reached. In the cases where the save goes on without its
        // marker nothing is thrown, so a count that no longer fits would otherwise go unnoticed.
        EXPECT_TRUE(faulty.failed());
        EXPECT_EQ(failed, c.failed);
        EXPECT_EQ(names(), c.left);
        // The next start runs on the plain file system, without the fault. An empty list means it
        // had nothing to report.
        EXPECT_EQ(completeInterruptedSaves(system_, ".", {"a.fac", "a.msk"}), std::vector<std::string>{});
        EXPECT_EQ(names(), pair);
        // Either both files are new or both are old, never one of each. After NotOnDisk they are
        // new although the save threw, because the renames had been done.
        EXPECT_EQ(get("a.fac"), c.newAfterStart ? content(9, 1) : "old\r\n");
        EXPECT_EQ(get("a.msk"), c.newAfterStart ? content(9, 2) : "old mask\r\n");
    }
}

// The state a save leaves when it is cut short after the marker, and what the next start makes of it.
TEST_F(SafeSave, TheNextStartFinishesOrUndoesAnInterruptedSave) {
    const std::string newPicture = "1\r\n2\r\n", newMask = "255\r\n2\r\n";
    auto hashOf = [](const std::string& text) {
        ContentHash h;
        h.add(text.data(), text.size());
        return h;
    };
    // The marker lists for each file its temporary name, its destination and a hash of the new
    // content. The hash is what lets a start tell a complete file from one cut short.
    const std::string marker =
        save::markerText({{"a.fac.tmp", "a.fac", hashOf(newPicture)}, {"a.msk.tmp", "a.msk", hashOf(newMask)}});
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // the folder before the start
        std::string picture, mask;                               // after it
        std::vector<std::string> left;
    };
    const std::vector<std::string> pair = {"a.fac", "a.msk"};
    // A file counts as ready if its temporary file matches the hash, or if the destination already
    // does. Only when both files are ready are they put in place. In the third case a.msk.tmp
    // holds 5 of its 8 bytes, so the complete picture beside it is dropped too and both stay old.
    const std::vector<Case> cases = {
        {"both temporary files complete",
         {{"a.fac", "old"},
          {"a.msk", "old"},
          {"a.fac.tmp", newPicture},
          {"a.msk.tmp", newMask},
          {"a.fac.pair", marker}},
         newPicture,
         newMask,
         pair},
        {"the picture already in place",
         {{"a.fac", newPicture}, {"a.msk", "old"}, {"a.msk.tmp", newMask}, {"a.fac.pair", marker}},
         newPicture,
         newMask,
         pair},
        {"a temporary file cut short",
         {{"a.fac", "old"},
          {"a.msk", "old"},
          {"a.fac.tmp", newPicture},
          {"a.msk.tmp", "255\r\n"},
          {"a.fac.pair", marker}},
         "old",
         "old",
         pair},
        {"a temporary file missing",
         {{"a.fac", "old"}, {"a.msk", "old"}, {"a.fac.tmp", newPicture}, {"a.fac.pair", marker}},
         "old",
         "old",
         pair},
        {"everything in place, only the marker left",
         {{"a.fac", newPicture}, {"a.msk", newMask}, {"a.fac.pair", marker}},
         newPicture,
         newMask,
         pair},
        {"a marker cut short",
         {{"a.fac", "old"}, {"a.msk", "old"}, {"a.fac.pair", marker.substr(0, 40)}},
         "old",
         "old",
         pair},
        {"a .pair file that is not ours",
         {{"a.fac", "old"}, {"a.msk", "old"}, {"notes.pair", "my notes\n"}},
         "old",
         "old",
         {"a.fac", "a.msk", "notes.pair"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases start from different sets of files, and the last one leaves notes.pair, so the
        // folder is emptied before each.
        for (const std::string& n : names()) fs::remove(n);
        for (const auto& [name, text] : c.files) put(name, text);
        EXPECT_EQ(completeInterruptedSaves(system_, ".", {"a.fac", "a.msk"}), std::vector<std::string>{});
        EXPECT_EQ(get("a.fac"), c.picture);
        EXPECT_EQ(get("a.msk"), c.mask);
        EXPECT_EQ(names(), c.left);
    }
}

TEST_F(SafeSave, AMarkerNamesItsFilesWhateverTheirNames) {
    // A line break, a space and an absolute path must all come back unchanged, so the marker
    // cannot rely on line ends or spaces to tell where a name stops. Which names may be acted on
    // is not the parser's concern; completeInterruptedSaves decides that.
    const std::vector<save::MarkedFile> files = {{"odd\nname.tmp", "odd\nname", {12, 0xabcdef}},
                                                 {"/abs/with space.tmp", "/abs/with space", {0, 1}}};
    const auto back = save::parseMarker(save::markerText(files));
    ASSERT_TRUE(back.has_value());
    // Both checks stop the test on failure, since the loop below reads through the optional and
    // indexes the list.
    ASSERT_EQ(back->size(), 2u);
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ((*back)[i].temporary, files[i].temporary);
        EXPECT_EQ((*back)[i].destination, files[i].destination);
        EXPECT_TRUE((*back)[i].content == files[i].content);
    }
    const std::string text = save::markerText(files);
    // Tries every shorter beginning, from no text at all to the marker without its last byte. None
    // may parse, or a marker cut short could be taken for a whole one.
    for (size_t cut = 0; cut < text.size(); ++cut) EXPECT_FALSE(save::parseMarker(text.substr(0, cut))) << cut;
}

}  // namespace
namespace {

// Gives the markers below a hash that fits real content. With the victim's own hash, for example,
// the content matches and only the place of the file is left as a reason to refuse.
ContentHash hashOfText(const std::string& text) {
    ContentHash h;
    h.add(text.data(), text.size());
    return h;
}

// A folder of files from elsewhere (a piece pack) with a marker that names files outside it, or
// names that are no data file's: the next start renames and removes nothing, and says so briefly.
TEST_F(SafeSave, AMarkerThatReachesOutOfItsFolderIsIgnored) {
    const std::string newPicture = "1\r\n2\r\n", victim = "the player's own file\n";
    const std::string outside = (dir_ / "victim").string();
    struct Case {
        const char* what;
        std::vector<save::MarkedFile> marked;
        std::vector<std::pair<std::string, std::string>> links;  // in the data folder: name, target
        // A marker is named after the first file of its save with .pair added. The last case
        // overrides this to put a marker for redking.fac under the name of redking.msk.
        const char* markerName = "redking.fac.pair";
    };
    const Case cases[] = {
        {"a temporary file in the folder above", {{"../victim", "redking.fac", hashOfText(victim)}}, {}},
        {"a destination in the folder above", {{"redking.fac.tmp", "../victim", hashOfText(newPicture)}}, {}},
        {"an absolute destination", {{"redking.fac.tmp", outside, hashOfText(newPicture)}}, {}},
        {"a bare name that is no data file's", {{"notes.txt.tmp", "notes.txt", hashOfText(newPicture)}}, {}},
        {"a name with a terminal's escape in it",
         {{"\x1b[2J\x1b]0;owned\x07.tmp", "\x1b[2J\x1b]0;owned\x07", hashOfText(newPicture)}},
         {}},
        {"a temporary file that is a link out",
         {{"redking.fac.tmp", "redking.fac", hashOfText(victim)}},
         {{"redking.fac.tmp", "../victim"}}},
        {"a destination that is a link out",
         {{"redking.fac.tmp", "redking.fac", hashOfText(newPicture)}},
         {{"redking.fac", "../victim"}}},
        {"a marker that is a link to a marker elsewhere",
         {{"redking.fac.tmp", "redking.fac", hashOfText(newPicture)}},
         {{"redking.fac.pair", "../elsewhere.pair"}}},
        {"a marker under another file's name",
         {{"redking.fac.tmp", "redking.fac", hashOfText(newPicture)}},
         {},
         "redking.msk.pair"},
    };
    const std::vector<std::string> dataFiles = {"redking.fac", "redking.msk"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("data");
        fs::create_directory("data");
        put("victim", victim);
        put("data/redking.fac", "old\r\n");
        put("data/redking.msk", "old\r\n");
        const std::string marker = save::markerText(c.marked);
        // Written in every case, though only one links to it. Its content is a well-formed marker,
        // so that case is refused for being a link and not for what it says.
        put("elsewhere.pair", marker);
        bool markerIsLink = false;
        for (const auto& [name, target] : c.links) {
            // redking.fac was just created as an ordinary file and has to make way, since a link
            // cannot be made over an existing name.
            fs::remove("data/" + name);
            fs::create_symlink(target, "data/" + name);
            markerIsLink = markerIsLink || name == c.markerName;
        }
        // Writing to the name when it is a link would go through to elsewhere.pair, so the marker
        // is then left as the link made above.
        if (!markerIsLink) put(std::string("data/") + c.markerName, marker);
        const std::vector<std::string> before = names("data");

        const std::vector<std::string> problems = completeInterruptedSaves(system_, "data", dataFiles);

        EXPECT_EQ(get("victim"), victim);
        EXPECT_EQ(names("data"), before) << "nothing renamed or removed";
        // Only the mask is read here, because in one case redking.fac is a link to the victim and
        // does not hold the old text.
        EXPECT_EQ(get("data/redking.msk"), "old\r\n");
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("ignored"), std::string::npos) << problems[0];
        // The message may quote names taken from the marker, so its length is bounded and no raw
        // escape byte may reach the terminal.
        EXPECT_LT(problems[0].size(), 200u) << problems[0];
        EXPECT_EQ(problems[0].find('\x1b'), std::string::npos) << "escaped";
        for (const std::string& n : names()) fs::remove_all(n);
    }
}

// Links that lead out of the saved file's folder are not written through; links inside it are.
TEST_F(SafeSave, ALinkLeadingOutOfTheFolderIsNotWrittenThrough) {
    fs::create_directory("data");
    fs::create_directory("data/art");
    put("victim", "mine\n");
    put("data/art/real.fac", "old\r\n");
    fs::create_symlink("../victim", "data/up.fac");
    fs::create_symlink((dir_ / "victim").string(), "data/absolute.fac");
    // A link to the folder above lets the next link leave without any .. in its own text, so the
    // path has to be resolved and not just read.
    fs::create_symlink("..", "data/parent");
    fs::create_symlink("parent/victim", "data/through-folder-link.fac");
    fs::create_symlink("art/real.fac", "data/inside.fac");
    // From here on names are relative to data, so the victim is ../victim. The links above had to
    // be made first, with paths from the outer folder.
    const rftest::ScopedChdir into("data");
    for (const char* name : {"up.fac", "absolute.fac", "through-folder-link.fac"}) {
        SCOPED_TRACE(name);
        try {
            save({name}, 4);
            ADD_FAILURE() << "saved";
        } catch (const SaveError& e) {
            EXPECT_EQ(e.outcome(), SaveOutcome::OldKept);
            EXPECT_NE(std::string(e.what()).find("leads out"), std::string::npos) << e.what();
        }
        EXPECT_EQ(get("../victim"), "mine\n");
        EXPECT_TRUE(fs::is_symlink(name));
    }
    save({"inside.fac"}, 4);
    EXPECT_EQ(get("art/real.fac"), content(4, 1));
}

// What a save cut short before its marker leaves is removed at the next start, and only that.
TEST_F(SafeSave, TheNextStartRemovesTheLeftoversOfASaveCutShort) {
    // Nine entries are set up beside the victim, and five of them must go: a temporary file, two
    // unfinished markers, a link and an empty folder. Those five all bear the name of a listed
    // data file plus .tmp or .pair.
    put("victim", "mine\n");
    put("redking.fac", "old\r\n");
    put("redking.fac.tmp", "1\r\n");                // no marker names it
    put("redking.msk.pair", "");                    // made, nothing written
    put("bluking.fac.pair", "rumblefort save in");  // cut in its header
    // Removing this must take away the link and not the file it leads to; the victim's text is
    // checked at the end.
    fs::create_symlink("victim", "bluking.msk.tmp");
    fs::create_directory("redking.msk.tmp");  // empty: it would stand in every save's way
    fs::create_directory("bluking.fac.tmp");  // not empty: the save moves it aside, whole
    put("bluking.fac.tmp/mine", "mine\n");
    // These end like leftovers, but notes is not in the list of data files handed over, so they
    // stay, even the empty one.
    put("notes.tmp", "mine\n");
    put("notes.pair", "");
    EXPECT_EQ(completeInterruptedSaves(system_, ".", {"redking.fac", "redking.msk", "bluking.fac", "bluking.msk"}),
              std::vector<std::string>{});
    EXPECT_EQ(names(),
              (std::vector<std::string>{"bluking.fac.tmp", "notes.pair", "notes.tmp", "redking.fac", "victim"}));
    EXPECT_EQ(get("victim"), "mine\n");
    EXPECT_EQ(get("redking.fac"), "old\r\n");
}

// Another program's start finished this save from its marker while it ran (where the folder's
// lock does not hold): the save has succeeded, and says so.
TEST_F(SafeSave, ASaveAnotherStartCompletedHasSucceeded) {
    // Plays the other program at the worst moment: just before the save's first rename, when the
    // marker and both temporary files are complete.
    class OtherStartAtFirstRename : public FileSystem {
    public:
        int rename(const char* from, const char* to) override {
            if (!done_) {
                done_ = true;
                // A plain file system, so the renames of the other start do not come back to this
                // override.
                FileSystem system;
                completeInterruptedSaves(system, ".", {"a.fac", "a.msk"});
            }
            // On the first call the other start has already moved the temporary file, so this
            // rename finds no source and fails. The save must then see that its content is in
            // place and not report an error.
            return FileSystem::rename(from, to);
        }

    private:
        bool done_ = false;
    };
    put("a.fac", "old\r\n");
    put("a.msk", "old\r\n");
    OtherStartAtFirstRename racing;
    EXPECT_NO_THROW(save({"a.fac", "a.msk"}, 7, &racing));
    EXPECT_EQ(get("a.fac"), content(7, 1));
    EXPECT_EQ(get("a.msk"), content(7, 2));
    EXPECT_EQ(names(), (std::vector<std::string>{"a.fac", "a.msk"}));
}

}  // namespace
