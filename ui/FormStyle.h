// TFormStyle: the desktop's own style, with what the window's design needs of
// it on top.
//  - Tooltips 500 ms after the pointer rests, kept up to 2500 ms (the
//    widgets' tooltip duration), and shown at once when the pointer moves on
//    to another control while one is showing.
//  - Text fields keep their frames at the design's sizes. Some styles (KDE's
//    Breeze) draw a field flat when it is lower than their own text height
//    plus their frame asks; the design's fields are 21-22 px high in any
//    style, so the style is asked as for a field of a height that fits.
//  - Where the desktop asks for high contrast, every field, the button and
//    the info box get an edge of at least 3:1 against the window (WCAG 2.1,
//    1.4.11), whatever the style draws.
#pragma once

#include <QProxyStyle>

class TFormStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int WakeUpMs = 500;
    static constexpr int ShownMs = 2500;
    static constexpr double EdgeContrast = 3.0;

    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

    // Whether the desktop asks for high contrast: Qt says so from 6.10 on;
    // before, GTK's high-contrast themes say it in their name.
    static bool DesktopAsksForHighContrast();
    // The colour of an edge that stands out from the background by at least
    // EdgeContrast: the palette's text colour where it does, else black or
    // white.
    static QColor StrongEdgeColour(const QPalette& palette, const QColor& background);

private:
    // Read once: a style is made with its window.
    const bool highContrast = DesktopAsksForHighContrast();

    void DrawStrongEdge(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
};
