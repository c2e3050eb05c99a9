#include "ui/SpinButton.h"

#include <QApplication>
#include <QMouseEvent>

TSpinButton::TSpinButton(Qt::ArrowType arrow, QWidget* parent) : QToolButton(parent) {
    setArrowType(arrow);
    setFocusPolicy(Qt::NoFocus);
    // Qt's own auto-repeat restarts its delay when the pointer comes back and
    // fires pressed() on each repeat; this timer runs from the press alone.
    repeatTimer.setSingleShot(true);
    connect(&repeatTimer, &QTimer::timeout, this, &TSpinButton::Repeat);
    connect(this, &QToolButton::clicked, this, &TSpinButton::Step);
}

void TSpinButton::mousePressEvent(QMouseEvent* event) {
    QToolButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && isDown())
        repeatTimer.start(FirstRepeatMs);
}

void TSpinButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        repeatTimer.stop();
    QToolButton::mouseReleaseEvent(event);
}

void TSpinButton::Repeat() {
    // A modal box took the mouse: the release will never come here.
    if (QApplication::activeModalWidget() != nullptr) {
        setDown(false);
        return;
    }
    if (isDown()) // the pointer is still on the button
        emit Step();
    repeatTimer.start(RepeatMs);
}
