// TButton: a push button that also clicks on the keys a dialog button would.
// Space (Qt's own), Enter without Shift, Ctrl or Alt, and its accelerator
// letter alone while it has the focus; Alt+letter from anywhere in the window,
// which clicks at once (Qt's animated click would come 100 ms later, after
// keys typed meanwhile had moved the focus on and clamped a field).
// Its accelerator is underlined whenever the style shows it for any button:
// a style that shows it only while Alt is held (Breeze) has the button
// repainted as Alt goes down and up.
#pragma once

#include <QPushButton>

class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(const QString& caption, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void HandleKeyPress(QKeyEvent* event);
};
