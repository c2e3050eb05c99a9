// The rhythm of a held spin arrow: ten holds of the day field's up arrow, each
// long enough for ten steps, with the time of every step from the press set
// against its design time (400 ms, then every 100 ms). A benchmark, not a
// test: on a loaded machine a step may come late, and this says by how much.
//   QT_QPA_PLATFORM=offscreen bench/arrow_rhythm
#include "ui/SpinButton.h"
#include "ui/SpinEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int Holds = 10;
constexpr int StepsPerHold = 10;

double DesignMs(int step) {
    return TSpinButton::FirstRepeatMs + step * TSpinButton::RepeatMs;
}

void SendMouse(QWidget* button, QEvent::Type type) {
    const QPointF centre = QRectF(button->rect()).center();
    QMouseEvent event(type, centre, button->mapToGlobal(centre), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(button, &event);
}

// The times of the steps of one hold, in ms from the press.
std::vector<double> Hold(TSpinEdit& field) {
    std::vector<double> steps;
    QElapsedTimer sincePress;
    const auto connection = QObject::connect(field.UpButton(), &TSpinButton::Step, [&] {
        steps.push_back(double(sincePress.nsecsElapsed()) / 1e6);
    });
    field.SetValue(0);
    QEventLoop loop;
    // Released halfway between the last step wanted and the next one.
    QTimer::singleShot(int(DesignMs(StepsPerHold - 1)) + TSpinButton::RepeatMs / 2, &loop,
                       &QEventLoop::quit);
    sincePress.start();
    SendMouse(field.UpButton(), QEvent::MouseButtonPress);
    loop.exec();
    QObject::disconnect(connection); // the release's own step is not a repeat
    SendMouse(field.UpButton(), QEvent::MouseButtonRelease);
    return steps;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    TSpinEdit field;
    field.SetRange(0, 1'000'000);
    field.resize(60, 22);
    field.show();

    std::vector<std::vector<double>> byStep(StepsPerHold);
    int wrongCounts = 0;
    for (int hold = 0; hold < Holds; ++hold) {
        const std::vector<double> steps = Hold(field);
        if (steps.size() != StepsPerHold)
            ++wrongCounts;
        for (std::size_t step = 0; step < std::min<std::size_t>(steps.size(), StepsPerHold); ++step)
            byStep[step].push_back(steps[step]);
    }

    std::printf("%d holds of %d steps; step times from the press in ms\n", Holds, StepsPerHold);
    std::printf("%5s %8s %9s %9s %9s %12s\n", "step", "design", "median", "min", "max",
                "worst error");
    double worst = 0;
    for (int step = 0; step < StepsPerHold; ++step) {
        std::vector<double> times = byStep[step];
        std::sort(times.begin(), times.end());
        if (times.empty())
            continue;
        const double design = DesignMs(step);
        const double error =
            std::max(std::abs(times.front() - design), std::abs(times.back() - design));
        worst = std::max(worst, error);
        std::printf("%5d %8.0f %9.2f %9.2f %9.2f %12.2f\n", step + 1, design,
                    times[times.size() / 2], times.front(), times.back(), error);
    }
    std::printf("every step within %.2f ms of its design time", worst);
    if (wrongCounts > 0)
        std::printf("; %d holds did not make exactly %d steps", wrongCounts, StepsPerHold);
    std::printf("\n");
    return wrongCounts > 0 ? 1 : 0;
}
