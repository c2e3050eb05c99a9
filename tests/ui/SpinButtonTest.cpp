// TSpinButton on its own: one step for a click, and, held down, a step 400 ms
// after the press and then every 100 ms while the pointer stays on it.
#include "ui/SpinButton.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

class SpinButtonTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    TSpinButton* arrow = nullptr;

    QTimer* RepeatTimer() const { return arrow->findChild<QTimer*>("repeatTimer"); }

private slots:
    void init() {
        window = std::make_unique<QWidget>();
        arrow = new TSpinButton(Qt::UpArrow, window.get());
        arrow->setGeometry(0, 0, 16, 11);
        window->resize(100, 60);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() { window.reset(); }

    void clickStepsOnceAndTakesNoFocus_data() {
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<int>("steps");
        QTest::newRow("released over it") << QPoint(8, 5) << 1;
        QTest::newRow("released off it") << QPoint(-20, -20) << 0;
    }
    void clickStepsOnceAndTakesNoFocus() {
        QFETCH(QPoint, release);
        QFETCH(int, steps);
        QSignalSpy stepped(arrow, &TSpinButton::Step);
        QTest::mousePress(arrow, Qt::LeftButton, {}, QPoint(8, 5));
        QTest::mouseRelease(arrow, Qt::LeftButton, {}, release);
        QCOMPARE(stepped.count(), steps);
        QVERIFY(!arrow->hasFocus());
        QVERIFY(!RepeatTimer()->isActive());
    }

    void heldRepeatsAfter400ThenEvery100Ms() {
        QList<qint64> stepTimes;
        QElapsedTimer clock;
        connect(arrow, &TSpinButton::Step, this, [&] { stepTimes << clock.elapsed(); });
        clock.start();
        QTest::mousePress(arrow, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(stepTimes.size(), 6, 5000);
        QTest::mouseRelease(arrow, Qt::LeftButton);
        // The first repeat 400 ms after the press: Qt's own buttons repeat after
        // 300 ms and its spin boxes after 500 ms.
        QVERIFY2(stepTimes.first() >= 400 && stepTimes.first() < 500,
                 qPrintable(QString::number(stepTimes.first())));
        // Five further steps, each aimed at its own time from the press: 500 ms
        // apart at the design's 100 ms (750 at the 150 ms of Qt's spin boxes).
        const qint64 fiveRepeats = stepTimes.at(5) - stepTimes.at(0);
        QVERIFY2(fiveRepeats >= 480 && fiveRepeats < 650, qPrintable(QString::number(fiveRepeats)));
        QVERIFY2(!RepeatTimer()->isActive(),
                 "the release stops the repeat: no step is left to come");
        QCOMPARE(stepTimes.size(), 7); // and, over the arrow, steps once more
    }

    void heldStepsNothingWhileThePointerIsOffIt() {
        QSignalSpy stepped(arrow, &TSpinButton::Step);
        QTest::mousePress(arrow, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(stepped.count(), 1, 5000);
        QTest::mouseMove(arrow, QPoint(-30, -30)); // slides off, still held
        QSignalSpy ticks(RepeatTimer(), &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 3, 5000); // three repeats came...
        QCOMPARE(stepped.count(), 1);                       // ...and stepped nothing
        QTest::mouseMove(arrow);                            // back on it
        QTRY_COMPARE_WITH_TIMEOUT(stepped.count(), 2, 5000);
        QTest::mouseRelease(arrow, Qt::LeftButton);
    }
};

QTEST_MAIN(SpinButtonTest)
#include "SpinButtonTest.moc"
