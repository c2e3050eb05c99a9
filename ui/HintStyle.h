// THintStyle: tooltips 500 ms after the pointer rests, kept up to 2500 ms (the
// widgets' tooltip duration), and shown at once when the pointer moves on to
// another control while one is showing.
#pragma once

#include <QProxyStyle>

class THintStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int WakeUpMs = 500;
    static constexpr int ShownMs = 2500;

    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};
