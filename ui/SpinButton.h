// TSpinButton: one arrow of a TSpinEdit. It steps once when released over it,
// and, held down, 400 ms after the press and then every 100 ms while the
// pointer stays on it.
#pragma once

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
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Repeat();
    QTimer repeatTimer;
};
