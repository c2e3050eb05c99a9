// The spin field on its own: reading, typing, clamping, stepping by its
// arrows. How an arrow repeats while held is in SpinButtonTest.
#include "ui/SpinEdit.h"

#include "ui/SpinButton.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// One key as the platform delivers it: X11 gives Delete the text U+007F and
// Ctrl+letter its control code.
struct TKeyStroke {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    // Held apart from Key because the two need not agree: Home comes with no text at all, while
    // Delete comes with a character that must not be taken for typing.
    QString Text;
};
using TKeyStrokes = QList<TKeyStroke>;
// QTest keeps a table's cells by their meta-type, so addColumn and QFETCH can carry a list of
// strokes only once Qt knows the type.
Q_DECLARE_METATYPE(TKeyStrokes)

void Send(QWidget* target, const TKeyStrokes& keys) {
    // sendEvent delivers at once and takes no ownership, so the events can live on the stack and
    // each press is handled before its release. Building the events here, not with
    // QTest::keyClick, lets a row choose the exact text that goes with a key.
    for (const TKeyStroke& k : keys) {
        QKeyEvent press(QEvent::KeyPress, k.Key, k.Modifiers, k.Text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, k.Key, k.Modifiers, k.Text);
        QApplication::sendEvent(target, &release);
    }
}

// QTest runs each private slot as a test, once for each row of the table that the slot of the same
// name ending in _data fills. Nearly every run builds its own field, so rows do not see each
// other's text; the clipboard and the default locale belong to the whole process and do outlast a
// run.
class SpinEditTest : public QObject {
    Q_OBJECT

    // A day field, focused, beside another control to move the focus to.
    struct TFixture {
        // Declared before the two controls because they are built with it as their parent; it
        // deletes them when the fixture goes.
        QWidget window;
        // Created before the other control, which puts it first in the Tab order:
        // tabToTheNextControlClamps relies on Tab leading from here to there.
        TSpinEdit* field = new TSpinEdit(&window);
        QLineEdit* other = new QLineEdit(&window);
        TFixture() {
            // The minimum is also what unreadable text reads as, so a 1 expected in the tables is
            // often this bound and not a number found in the text.
            field->SetRange(1, 31);
            // Gives the field the text "1" to begin with, the text that typingIsFiltered expects
            // back when the only key typed is refused.
            field->SetValue(1);
            field->setGeometry(0, 0, 60, 22);
            other->setGeometry(0, 40, 60, 22);
            window.show();
            window.activateWindow();
            // Asked for before the window is active: Qt remembers the choice and gives the field
            // the focus on activation, which the next line waits for.
            field->setFocus(Qt::OtherFocusReason);
            QVERIFY(QTest::qWaitForWindowActive(&window));
        }
        // Goes past the keyboard filter and the clamping, so a test can start from text such as
        // "40" or "$FF". It also leaves the cursor at the end and the undo history empty.
        void SetText(const QString& text) { field->Editor()->setText(text); }
    };

private slots:
    void readsTheValueFromTheText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("plain decimal") << "12" << 12;
        QTest::newRow("leading blanks are skipped") << "   7" << 7;
        QTest::newRow("plus sign and leading zeros") << "+007" << 7;
        QTest::newRow("negative") << "-40" << -40;
        QTest::newRow("above the range is not clamped on reading") << "40" << 40;
        QTest::newRow("smallest int32") << "-2147483648" << INT32_MIN;
        QTest::newRow("largest int32") << "2147483647" << INT32_MAX;
        // One more than the largest int32, so the text counts as unreadable and gives the minimum
        // 1. The 40 above is readable though out of range, and comes back as 40.
        QTest::newRow("beyond int32 reads as the minimum") << "2147483648" << 1;
        QTest::newRow("far beyond int32 reads as the minimum") << "99999999999999999999" << 1;
        QTest::newRow("dollar hex") << "$1F" << 31;
        QTest::newRow("0x hex") << "0x10" << 16;
        // Either case serves for the prefix and for the digits: 1 * 16 + 10 = 26.
        QTest::newRow("X hex") << "X1a" << 26;
        QTest::newRow("x hex") << "x1F" << 31;
        // All 32 bits are set, which as a signed number is -1; the same eight digits are not cut
        // down to the largest int32.
        QTest::newRow("hex is two's complement") << "$FFFFFFFF" << -1;
        QTest::newRow("hex with leading zeros beyond eight digits") << "0x000000001" << 1;
        // This is 2 to the power of 32, one bit too wide, so it falls back to the minimum.
        QTest::newRow("nine significant hex digits") << "$100000000" << 1;
        QTest::newRow("signed hex") << "-$10" << 1;
        QTest::newRow("lone hex prefix") << "$" << 1;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("lone minus") << "-" << 1;
        // Blanks are skipped only in front: one behind the digits makes the whole text unreadable,
        // giving 1 and not 12.
        QTest::newRow("trailing blank") << "12 " << 1;
        QTest::newRow("decimal separator") << "1,5" << 1;
        QTest::newRow("octal-looking is decimal") << "010" << 10;
        // The Arabic-Indic digits one and two would give 12 if digits of other scripts were read
        // as numbers.
        QTest::newRow("non-ASCII digits") << QString::fromUtf8("١٢") << 1;
    }
    void readsTheValueFromTheText() {
        QFETCH(QString, text);
        QFETCH(int, value);
        // Reading needs neither a window nor the focus, so a bare field will do.
        TSpinEdit field;
        field.SetRange(1, 31);
        field.Editor()->setText(text);
        QCOMPARE(field.Value(), value);
        QCOMPARE(field.Text(), text); // reading never rewrites
    }

    void typingIsFiltered_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("refused");
        QTest::newRow("digits replace the selection") << "15"
                                                      << "15" << 0;
        QTest::newRow("day 40 stays as typed") << "40"
                                               << "40" << 0;
        QTest::newRow("lone minus") << "-"
                                    << "-" << 0;
        QTest::newRow("plus") << "+3"
                              << "+3" << 0;
        // The "1" is selected when the letter arrives and is still there afterwards: a refused key
        // must not delete the selection either.
        QTest::newRow("letter is refused") << "a"
                                           << "1" << 1;
        // The first digit replaces the selection, the blank is dropped with one refusal, and the 2
        // then follows directly: "12".
        QTest::newRow("blank is refused") << "1 2"
                                          << "12" << 1;
        QTest::newRow("accented letter is refused") << QString::fromUtf8("č") << "1" << 1;
        QTest::newRow("non-ASCII digit is refused") << QString::fromUtf8("٣") << "1" << 1;
    }
    void typingIsFiltered() {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, refused);
        TFixture f;
        f.field->Editor()->selectAll();
        QSignalSpy refusals(f.field, &TSpinEdit::TypingRefused);
        for (QChar c : typed) { // as the keyboard delivers them, any character
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(f.field->Editor(), &press);
        }
        QCOMPARE(f.field->Text(), text);
        QCOMPARE(refusals.count(), refused);
    }

    // The rows give no expected text, since the plain line edit's result is the measure. Both
    // start from "1234" with the cursor at the end: Home and Delete give "234", Backspace gives
    // "123", and Shift+Left twice with Delete gives "12".
    void editingKeysWorkAsInAPlainTextField_data() {
        QTest::addColumn<TKeyStrokes>("keys");
        const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier,
                                    ctrl = Qt::ControlModifier;
        const TKeyStroke home{Qt::Key_Home, none, {}};
        const TKeyStroke del{Qt::Key_Delete, none, QString(QChar(0x7f))};
        QTest::newRow("Delete with X11's text U+007F") << TKeyStrokes{home, del};
        QTest::newRow("Shift+Delete cuts")
            << TKeyStrokes{{Qt::Key_End, shift, {}}, {Qt::Key_Delete, shift, QString(QChar(0x7f))}};
        QTest::newRow("Backspace") << TKeyStrokes{{Qt::Key_Backspace, none, "\b"}};
        QTest::newRow("Shift+Left selects, Delete removes")
            << TKeyStrokes{{Qt::Key_Left, shift, {}}, {Qt::Key_Left, shift, {}}, del};
        QTest::newRow("Ctrl+A then Delete")
            << TKeyStrokes{{Qt::Key_A, ctrl, QString(QChar(0x01))}, del};
        // Pasting twice shows that the cut text stays on the clipboard: "1234" becomes empty, then
        // "12341234".
        QTest::newRow("Ctrl+X then Ctrl+V") << TKeyStrokes{{Qt::Key_A, ctrl, QString(QChar(0x01))},
                                                           {Qt::Key_X, ctrl, QString(QChar(0x18))},
                                                           {Qt::Key_V, ctrl, QString(QChar(0x16))},
                                                           {Qt::Key_V, ctrl, QString(QChar(0x16))}};
        QTest::newRow("Delete then Ctrl+Z, Ctrl+Y")
            << TKeyStrokes{home,
                           del,
                           del,
                           {Qt::Key_Z, ctrl, QString(QChar(0x1a))},
                           {Qt::Key_Y, ctrl, QString(QChar(0x19))}};
        // Control keys a line edit does nothing with: neither typed nor refused.
        QTest::newRow("Escape with X11's text U+001B")
            << TKeyStrokes{{Qt::Key_Escape, none, QString(QChar(0x1b))}};
        QTest::newRow("unbound Ctrl+Q with its control code")
            << TKeyStrokes{{Qt::Key_Q, ctrl, QString(QChar(0x11))}};
        QTest::newRow("Ctrl+C then Shift+Insert")
            << TKeyStrokes{{Qt::Key_A, ctrl, QString(QChar(0x01))},
                           {Qt::Key_C, ctrl, QString(QChar(0x03))},
                           {Qt::Key_End, none, {}},
                           {Qt::Key_Insert, shift, {}}};
    }
    void editingKeysWorkAsInAPlainTextField() {
        QFETCH(TKeyStrokes, keys);
        TFixture f;
        f.field->SetRange(0, 99999999); // no clamping between the two runs
        f.other->setText("1234");
        f.other->setFocus(Qt::OtherFocusReason);
        // The plain field goes first and its outcome is kept, so the expectation follows the key
        // bindings of whatever platform the test runs on.
        Send(f.other, keys);
        const QString plainField = f.other->text();
        const int plainCursor = f.other->cursorPosition();
        f.field->Editor()->setFocus(Qt::OtherFocusReason);
        // Set after the focus has moved, so the keys meet the same start as in the plain field:
        // cursor at the end, nothing to undo.
        f.SetText("1234");
        QSignalSpy refusals(f.field, &TSpinEdit::TypingRefused);
        Send(f.field->Editor(), keys);
        QCOMPARE(f.field->Text(), plainField);
        QCOMPARE(f.field->Editor()->cursorPosition(), plainCursor);
        // Catches a filter that takes U+007F or another control code for a refused character,
        // which the text alone would not show.
        QCOMPARE(refusals.count(), 0);
    }

    // Ctrl does not turn every key's text into a control code: the keypad's * still arrives as
    // "*". The text decides, then, and a filter that let through everything with Ctrl held would
    // put these characters in the field.
    void refusedCharactersStayOutWhateverModifiersAreHeld_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        const int keypadCtrl = Qt::KeypadModifier | Qt::ControlModifier;
        QTest::newRow("Ctrl+keypad *") << int(Qt::Key_Asterisk) << keypadCtrl << "*";
        QTest::newRow("Ctrl+keypad /") << int(Qt::Key_Slash) << keypadCtrl << "/";
        QTest::newRow("Ctrl+Shift+letter with its letter")
            << int(Qt::Key_Q) << int(Qt::ControlModifier | Qt::ShiftModifier) << "Q";
        QTest::newRow("keypad * alone") << int(Qt::Key_Asterisk) << int(Qt::KeypadModifier) << "*";
    }
    void refusedCharactersStayOutWhateverModifiersAreHeld() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        TFixture f;
        f.SetText("1");
        // Puts the cursor behind the "1" with nothing selected, so a character let through would
        // show as "1*".
        f.field->Editor()->end(false);
        Send(f.field->Editor(), {{Qt::Key(key), Qt::KeyboardModifiers(modifiers), text}});
        QCOMPARE(f.field->Text(), QString("1"));
    }

    void decimalSeparatorOfTheLocaleIsAccepted() {
        // Slovak writes a comma as its decimal separator. The default is changed before the
        // fixture builds the field, so the field finds it from the start.
        QLocale::setDefault(QLocale(QLocale::Slovak));
        TFixture f;
        f.SetText("1");
        f.field->Editor()->end(false);
        QTest::keyClicks(f.field->Editor(), ",5");
        QCOMPARE(f.field->Text(), QString("1,5"));
        // The default locale is shared by the process; the tests that follow expect the C locale
        // again.
        QLocale::setDefault(QLocale::c());
    }

    // Return and the keypad's Enter both reach the handler as a carriage return. The 40 stays,
    // which shows that Enter alone does not clamp, and the focus stays too.
    void enterGoesToTheKeyHandlerNotTheText() {
        TFixture f;
        f.SetText("40");
        QList<char16_t> keys;
        // The handler gets the character by reference; this one only records it and leaves it
        // unchanged.
        connect(f.field, &TSpinEdit::KeyPress, f.field, [&](char16_t& key) { keys << key; });
        QSignalSpy refusals(f.field, &TSpinEdit::TypingRefused);
        QTest::keyClick(f.field->Editor(), Qt::Key_Return);
        QTest::keyClick(f.field->Editor(), Qt::Key_Enter);
        QCOMPARE(keys, (QList<char16_t>{u'\r', u'\r'}));
        QCOMPARE(f.field->Text(), QString("40"));
        QCOMPARE(refusals.count(), 0);
        QVERIFY(f.field->Editor()->hasFocus());
    }

    // Alt with a letter is how Qt reaches mnemonics, so the field must not answer it with a
    // refusal.
    void altLetterIsNeitherTypedNorRefused() {
        TFixture f;
        f.SetText("5");
        QSignalSpy refusals(f.field, &TSpinEdit::TypingRefused);
        QTest::keyClick(f.field->Editor(), Qt::Key_P, Qt::AltModifier);
        QCOMPARE(f.field->Text(), QString("5"));
        QCOMPARE(refusals.count(), 0);
    }

    // When a window or a menu takes the focus, the user is still in the middle of this field, so
    // the text is left alone. Otherwise a readable number outside 1 to 31 is replaced by the
    // nearer bound: $FF is 255 and becomes 31. Text that is in range or unreadable keeps its form.
    void clampsOnlyWhenTheFocusMovesToAnotherControl_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("after");
        QTest::newRow("40 then Tab is 31") << "40" << int(Qt::TabFocusReason) << "31";
        QTest::newRow("0 then Shift+Tab is 1") << "0" << int(Qt::BacktabFocusReason) << "1";
        QTest::newRow("-5 then a click elsewhere is 1") << "-5" << int(Qt::MouseFocusReason) << "1";
        QTest::newRow("$FF then Tab is 31") << "$FF" << int(Qt::TabFocusReason) << "31";
        QTest::newRow("+05 in range keeps its form") << "+05" << int(Qt::TabFocusReason) << "+05";
        QTest::newRow("empty stays empty") << "" << int(Qt::TabFocusReason) << "";
        QTest::newRow("1,5 stays") << "1,5" << int(Qt::TabFocusReason) << "1,5";
        QTest::newRow("40 kept when another window is activated")
            << "40" << int(Qt::ActiveWindowFocusReason) << "40";
        QTest::newRow("40 kept when a context menu opens")
            << "40" << int(Qt::PopupFocusReason) << "40";
    }
    void clampsOnlyWhenTheFocusMovesToAnotherControl() {
        QFETCH(QString, text);
        QFETCH(int, reason);
        QFETCH(QString, after);
        TFixture f;
        f.SetText(text);
        // Sent straight to the editor, so each reason can be tried without opening a menu or a
        // second window; the focus itself does not move.
        QFocusEvent focusOut(QEvent::FocusOut, Qt::FocusReason(reason));
        QApplication::sendEvent(f.field->Editor(), &focusOut);
        QCOMPARE(f.field->Text(), after);
    }

    // The same clamping by the real route, where Qt moves the focus and supplies the reason
    // itself.
    void tabToTheNextControlClamps() {
        TFixture f;
        f.SetText("40");
        QTest::keyClick(f.field->Editor(), Qt::Key_Tab);
        QVERIFY(f.other->hasFocus());
        QCOMPARE(f.field->Text(), QString("31"));
    }

    // A step reads the text as Value does, moves by one, keeps the result within the range and
    // writes it as plain decimal. On 40, Up makes 41, held to 31; on empty text it makes 1 + 1 =
    // 2; on "+05" it writes "6".
    void steps_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("after");
        QTest::newRow("Up adds one") << "5" << int(Qt::Key_Up) << 0 << "6";
        QTest::newRow("Down subtracts one") << "5" << int(Qt::Key_Down) << 0 << "4";
        QTest::newRow("Up on 40 gives 31") << "40" << int(Qt::Key_Up) << 0 << "31";
        QTest::newRow("Up on 31 stays 31") << "31" << int(Qt::Key_Up) << 0 << "31";
        QTest::newRow("Down on 1 stays 1") << "1" << int(Qt::Key_Down) << 0 << "1";
        QTest::newRow("Up on empty gives 2") << "" << int(Qt::Key_Up) << 0 << "2";
        QTest::newRow("Up writes plain decimal") << "+05" << int(Qt::Key_Up) << 0 << "6";
        // Adding one to this value in an int would overflow, so the bound has to take effect
        // without that sum.
        QTest::newRow("Up on largest int32 does not overflow")
            << "2147483647" << int(Qt::Key_Up) << 0 << "31";
        // Qt's own spin boxes can take larger steps with a modifier held or with PageUp; this
        // field does neither.
        QTest::newRow("Shift+Up steps the same")
            << "5" << int(Qt::Key_Up) << int(Qt::ShiftModifier) << "6";
        QTest::newRow("Ctrl+Down steps the same")
            << "5" << int(Qt::Key_Down) << int(Qt::ControlModifier) << "4";
        QTest::newRow("PageUp changes nothing") << "5" << int(Qt::Key_PageUp) << 0 << "5";
    }
    void steps() {
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, after);
        TFixture f;
        f.SetText(text);
        QTest::keyClick(f.field->Editor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.field->Text(), after);
    }

    void arrowClickStepsOnceAndTakesTheFocus() {
        TFixture f;
        // Takes the focus away first, so that finding it in the editor afterwards proves the click
        // brought it there.
        f.other->setFocus(Qt::OtherFocusReason);
        f.SetText("5");
        QTest::mouseClick(f.field->UpButton(), Qt::LeftButton);
        QCOMPARE(f.field->Text(), QString("6"));
        QVERIFY(f.field->Editor()->hasFocus());
        QTest::mouseClick(f.field->DownButton(), Qt::LeftButton);
        QTest::mouseClick(f.field->DownButton(), Qt::LeftButton);
        QCOMPARE(f.field->Text(), QString("4"));
    }

    // A commit is judged as a whole: "2a" adds nothing, although the 2 alone would pass. Keys are
    // judged one by one, so typing the same two characters would keep the 2.
    void inputMethodTextIsFilteredLikeTyping_data() {
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("text");
        QTest::newRow("a dead key's accented letter is refused") << QString::fromUtf8("á") << "1";
        QTest::newRow("composed digits are typed") << "23"
                                                   << "123";
        QTest::newRow("one refused character refuses the commit") << "2a"
                                                                  << "1";
    }
    void inputMethodTextIsFilteredLikeTyping() {
        QFETCH(QString, commit);
        QFETCH(QString, text);
        TFixture f;
        f.SetText("1");
        f.field->Editor()->end(false);
        // Pending text is displayed but is not part of the line edit's text; the commit that
        // follows takes its place.
        QInputMethodEvent preedit(QString::fromUtf8("´"), {}); // the dead key, pending
        QApplication::sendEvent(f.field->Editor(), &preedit);
        QInputMethodEvent committed;
        committed.setCommitString(commit);
        QApplication::sendEvent(f.field->Editor(), &committed);
        QCOMPARE(f.field->Text(), text);
    }

    void arrowsStepByWhereTheyAreClicked_data() {
        // A fraction, so the rows hold for any field height: at 22 pixels they click on rows 5 and
        // 16.
        QTest::addColumn<double>("height"); // of the click, from the field's top
        QTest::addColumn<QString>("after");
        QTest::newRow("upper half of the right edge steps up") << 0.25 << "6";
        QTest::newRow("lower half of the right edge steps down") << 0.75 << "4";
    }
    void arrowsStepByWhereTheyAreClicked() {
        QFETCH(double, height);
        QFETCH(QString, after);
        TFixture f;
        f.SetText("5");
        const QPoint onField(f.field->width() - 5, static_cast<int>(f.field->height() * height));
        // Asking the field which child lies there tests the arrows' placement too, which a click
        // sent directly to UpButton would not.
        QWidget* hit = f.field->childAt(onField); // what a pointer there presses
        QVERIFY(hit != nullptr);
        // The click needs the child's own coordinates, not the field's.
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(f.field, onField));
        QCOMPARE(f.field->Text(), after);
    }

    // Typing stops at the limit, so the fifth key of "20501" is lost. A paste is cut to what fits:
    // the selected text goes first, which leaves room for four characters of the eight.
    void maximumLengthRefusesTypingAndTruncatesPaste() {
        TFixture f;
        f.field->SetMaxLength(4);
        f.field->Editor()->selectAll();
        QTest::keyClicks(f.field->Editor(), "20501");
        QCOMPARE(f.field->Text(), QString("2050"));
        QApplication::clipboard()->setText("12345678");
        f.field->Editor()->selectAll();
        f.field->Editor()->paste();
        QCOMPARE(f.field->Text(), QString("1234"));
    }

    // Text that keys could not enter does get in by pasting, so Value must cope with whatever the
    // field holds: here it is unreadable and gives the minimum.
    void pasteIsNotFiltered() {
        TFixture f;
        QApplication::clipboard()->setText("abc 1,5");
        f.field->Editor()->selectAll();
        QTest::keyClick(f.field->Editor(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.field->Text(), QString("abc 1,5"));
        QCOMPARE(f.field->Value(), 1);
    }
};

// Supplies the main function with the QApplication that widgets need, and runs the slots above.
QTEST_MAIN(SpinEditTest)
#include "SpinEditTest.moc"
