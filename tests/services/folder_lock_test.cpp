// The data folder's lock: what another program finds while this one saves or finishes a save.
#include <gtest/gtest.h>
#include <sys/file.h>

#include "lock_probe.h"
#include "scratch_folder.h"
#include "scripted_backend.h"
#include "services/save_steps.h"
#include "services/services.h"

namespace svc {
namespace {

using rftest::LockProbe;

// Every rename of a save, and of the start that finishes one, happens while no other program can
// hold the folder, even to read; afterwards the folder is free again.
TEST(FolderLock, NoOtherProgramHoldsTheFolderWhileItsFilesChange) {
    rftest::ScratchFolder folder(rftest::ScratchFolder::Enter);
    const auto hashOf = [](const std::string& text) {
        ContentHash h;
        h.add(text.data(), text.size());
        return h;
    };
    const struct Case {
        const char* what;
        std::function<void(Services&)> run;
    } cases[] = {
        {"a save of a picture and its mask",
         [](Services& s) {
             s.saveFiles({{"redking.fac", 1}, {"redking.msk", 2}}, [&] {
                 s.writeNumber(1, 1);
                 s.writeNumber(2, 2);
             });
         }},
        {"a start that finishes an interrupted save",
         [&](Services& s) {
             rftest::writeFile("redking.fac.tmp", "1\r\n");
             rftest::writeFile("redking.msk.tmp", "2\r\n");
             rftest::writeFile("redking.fac.pair",
                               save::markerText({{"redking.fac.tmp", "redking.fac", hashOf("1\r\n")},
                                                 {"redking.msk.tmp", "redking.msk", hashOf("2\r\n")}}));
             s.completeInterruptedSaves({"redking.fac", "redking.msk"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rftest::ScriptedBackend backend;
        Services services(backend);
        LockProbe probe;
        services.useFileSystem(probe);
        c.run(services);
        ASSERT_EQ(probe.seen.size(), 2u);
        for (const LockProbe::Seen& seen : probe.seen) {
            EXPECT_FALSE(seen.exclusiveFree) << seen.call;
            EXPECT_FALSE(seen.sharedFree) << seen.call;
        }
        EXPECT_EQ(rftest::readFile("redking.msk"), "2\r\n");
        EXPECT_TRUE(LockProbe::lockFree(LOCK_EX)) << "released";
    }
}

// A hold within a hold of the same program adds nothing and waits for nothing; a shared hold may
// not become an exclusive one, which would let another program in between.
TEST(FolderLock, HoldsOfOneProgramNest) {
    rftest::ScratchFolder folder(rftest::ScratchFolder::Enter);
    rftest::ScriptedBackend backend;
    Services services(backend);
    {
        const Services::FolderHold outer = services.holdDataFolder(LockKind::Exclusive);
        {
            const Services::FolderHold inner = services.holdDataFolder(LockKind::Shared);
            services.saveFiles({{"records.sav", 1}}, [&] { services.writeNumber(1, 3); });
        }
        EXPECT_FALSE(LockProbe::lockFree(LOCK_SH)) << "still held by the outer hold";
    }
    EXPECT_TRUE(LockProbe::lockFree(LOCK_EX));
    const Services::FolderHold shared = services.holdDataFolder(LockKind::Shared);
    EXPECT_TRUE(LockProbe::lockFree(LOCK_SH)) << "other readers may read alongside";
    EXPECT_FALSE(LockProbe::lockFree(LOCK_EX));
    EXPECT_THROW((void)services.holdDataFolder(LockKind::Exclusive), std::logic_error);
}

}  // namespace
}  // namespace svc
