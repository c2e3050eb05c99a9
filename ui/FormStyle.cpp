/*
 * Sits on top of the desktop's style and passes drawing on to it, changing only tooltip timing,
 * the font metrics given for field frames, and the edges under high contrast. Whether high
 * contrast applies is settled when the style object is made. From then on each field frame, shaped
 * frame and button bevel is first drawn by the base style and then, if the flag is set, outlined
 * in a colour picked against the surrounding background.
 */
#include "ui/FormStyle.h"

#include "ui/Contrast.h"

#include <QFile>
#include <QPainter>
#include <QSettings>
#include <QStyleOption>
#include <QWidget>

#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
#include <QAccessibilityHints>
#include <QGuiApplication>
#include <QStyleHints>
#endif

int TFormStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const {
    switch (hint) {
    case SH_ToolTip_WakeUpDelay:
        return WakeUpMs;
    case SH_ToolTip_FallAsleepDelay:
        return ShownMs + 500; // longer than a tooltip shows, so the next one comes at once
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

void TFormStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
    if (element != PE_FrameLineEdit) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // A style that measures the room for its frame by the option's font gets
    // one whose text fits the field (the field's own text is drawn by the
    // field, in its own font).
    QStyleOption fitting = *option;
    QFont small = widget != nullptr ? widget->font() : QFont();
    // One pixel is the smallest size a font accepts, so the text height the base style derives
    // from these metrics is next to nothing and a low field still passes its check for room. Only
    // the copied option carries them; the edge below uses the caller's option.
    small.setPixelSize(1);
    fitting.fontMetrics = QFontMetrics(small);
    QProxyStyle::drawPrimitive(element, &fitting, painter, widget);
    DrawStrongEdge(option, painter, widget);
}

void TFormStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_ShapedFrame || element == CE_PushButtonBevel)
        DrawStrongEdge(option, painter, widget);
}

void TFormStyle::DrawStrongEdge(const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    if (!highContrast)
        return;
    // Against what surrounds the control: the window's background.
    const QWidget* around = widget != nullptr ? widget->parentWidget() : nullptr;
    // Climbs to the nearest ancestor that fills its own background, or to the topmost one. A field
    // inside a plain, unfilled container is thus judged against the window behind that container.
    while (around != nullptr && !around->autoFillBackground() && around->parentWidget() != nullptr)
        around = around->parentWidget();
    const QPalette& palette = around != nullptr ? around->palette() : option->palette;
    const QColor background = around != nullptr ? palette.color(around->backgroundRole())
                                                : palette.color(QPalette::Window);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(StrongEdgeColour(palette, background), 1));
    // A one-pixel pen without antialiasing draws one pixel beyond the rectangle's width and
    // height, hence the -1: a control of 100 by 21 is drawn as 99 by 20 and its outline covers
    // exactly 100 by 21, with no side clipped.
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

bool TFormStyle::DesktopAsksForHighContrast() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
    // Any other answer is not final: the GTK theme below can still ask for high contrast.
    if (QGuiApplication::styleHints()->accessibility()->contrastPreference() ==
        Qt::ContrastPreference::HighContrast)
        return true;
#endif
    // GTK takes its theme from GTK_THEME ("name" or "name:variant"), else
    // from its settings file.
    QString theme = qEnvironmentVariable("GTK_THEME").section(u':', 0, 0);
    // A theme named in the variable wins and the settings file is not read: "HighContrast:dark"
    // gives "HighContrast". If the file is missing too, the name stays empty and the result is
    // false.
    if (theme.isEmpty()) {
        // An empty XDG_CONFIG_HOME counts as unset, as GTK reads it.
        QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (configHome.isEmpty())
            configHome = qEnvironmentVariable("HOME") + QStringLiteral("/.config");
        const QString file = configHome + QStringLiteral("/gtk-3.0/settings.ini");
        if (QFile::exists(file))
            theme = QSettings(file, QSettings::IniFormat)
                        .value(QStringLiteral("Settings/gtk-theme-name"))
                        .toString();
    }
    // Compared as a prefix so that variants such as "HighContrastInverse" count too.
    return theme.startsWith(QStringLiteral("HighContrast"), Qt::CaseInsensitive);
}

QColor TFormStyle::StrongEdgeColour(const QPalette& palette, const QColor& background) {
    for (const QColor& candidate :
         {palette.color(QPalette::WindowText), palette.color(QPalette::Text)}) {
        if (ContrastRatio(candidate, background) >= EdgeContrast)
            return candidate;
    }
    // The better of the two always reaches EdgeContrast: the ratios of black and white against one
    // background multiply to 21, so the larger is at least 4.58. On the grey 128, 128, 128 black
    // gives about 5.3 and white about 3.9, so black is taken.
    return ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background)
               ? QColor(Qt::black)
               : QColor(Qt::white);
}

#include "moc_FormStyle.cpp"
