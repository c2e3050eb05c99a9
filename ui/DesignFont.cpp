#include "ui/DesignFont.h"

#include <QFontMetricsF>
#include <cmath>

namespace {

// The design's character height (8 points at 96 dpi), and the sizes searched;
// the smallest is taken when even it is taller than the design's text.
constexpr int DesignPixelSize = 11;
constexpr int SmallestPixelSize = 8;
constexpr int LargestPixelSize = 13;

// The design's font where it exists: Windows maps "MS Sans Serif" to its own
// sans serif. Elsewhere DejaVu Sans, which every Debian desktop has.
QString FontFamily() {
#ifdef Q_OS_WIN
    return QStringLiteral("MS Sans Serif");
#else
    return QStringLiteral("DejaVu Sans");
#endif
}

int Scaled(int pixelSize, int logicalDpi) {
    return std::max(1, static_cast<int>(std::lround(pixelSize * logicalDpi / double{DesignDpi})));
}

} // namespace

QFont DesignFont(int logicalDpi) {
    QFont font(FontFamily());
    font.setStyleHint(QFont::SansSerif);
    // A font's ascent and descent grow in proportion to its size, so the
    // metrics of one size tell the text height of every other: one font is
    // loaded, at the size the window most likely uses, instead of one per
    // candidate size.
    font.setPixelSize(Scaled(DesignPixelSize, logicalDpi));
    const QFontMetricsF metrics(font);
    const double ascentPerPixel = metrics.ascent() / font.pixelSize();
    const double descentPerPixel = metrics.descent() / font.pixelSize();
    // QFontMetrics rounds the ascent and the descent each to whole pixels.
    const auto textHeight = [&](int size) {
        return std::lround(size * ascentPerPixel) + std::lround(size * descentPerPixel);
    };
    int designSize = SmallestPixelSize;
    for (int size = SmallestPixelSize; size <= LargestPixelSize; ++size)
        if (textHeight(size) <= DesignTextHeight)
            designSize = size;
    if (designSize != DesignPixelSize)
        font.setPixelSize(Scaled(designSize, logicalDpi));
    return font;
}
