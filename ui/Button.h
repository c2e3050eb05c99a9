// TButton: a push button that also clicks on the keys a dialog button would.
// Space (Qt's own), Enter without Shift, Ctrl or Alt, and its accelerator
// letter alone while it has the focus; Alt+letter from anywhere in the window.
#pragma once

#include <QPushButton>

class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
