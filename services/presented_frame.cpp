#include "services/presented_frame.h"

namespace svc {

void PresentedFrame::shown(const Screen& screen) {
    generation_ = screen.generation();
    pixels_ = screen.pixels();
    palette_ = &screen.palette();
    ++count_;
}

bool PresentedFrame::differs(const Screen& screen) {
    if (count_ == 0) return true;
    if (screen.generation() == generation_) return false;
    if (&screen.palette() != palette_ || screen.pixels() != pixels_) return true;
    generation_ = screen.generation();  // the same picture: no need to compare it again
    return false;
}

}  // namespace svc
