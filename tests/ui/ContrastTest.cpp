// ContrastRatio, which judges the info box's colours (TMemo) and the edges
// under high contrast (TFormStyle).
#include "ui/Contrast.h"

#include <QColor>
#include <QTest>
#include <cmath>

// Holds ContrastRatio to figures computed beforehand, one row per pair of colours. The lighter
// colour comes second in most rows and first in the light red one, so a ratio that depended on the
// order would fail.
class ContrastTest : public QObject {
    Q_OBJECT
private slots:
    // Against pairs worked out by hand from the WCAG 2 formula.
    void contrastRatioAgreesWithPairsWorkedOutByHand_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white, the most there is")
            << QColor(0, 0, 0) << QColor(255, 255, 255) << 21.0;
        QTest::newRow("a colour on itself, none")
            << QColor(49, 54, 59) << QColor(49, 54, 59) << 1.0;
        // Red has a luminance of 0.2126, so the ratio is (1 + 0.05) / (0.2126 + 0.05) = 3.998.
        QTest::newRow("red on white") << QColor(255, 0, 0) << QColor(255, 255, 255) << 3.998;
        QTest::newRow("#767676 on white, just enough")
            << QColor(118, 118, 118) << QColor(255, 255, 255) << 4.542;
        QTest::newRow("#777777 on white, just too little")
            << QColor(119, 119, 119) << QColor(255, 255, 255) << 4.478;
        QTest::newRow("blue on black, in either order")
            << QColor(0, 0, 0) << QColor(0, 0, 255) << 2.444;
        QTest::newRow("light red on a dark button face")
            << QColor(255, 112, 112) << QColor(49, 54, 59) << 4.533;
    }
    void contrastRatioAgreesWithPairsWorkedOutByHand() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The expected figures are rounded to three decimals, and the tolerance takes up that
        // rounding; a failure prints the computed ratio to four.
        QVERIFY2(std::abs(ContrastRatio(a, b) - ratio) < 0.001,
                 qPrintable(QString::number(ContrastRatio(a, b), 'f', 4)));
    }
};

QTEST_MAIN(ContrastTest)
#include "ContrastTest.moc"
