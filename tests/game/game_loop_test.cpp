// The whole program from its start: a hundred games won on their first move, one after another.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/records_table.h"
#include "game/startup.h"
#include "game_fixture.h"
#include "scratch_folder.h"
#include "screen_text.h"

using namespace rftest;
namespace keys = svc::keys;

namespace {

// Plays the menu: every time it is shown a new game starts in which side 1's knight jumps from
// (1,2) onto side 2's king at (8,5). Every other wait for a key gets one.
class GamesBackend : public ScriptedBackend {
public:
    svc::Services* services = nullptr;
    int gamesWanted = 0;
    int gamesStarted = 0;
    std::vector<int32_t> freeStackAtMenu;
    std::deque<std::string> pending = {"x", keys::kUp, keys::kDown, keys::kLeft, keys::kRight, keys::kEnter};

    std::string pollKey(double t, const svc::Screen& s) override {
        pollTimes.push_back(t);
        if (t > timeLimit) throw svc::ProgramEnd{98};
        if (!pending.empty()) {
            std::string k = pending.front();
            pending.pop_front();
            return k;
        }
        if (s.mode() == svc::ScreenMode::LowRes256 && cellShows(s, 18, 9, 'p') && cellShows(s, 11, 12, '1')) {
            freeStackAtMenu.push_back(services->freeStackBytes());
            if (gamesStarted == gamesWanted) return "5";
            ++gamesStarted;
            pending = {keys::kRight, keys::kEnter};
            for (int i = 0; i < 7; ++i) pending.push_back(keys::kDown);
            for (int i = 0; i < 3; ++i) pending.push_back(keys::kRight);
            pending.push_back(keys::kEnter);
            return "1";
        }
        return "x";
    }
};

TEST(GameLoop, AHundredGamesWonOnTheirFirstMoveKeepTheStackFlat) {
    ScratchFolder dir(ScratchFolder::Enter);
    writePieceFiles();
    writeLogo(0);
    GamesBackend backend;
    backend.timeLimit = 24 * 3600.0;
    svc::Services services(backend);
    backend.services = &services;
    backend.gamesWanted = 100;
    rf::Game game(services);
    int status = -1;
    try {
        rf::startUp(game);
    } catch (const svc::ProgramEnd& e) {
        status = e.status;
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(backend.gamesStarted, 100);
    ASSERT_EQ(backend.freeStackAtMenu.size(), 101u);
    EXPECT_EQ(*std::min_element(backend.freeStackAtMenu.begin(), backend.freeStackAtMenu.end()),
              *std::max_element(backend.freeStackAtMenu.begin(), backend.freeStackAtMenu.end()));
    // Every game was booked: 100 played, all won by side 1's knight.
    const auto& t = game.state.recordsTable;
    EXPECT_EQ(t[rf::records::kGamesPlayed], 100);
    EXPECT_EQ(t[rf::records::wins(1)], 100);
    EXPECT_EQ(t[rf::records::kingsKilled(1, rf::Knight)], 100);
    EXPECT_EQ(t[rf::records::wins(2)], 0);
}

}  // namespace
