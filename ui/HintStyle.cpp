#include "ui/HintStyle.h"

int THintStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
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

#include "moc_HintStyle.cpp"
