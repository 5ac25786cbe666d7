#pragma once
// Taps on the board (the browser page): a tap on a square, while a side chooses its piece or its
// target, types the configured keys that walk the cursor there one square a step, as the
// computer's hands do, and then enter. The turn loop and the move routines read those keys as
// they read the keyboard's. Taps elsewhere, or at any other poll, are dropped.
#include <optional>

#include "core/key_wait.h"
#include "services/backend.h"

namespace rf {

// The board square under a pixel of the screen, if any.
std::optional<Square> squareAtPixel(svc::ScreenPoint point);

// The keys a tap on `target` types: the cursor's steps from where it stands, then enter.
std::vector<std::string> tapKeys(const GameState& s, Square target);

class TapWalk : public PollAnswerer {
public:
    // One poll of the person's keyboard; a tap on a square of the board at the piece or target
    // choice becomes its keys, the first of them the answer to this poll.
    std::string poll(Game& g, KeyWait wait) override;
};

}  // namespace rf
