#include "shell/ScreenFit.h"

namespace {
// Room for the title bar and the frame a window manager draws around the window.
constexpr QSize kFrameAllowance{8, 40};
} // namespace

QSize FittedWindowSize(QSize design, QSize need)
{
    return design.expandedTo(need).boundedTo(SmallScreen - kFrameAllowance);
}
