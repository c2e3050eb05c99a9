// ErrorBoxText: the text of the error box that reports an error escaping a
// handler, the message with a full stop after it where the message does not
// end in one (or in a character of a lower code).
#include "ui/ErrorBox.h"

#include <QTest>

class ErrorBoxTest : public QObject {
    Q_OBJECT
private slots:
    void errorBoxTextEndsWithAFullStopOnlyAfterHigherCodes_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a letter gets a full stop") << "Chyba"
                                                   << "Chyba.";
        QTest::newRow("a full stop stays single") << "Chyba."
                                                  << "Chyba.";
        QTest::newRow("a comma, below the full stop, stays") << "Chyba,"
                                                             << "Chyba,";
        QTest::newRow("an exclamation mark stays") << "Chyba!"
                                                   << "Chyba!";
        QTest::newRow("a slash, just above, gets one") << "Chyba/"
                                                       << "Chyba/.";
        QTest::newRow("an accented letter gets one")
            << QString::fromUtf8("Chyba č") << QString::fromUtf8("Chyba č.");
        QTest::newRow("empty stays empty") << ""
                                           << "";
    }
    void errorBoxTextEndsWithAFullStopOnlyAfterHigherCodes() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorBoxText(message), shown);
    }
};

QTEST_MAIN(ErrorBoxTest)
#include "ErrorBoxTest.moc"
