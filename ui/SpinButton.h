// TSpinButton: one arrow of a TSpinEdit. It steps once when released over it,
// and, held down, 400 ms after the press and then every 100 ms while the
// pointer stays on it. Each repeat is aimed at its own time from the press
// (press + 400 + k x 100 ms) with a precise timer, so late timeouts do not add up.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>

class TSpinButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int FirstRepeatMs = 400;
    static constexpr int RepeatMs = 100;

    explicit TSpinButton(Qt::ArrowType arrow, QWidget* parent = nullptr);

signals:
    void Step();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Repeat();
    void ScheduleRepeat();
    QTimer repeatTimer{this};
    QElapsedTimer sincePress;
    qint64 repeatsDue = 0; // repeats whose time has come since the press
};
