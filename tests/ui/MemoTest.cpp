// TMemo, the info and message box, as the window holds it (its size, its
// frame and its wrapping are the window's): its colours in every scheme, its
// wrapping, and pastes of any length.
#include "ui/Memo.h"

#include "app/Application.h"
#include "calc/Weekday.h"
#include "tests/ui/WindowFixture.h"
#include "ui/Contrast.h"
#include "ui/SpinEdit.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <memory>

namespace {

// The value also serves as the index into the three designed colours in
// infoBoxIsReadableInEveryScheme, so the order must match that array: 0 the window text, 1 black,
// 2 red.
enum TMemoState { AtStart, AfterWeekday, AfterRejection };
enum TScheme { DefaultScheme, DarkScheme, TranslucentDarkScheme };

} // namespace

// Each row of test data gets a window of its own from init, so no text carries over from one row
// to the next. The palette belongs to the whole application and would carry over, which is why
// cleanup puts it back.
class MemoTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    // Read once, before a test has changed the palette.
    QPalette schemeAtStart;

    // Goes through the window's own computation, so the box gets its text and colour as it would
    // from a user's input. 1. 2. 2001 is a valid date; 30. 2. 2001 is rejected, as that February
    // has 28 days. AtStart leaves the window as it opened.
    void BringMemoTo(TMemoState state) {
        if (state == AtStart)
            return;
        form->SpinEdit1->Editor()->setText(state == AfterWeekday ? "1" : "30");
        form->SpinEdit2->Editor()->setText("2");
        form->SpinEdit3->Editor()->setText("2001");
        form->Button1Click();
    }

private slots:
    void initTestCase() { schemeAtStart = QApplication::palette(); }
    void init() {
        form = std::make_unique<TForm1>();
        QVERIFY(ShowActive(*form));
    }
    // QTest calls this after a failed row too, so a dark palette can't leak into the next one. The
    // window goes first and so never sees the palette change back.
    void cleanup() {
        form.reset();
        QApplication::setPalette(schemeAtStart);
    }

    void infoBoxIsReadableInEveryScheme_data() {
        QTest::addColumn<int>("scheme");
        QTest::addColumn<int>("state");
        QTest::newRow("default scheme at start is the window text")
            << int(DefaultScheme) << int(AtStart);
        QTest::newRow("default scheme after a weekday is exactly black")
            << int(DefaultScheme) << int(AfterWeekday);
        QTest::newRow("default scheme after a rejection is exactly red")
            << int(DefaultScheme) << int(AfterRejection);
        for (const auto& [name, scheme] : {std::pair("dark", DarkScheme),
                                           std::pair("translucent dark", TranslucentDarkScheme)}) {
            QTest::addRow("%s scheme at start", name) << int(scheme) << int(AtStart);
            QTest::addRow("%s scheme after a weekday", name) << int(scheme) << int(AfterWeekday);
            QTest::addRow("%s scheme after a rejection", name)
                << int(scheme) << int(AfterRejection);
        }
    }
    void infoBoxIsReadableInEveryScheme() {
        QFETCH(int, scheme);
        QFETCH(int, state);
        // By now init has opened a window under the starting palette. The second call builds
        // another under the new palette and then drops the first, so this test covers opening
        // under a scheme; the change under an open window has its own test.
        if (scheme != DefaultScheme) {
            QApplication::setPalette(scheme == DarkScheme ? DarkPalette()
                                                          : TranslucentDarkPalette());
            init(); // the window as it opens under the scheme
        }
        BringMemoTo(TMemoState(state));
        const QColor text = form->Memo1->FontColour();
        const QColor background = form->Memo1->BackgroundColour();
        if (scheme == TranslucentDarkScheme) {
            // Judged as drawn: the box's pixels between its lines of text.
            QCOMPARE(background.alpha(), 255);
            // The colour the box reports must be the one it paints, or the contrast worked out
            // below would say nothing about what is seen.
            const QImage drawn = form->Memo1->grab().toImage();
            QCOMPARE(drawn.pixelColor(drawn.width() / 2, drawn.height() - 8), background);
        } else {
            QCOMPARE(background, form->palette().color(QPalette::Button));
        }
        if (scheme != DefaultScheme) {
            const double contrast = ContrastRatio(text, background);
            qInfo("contrast %.2f : 1 (%s on %s)", contrast, qPrintable(text.name()),
                  qPrintable(background.name()));
            QVERIFY(contrast >= 4.5);
            // A rejection stays recognisably red; the info text is not red.
            const int hue = text.hsvHue(); // -1 for a grey
            // Red lies where the hue circle closes, so both ends count: 0 to 20 and 340 upwards.
            // The saturation bound keeps out pale tints: (255, 128, 128) has hue 0 and saturation
            // 0.50 and passes, (255, 200, 200) has 0.22 and doesn't.
            const bool red = hue >= 0 && (hue <= 20 || hue >= 340) && text.hsvSaturationF() >= 0.4;
            // The equality checks both directions: a rejection that isn't red fails, and so does
            // any other text that is.
            QVERIFY2(red == (state == AfterRejection), qPrintable(text.name()));
        } else {
            const QColor designed[] = {form->palette().color(QPalette::WindowText), QColor(0, 0, 0),
                                       QColor(255, 0, 0)};
            QCOMPARE(text, designed[state]);
        }
    }

    void infoBoxFollowsASchemeChangeAndKeepsItsText() {
        BringMemoTo(AfterRejection);
        QApplication::setPalette(DarkPalette());
        // The open window may take up the new palette only once events are handled, so this waits
        // for it. The checks after it rely on that wait and read the box directly.
        QTRY_COMPARE(form->Memo1->BackgroundColour(), DarkPalette().color(QPalette::Button));
        QCOMPARE(form->Memo1->toPlainText(), QString::fromUtf8(CommonFebruaryMessage.data()));
        QVERIFY(ContrastRatio(form->Memo1->FontColour(), form->Memo1->BackgroundColour()) >= 4.5);
        QApplication::setPalette(schemeAtStart);
        // Back in the first scheme the rejection must be the exact designed red again, not the
        // shade chosen for the dark one.
        QTRY_COMPARE(form->Memo1->FontColour(), QColor(255, 0, 0));
        QCOMPARE(form->Memo1->BackgroundColour(), schemeAtStart.color(QPalette::Button));
    }

    void infoBoxWrapsLongLinesAndWordsWithinItsWidth_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("the 30-day message wraps at its blanks")
            << QString::fromUtf8(ThirtyDayMonthMessage.data());
        QTest::newRow("a word wider than the box is broken at its edge") << QString(60, u'W');
    }
    void infoBoxWrapsLongLinesAndWordsWithinItsWidth() {
        QFETCH(QString, line);
        form->Memo1->setPlainText(line);
        // Neither text has a line break, so the first block holds all of it, and more than one
        // line in its layout means that it was wrapped.
        const QTextLayout* layout = form->Memo1->document()->firstBlock().layout();
        QVERIFY(layout->lineCount() > 1);
        for (int i = 0; i < layout->lineCount(); ++i)
            QVERIFY(layout->lineAt(i).naturalTextWidth() <= form->Memo1->viewport()->width());
        QVERIFY(!form->Memo1->horizontalScrollBar()->isVisible());
        QVERIFY(!form->Memo1->verticalScrollBar()->isVisible());
    }

    // A word longer than any line breaks anywhere; while the box holds one,
    // every line does, and once it is gone lines break at blanks again.
    void infoBoxBreaksAtBlanksAgainOnceALongWordIsGone() {
        const QString message = QString::fromUtf8(ThirtyDayMonthMessage.data());
        const QString longWord(TMemo::LongestWrappedWord + 1, QChar(u'W'));
        // Looks at the last character of each line, where a blank stays when the line breaks after
        // it: "ab cd" broken after the blank has a first line of start 0 and length 3, and
        // character 2 is the blank. The last line is left out, as it ends with the text.
        const auto linesEndAtBlanks = [&] {
            const QTextBlock block = form->Memo1->document()->firstBlock();
            for (int i = 0; i + 1 < block.layout()->lineCount(); ++i) {
                const QTextLine line = block.layout()->lineAt(i);
                if (!block.text().at(line.textStart() + line.textLength() - 1).isSpace())
                    return false;
            }
            return true;
        };
        form->Memo1->setPlainText(message);
        QVERIFY(linesEndAtBlanks());

        // One character over the limit, then a blank and the message. With everything selected,
        // the paste replaces the old text.
        QApplication::clipboard()->setText(longWord + u' ' + message);
        form->Memo1->setFocus(Qt::TabFocusReason);
        form->Memo1->selectAll();
        form->Memo1->paste();
        QVERIFY(form->Memo1->WrapsAnywhere());
        QTest::keyClick(form->Memo1, Qt::Key_Backspace); // typing keeps the mode
        QVERIFY(form->Memo1->WrapsAnywhere());

        // Takes out the long word and the blank after it, from the start of the document. What is
        // left is the message without its last character, which the Backspace above removed.
        QTextCursor cursor(form->Memo1->document());
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor,
                            longWord.size() + 1);
        cursor.removeSelectedText();
        QVERIFY(!form->Memo1->WrapsAnywhere());
        QCOMPARE(form->Memo1->toPlainText(), message.chopped(1));
        QVERIFY(linesEndAtBlanks());
    }

    // The box takes a megabyte of lines, and one word of a megabyte, whole;
    // the window still answers at once, and a computation replaces them.
    void megabytePastesArriveWholeAndAreAnswered() {
        const QString megabyte(1 << 20, QChar(u'7'));
        QElapsedTimer clock;
        clock.start();
        // Each line is 20 characters with its line break, so 65536 of them make 1310720
        // characters. The other paste is 1048576 sevens without a single blank.
        const QString lines = QString("7777777 777777 7777\n").repeated(1 << 16);
        for (const QString& pasted : {lines, megabyte}) {
            QApplication::clipboard()->setText(pasted);
            form->Memo1->setFocus(Qt::TabFocusReason);
            form->Memo1->selectAll();
            form->Memo1->paste();
            QCOMPARE(form->Memo1->toPlainText(), pasted);
            // The key goes to the box itself while it holds the whole paste, so the shortcut must
            // work from there. InfoText in place of the paste shows that the computation ran.
            QTest::keyClick(form->Memo1, Qt::Key_P, Qt::AltModifier);
            QCOMPARE(form->Memo1->toPlainText(), InfoText);
        }
        // One limit, in milliseconds, for both rounds together, with building the lines included.
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    }
};

VIKOREL_WINDOW_TEST_MAIN(MemoTest)

#include "MemoTest.moc"
