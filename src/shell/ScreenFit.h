#pragma once
// The smallest screen the windows are drawn for.

#include <QSize>

// A window, its title bar included, keeps within a screen of this size; a
// larger screen lets the user make it larger.
inline constexpr QSize SmallScreen{1280, 800};

// The size of a window: what its design asks for, grown to what its controls
// need, and no larger than the small screen leaves for it.
QSize FittedWindowSize(QSize design, QSize need);
