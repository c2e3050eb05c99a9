#include "ui/SpinButton.h"

#include "ui/ErrorBox.h"

#include <QMouseEvent>
#include <algorithm>

TSpinButton::TSpinButton(Qt::ArrowType arrow, QWidget* parent) : QToolButton(parent) {
    setArrowType(arrow);
    setFocusPolicy(Qt::NoFocus);
    // Qt's own auto-repeat restarts its delay when the pointer comes back and
    // fires pressed() on each repeat; this timer runs from the press alone.
    repeatTimer.setObjectName(QStringLiteral("repeatTimer"));
    repeatTimer.setSingleShot(true);
    repeatTimer.setTimerType(Qt::PreciseTimer);
    connect(&repeatTimer, &QTimer::timeout, this, [this] { RunHandler([this] { Repeat(); }); });
    connect(this, &QToolButton::clicked, this, [this] { RunHandler([this] { emit Step(); }); });
}

void TSpinButton::mousePressEvent(QMouseEvent* event) {
    QToolButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && isDown()) {
        window()->installEventFilter(this); // once: Qt ignores a repeated install
        sincePress.start();
        repeatsDue = 0;
        ScheduleRepeat();
    }
}

void TSpinButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        repeatTimer.stop();
    QToolButton::mouseReleaseEvent(event);
}

void TSpinButton::ScheduleRepeat() {
    const qint64 due = FirstRepeatMs + repeatsDue * RepeatMs;
    repeatTimer.start(static_cast<int>(std::max<qint64>(0, due - sincePress.elapsed())));
}

bool TSpinButton::eventFilter(QObject* watched, QEvent* event) {
    // A modal box blocked the window and took the mouse: the release will
    // never come here, so the arrow lets go.
    if (watched == window() && event->type() == QEvent::WindowBlocked && isDown()) {
        repeatTimer.stop();
        setDown(false);
    }
    return QToolButton::eventFilter(watched, event);
}

void TSpinButton::Repeat() {
    if (isDown()) // the pointer is still on the button
        emit Step();
    // After a long stall the missed repeats are skipped, not made up in a burst.
    const qint64 sinceFirst = sincePress.elapsed() - FirstRepeatMs;
    repeatsDue = std::max(repeatsDue + 1, sinceFirst / RepeatMs + 1);
    ScheduleRepeat();
}

#include "moc_SpinButton.cpp"
