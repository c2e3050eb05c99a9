// The window's font: a sans-serif font ("MS Sans Serif" on Windows, DejaVu
// Sans elsewhere) whose text height is the design's 13
// pixels at 96 dots per inch, scaled to the screen's resolution.
#pragma once

#include <QFont>

inline constexpr int DesignDpi = 96;
inline constexpr int DesignTextHeight = 13;

// The largest pixel size from 8 to 13 whose text height at 96 dpi is at most
// 13 pixels (11 for DejaVu Sans, whose text height there is 13), scaled by
// logicalDpi / 96 and rounded: 11, 14 and 17 pixels at 96, 120 and 144 dpi.
QFont DesignFont(int logicalDpi);
