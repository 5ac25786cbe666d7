// The node budget holds from the first node, quiescence included, on crowded boards where one
// iteration alone takes millions of nodes.
#include <gtest/gtest.h>

#include "engine/search.h"
#include "parse_position.h"

namespace {

using rftest::parse;

// Both sides crowded with pieces that reach each other's king with the wide knight jumps.
const char* const kCrowded[] = {
    "....n.BR\nK.bb.n.p\nnN.kBB..\np...b..p\nqn.rBN..\n.R.p....\nr.n.N..R\n.N.bB...\n1\n",
    "RNBQKBNR\nPPPPPPPP\n........\n........\n........\n........\npppppppp\nrnbqkbnr\n2\n",
    "N.NnK.nN\nPPnPPNPP\n..B.b...\n.q.Q....\n...r.R..\n..b..B..\nppNpnppp\nn..nk..n\n1\n",
};

TEST(NodeBudget, HoldsFromTheFirstNode) {
    for (const char* text : kCrowded) {
        const engine::Position p = parse(text);
        SCOPED_TRACE(engine::formatPosition(p));
        for (uint64_t budget : {1ULL, 50ULL, 200ULL, 2000ULL}) {
            engine::SearchSettings s;
            s.nodeBudget = budget;
            const engine::SearchResult r = engine::search({}, p, s);
            EXPECT_LE(r.nodes, budget) << "budget " << budget;
        }
        const engine::SearchResult level1 = engine::chooseMove(p, 1);
        EXPECT_LE(level1.nodes, engine::levelSettings(1).nodeBudget);
    }
}

}  // namespace
