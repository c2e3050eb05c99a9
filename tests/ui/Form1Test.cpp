// The window as a user meets it: start state, the ways to compute, the
// results and messages, and the error box. The info box's own behaviour
// (colours, wrapping, pastes) is in MemoTest, the button's keys in ButtonTest.
#include "app/Application.h"
#include "calc/Weekday.h"
#include "tests/ui/WindowFixture.h"
#include "ui/Button.h"
#include "ui/ErrorBox.h"
#include "ui/Memo.h"
#include "ui/SpinButton.h"
#include "ui/SpinEdit.h"
#include "ui/Unit1.h"

#include <QAccessible>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <QtGui/private/qguiapplication_p.h>
#include <array>
#include <memory>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <stdexcept>
#if defined(__GLIBC__)
#include <malloc.h>
#elif defined(_WIN32)
#include <malloc.h>
#endif

namespace {

// Drives a real TForm1 with key, mouse and focus changes and compares the fields, the result and
// the info box with what each step should leave. A fresh window is built before every test
// function and every data row and destroyed after it, so no test sees another's input. Modal boxes
// run their own event loop, so the helpers here watch and close them from timers. The way a
// computation is started travels through the data table as an int and is switched on in computes.
enum TTrigger { Click, AltP, EnterInField };

QColor MemoColour(const TForm1& form) {
    return form.Memo1->FontColour();
}

// Closes every modal message box that opens while it lives, for at most ten
// seconds, and tells how many there were and what the last one said. Its poll
// ends with it.
class TBoxWatcher : public QObject {
public:
    // Written each time a box is found: Count tells one box from two, and the other members
    // describe only the latest.
    int Count = 0;
    QString Caption, Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;

    // Create the watcher before the code that may open a box. Its timer also fires inside the
    // box's own event loop, while the test itself is blocked there.
    TBoxWatcher() {
        deadline.start();
        connect(&poll, &QTimer::timeout, this, [this] {
            // A modal widget that is not a message box is left open and not counted.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++Count;
                Caption = box->windowTitle();
                Text = box->text();
                Icon = box->icon();
                // Accepting ends the box's loop and its owner may then destroy it, so everything
                // wanted from it is read first.
                box->accept();
            }
            if (deadline.hasExpired(10'000))
                poll.stop();
        });
        poll.start(20);
    }

private:
    // As a member it is destroyed before the QObject base deletes its children, and takes itself
    // off that list, so having this as its parent does not delete it twice.
    QTimer poll{this};
    QElapsedTimer deadline;
};

// Runs queued after everything queued before it, such as a second error box:
// tells whether a modal box was open then.
bool ModalBoxOpenAfterQueuedWork() {
    bool ran = false, modalOpen = false;
    // The receiver of the queued call. If the wait below times out, its destruction drops the
    // call, which would otherwise write to variables that no longer exist.
    QObject context;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            ran = true;
            modalOpen = QApplication::activeModalWidget() != nullptr;
        },
        Qt::QueuedConnection);
    // Time running out counts as a box being open, so a caller that expects none fails instead of
    // passing unproved.
    if (!QTest::qWaitFor([&] { return ran; }, 10'000))
        return true;
    return modalOpen;
}

// A window that cannot be built.
struct TUnbuildableForm : QWidget {
    // The QWidget base is already built when this throws; C++ destroys it again, and no finished
    // object ever reaches the caller.
    TUnbuildableForm() { throw std::runtime_error("Okno sa nedá vytvoriť"); }
};

// Finds the timer by its object name. The result is null if no child has that name, and the
// callers use it without a check.
QTimer* RepeatTimerOf(QWidget* arrow) {
    return arrow->findChild<QTimer*>(QStringLiteral("repeatTimer"));
}

// Throws on QEvent::User alone. Other events go to QObject as usual, so an error arises just when
// a test sends that one.
class TThrowingObject : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error("Niečo sa pokazilo");
        return QObject::event(e);
    }
};

// What the platform's accessibility bridge does when a screen reader
// connects, and again when it goes: the offscreen platform has no bridge of
// its own, and Qt offers no public call for it.
void SetScreenReaderListening(bool listening) {
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(listening);
}

// The bytes the C heap has handed out and not taken back.
std::size_t HeapInUse() {
#if defined(__GLIBC__)
    // Large blocks that glibc maps separately are not part of uordblks; hblkhd adds them.
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
#elif defined(_WIN32)
    std::size_t used = 0;
    // A zeroed entry makes the walk start at the first block. It goes on until the status is no
    // longer _HEAPOK, which is also how the end of the heap is told.
    _HEAPINFO entry{};
    while (_heapwalk(&entry) == _HEAPOK)
        if (entry._useflag == _USEDENTRY)
            used += entry._size;
    return used;
#else
    // With no way to measure, both readings are 0 and the growth is 0, so only the object counts
    // can fail the test there.
    return 0;
#endif
}

} // namespace

class Form1Test : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    // Taken once before the first test, because a test may replace the application's palette;
    // cleanup puts it back.
    QPalette schemeAtStart;

    void Type(TSpinEdit* field, const QString& text) {
        field->setFocus(Qt::TabFocusReason);
        field->Editor()->selectAll();
        QTest::keyClicks(field->Editor(), text);
    }
    // Sets the texts directly, with no key pressed and no focus moved. A value out of range
    // therefore stays as written until its field loses the focus.
    void EnterDate(const QString& day, const QString& month, const QString& year) {
        form->SpinEdit1->Editor()->setText(day);
        form->SpinEdit2->Editor()->setText(month);
        form->SpinEdit3->Editor()->setText(year);
    }

private slots:
    void initTestCase() { schemeAtStart = QApplication::palette(); }
    void init() {
        form = std::make_unique<TForm1>();
        QVERIFY(ShowActive(*form));
    }
    // Runs after a failed test as well. The window goes first, so it is no longer there when the
    // palette and the accessibility state change back.
    void cleanup() {
        form.reset();
        QApplication::setPalette(schemeAtStart);
        SetScreenReaderListening(false);
    }

    void opensWithTheDesignedState() {
        QCOMPARE(form->windowTitle(), QString("Vikorel"));
        QCOMPARE(form->SpinEdit1->Text(), QString("1"));
        QCOMPARE(form->SpinEdit2->Text(), QString("1"));
        QCOMPARE(form->SpinEdit3->Text(), QString("1900"));
        QCOMPARE(form->Edit1->text(), QString());
        QCOMPARE(form->Memo1->toPlainText(), InfoText);
        QCOMPARE(form->Label1->text(), QString::fromUtf8("Zadaj dátum"));
        QCOMPARE(form->Button1->text(), QString::fromUtf8("&Počítaj"));
        QVERIFY(form->SpinEdit1->Editor()->hasFocus());
        QCOMPARE(form->SpinEdit1->Editor()->selectedText(), QString("1"));
        QTest::keyClicks(form->SpinEdit1->Editor(), "15"); // typing replaces the selection
        QCOMPARE(form->SpinEdit1->Text(), QString("15"));
    }

    void tabOrderAndKeyboardSelection() {
        // Starts with the second field because the window opens with the focus in the first, and
        // ends with the first to show that the order wraps round.
        const QList<QWidget*> order = {form->SpinEdit2->Editor(),
                                       form->SpinEdit3->Editor(),
                                       form->Edit1,
                                       form->Button1,
                                       form->Memo1,
                                       form->SpinEdit1->Editor()};
        for (QWidget* next : order) {
            // The key goes to whichever control has the focus now, so each step starts where the
            // last one arrived. This includes the info box, which must pass Tab on instead of
            // typing it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // Coming back by Tab selects the field's text, so that typing replaces it.
        QCOMPARE(form->SpinEdit1->Editor()->selectedText(), QString("1"));
    }

    void fitsWithoutScrollBarsAndControlsStayInside() {
        // A control's geometry is relative to its parent, so this comparison holds only while all
        // the controls share this one parent.
        const QRect client = form->Memo1->parentWidget()->rect();
        for (QWidget* control : std::initializer_list<QWidget*>{
                 form->Label1, form->SpinEdit1, form->SpinEdit2, form->SpinEdit3, form->Edit1,
                 form->Button1, form->Memo1})
            QVERIFY(client.contains(control->geometry()));
        QVERIFY(form->Memo1->parentWidget()->width() <= form->width());
        QVERIFY(form->Memo1->parentWidget()->height() <= form->height());
    }

    // The design's size is what the window manager is asked for; a window
    // made smaller by the user scrolls its fixed contents.
    void scrollsWhenMadeSmallerThanTheDesign() {
        auto* area = form->findChild<QScrollArea*>();
        QVERIFY(area != nullptr);
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(!area->verticalScrollBar()->isVisible());
        form->resize(150, 150);
        // The bars appear once the resize has been laid out, which may take some turns of the
        // event loop; when the first is there, the second is checked without waiting.
        QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
        QVERIFY(area->verticalScrollBar()->isVisible());
    }

    // Each row expects either a weekday or a message, and none for the other. The last column is
    // the text left in the day field, which shows whether the trigger made the field clamp it.
    void computes_data() {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("trigger");
        QTest::addColumn<QString>("weekday");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("dayAfter");
        const QString none;
        QTest::newRow("1 January 1900 with a click")
            << "1"
            << "1"
            << "1900" << int(Click) << "pondelok" << none << "1";
        // The click takes the focus from the day field, which clamps 40 to 31 on being left; 31
        // January 2003 was a Friday.
        QTest::newRow("day 40 then a click is clamped to 31 first")
            << "40"
            << "1"
            << "2003" << int(Click) << "piatok" << none << "31";
        // The accelerator leaves the focus where it is, so 40 is used as it stands: 40 January is
        // 9 February 2003, a Sunday.
        QTest::newRow("day 40 then Alt+P is computed unclamped")
            << "40"
            << "1"
            << "2003" << int(AltP) << QString::fromUtf8("nedeľa") << none << "40";
        QTest::newRow("day 40 then Enter keeps 40")
            << "40"
            << "1"
            << "2003" << int(EnterInField) << QString::fromUtf8("nedeľa") << none << "40";
        // 30 is within the field's range of 1 to 31, so the click does not clamp it and the date
        // itself has to be rejected.
        QTest::newRow("30 February 2001 is rejected in red")
            << "30"
            << "2"
            << "2001" << int(Click) << none << QString::fromUtf8(CommonFebruaryMessage.data())
            << "30";
        QTest::newRow("31 April then Enter names the 30-day rule")
            << "31"
            << "4"
            << "2024" << int(EnterInField) << none
            << QString::fromUtf8(ThirtyDayMonthMessage.data()) << "31";
        // The month field never has the focus in this row, so the 0 is not clamped and reaches the
        // computation.
        QTest::newRow("month 0 then Enter is a clear message")
            << "1"
            << "0"
            << "2003" << int(EnterInField) << none
            << QString::fromUtf8(MonthOutOfRangeMessage.data()) << "1";
        QTest::newRow("month 13 then Alt+P is a clear message")
            << "1"
            << "13"
            << "2003" << int(AltP) << none << QString::fromUtf8(MonthOutOfRangeMessage.data())
            << "1";
        // 1 January 2003 was a Wednesday. The day lies 1999999999 days later, which leaves 4 when
        // divided by 7, and Wednesday plus 4 is Sunday.
        QTest::newRow("day 2000000000 then Enter is carried on")
            << "2000000000"
            << "1"
            << "2003" << int(EnterInField) << QString::fromUtf8("nedeľa") << none << "2000000000";
        QTest::newRow("day 2147483647 in 2050 is out of range")
            << "2147483647"
            << "1"
            << "2050" << int(EnterInField) << none
            << QString::fromUtf8(DateOutOfRangeMessage.data()) << "2147483647";
        // 1 January 2003 was a Wednesday. The field stays empty: reading it as 1 does not write
        // the 1 back.
        QTest::newRow("empty day counts as 1") << ""
                                               << "1"
                                               << "2003" << int(AltP) << "streda" << none << "";
        // The minimum is 1, and 1 March 2000 was a Wednesday; the field goes on showing the minus.
        QTest::newRow("lone minus counts as the minimum")
            << "-"
            << "3"
            << "2000" << int(EnterInField) << "streda" << none << "-";
    }
    void computes() {
        QFETCH(QString, day);
        QFETCH(QString, month);
        QFETCH(QString, year);
        QFETCH(int, trigger);
        QFETCH(QString, weekday);
        QFETCH(QString, message);
        QFETCH(QString, dayAfter);

        EnterDate(day, month, year);
        // All three triggers start from the day field, so that a click takes the focus away from
        // it and the keys are sent to it.
        form->SpinEdit1->setFocus(Qt::OtherFocusReason);
        // An old result that must not survive: a rejection has to empty the field, and the Alt+P
        // case waits for this text to change.
        form->Edit1->setText("stale");
        switch (trigger) {
        case Click:
            QTest::mouseClick(form->Button1, Qt::LeftButton);
            break;
        case AltP:
            QTest::keyClick(form->SpinEdit1->Editor(), Qt::Key_P, Qt::AltModifier);
            QTRY_VERIFY(form->Edit1->text() != "stale");
            // The focus has not moved, which is why the day was not clamped in this case.
            QVERIFY(form->SpinEdit1->Editor()->hasFocus());
            break;
        case EnterInField:
            QTest::keyClick(form->SpinEdit1->Editor(), Qt::Key_Return);
            QVERIFY(form->SpinEdit1->Editor()->hasFocus());
            break;
        }
        QCOMPARE(form->Edit1->text(), weekday);
        QCOMPARE(form->SpinEdit1->Text(), dayAfter);
        // An empty message stands for an accepted date: the box must then show its usual text in
        // black, otherwise the message in red.
        if (message.isEmpty()) {
            QCOMPARE(form->Memo1->toPlainText(), InfoText);
            QCOMPARE(MemoColour(*form), QColor(Qt::black));
        } else {
            QCOMPARE(form->Memo1->toPlainText(), message);
            QCOMPARE(MemoColour(*form), QColor(Qt::red));
        }
    }

    void rejectionThenRecoveryRestoresTheInfoInBlack() {
        EnterDate("30", "2", "2001");
        // Calling the handler directly moves no focus, so this tests the computation and its
        // display without any clamping.
        form->Button1Click();
        QCOMPARE(MemoColour(*form), QColor(Qt::red));
        // 2000 was a leap year, so this date is accepted; it was a Tuesday.
        EnterDate("29", "2", "2000");
        form->Button1Click();
        QCOMPARE(form->Edit1->text(), QString("utorok"));
        QCOMPARE(form->Memo1->toPlainText(), InfoText);
        QCOMPARE(MemoColour(*form), QColor(Qt::black));
    }

    void enterInTheResultOrTheInfoBoxComputesNothing() {
        for (QWidget* control : std::initializer_list<QWidget*>{form->Edit1, form->Memo1}) {
            control->setFocus(Qt::TabFocusReason);
            QTest::keyClick(control, Qt::Key_Return);
            // The result starts empty, and the dates the window opens with would give "pondelok",
            // so a computation would show here.
            QCOMPARE(form->Edit1->text(), QString());
        }
        QCOMPARE(form->Memo1->toPlainText(), InfoText + "\n"); // a new line in the box
    }

    void pressReleasedOutsideTheButtonClampsButDoesNotCompute() {
        form->SpinEdit1->Editor()->setText("40");
        QTest::mousePress(form->Button1, Qt::LeftButton);
        QVERIFY(form->Button1->hasFocus());
        // The press alone moves the focus to the button, and leaving the day field clamps it
        // before anything is released.
        QCOMPARE(form->SpinEdit1->Text(), QString("31"));
        // The release lies 20 pixels beyond the button's top left corner, so Qt does not count
        // press and release as a click.
        QTest::mouseRelease(form->Button1, Qt::LeftButton, {}, QPoint(-20, -20));
        QCOMPARE(form->Edit1->text(), QString());
    }

    void hintsAreTooltipsOnTheFieldsAndTheButtonOnly() {
        const QPair<TSpinEdit*, QString> fields[] = {
            {form->SpinEdit1, QString::fromUtf8("Zadaj deň.")},
            {form->SpinEdit2, QString("Zadaj mesiac.")},
            {form->SpinEdit3, QString("Zadaj rok.")}};
        for (const auto& [field, hint] : fields) {
            // A field is made of three widgets, and each must carry the hint itself for it to show
            // wherever the pointer rests on the field.
            for (QWidget* part : std::initializer_list<QWidget*>{field->Editor(), field->UpButton(),
                                                                 field->DownButton()}) {
                QCOMPARE(part->toolTip(), hint);
                QCOMPARE(part->toolTipDuration(), 2500);
                QCOMPARE(part->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
                // While this delay runs, the next tooltip comes without a wait. It has to outlast
                // the 2500 ms a hint is shown, or moving to a neighbour late in that time would
                // wait again.
                QVERIFY(part->style()->styleHint(QStyle::SH_ToolTip_FallAsleepDelay) > 2500);
            }
            QCOMPARE(field->Editor()->accessibleName(), hint);
            QVERIFY(!field->UpButton()->accessibleName().isEmpty());
        }
        QCOMPARE(form->Button1->toolTip(),
                 QString::fromUtf8("Vypočítam, na ktorý deň pripadol zadaný dátum."));
        QVERIFY(form->Label1->toolTip().isEmpty());
        QVERIFY(form->Edit1->toolTip().isEmpty());
        QVERIFY(form->Memo1->toolTip().isEmpty());
        QVERIFY(!form->Edit1->accessibleName().isEmpty());
        QVERIFY(!form->Memo1->accessibleName().isEmpty());
    }

    void escapedExceptionIsShownAndTheProgramGoesOn() {
        // Started before the throw, so that the box gets closed whether it opens during the call
        // or afterwards.
        TBoxWatcher watcher;
        TThrowingObject thrower;
        QEvent event(QEvent::User);
        QApplication::sendEvent(&thrower, &event); // only TApplication::notify catches it
        QTRY_COMPARE(watcher.Count, 1);
        QCOMPARE(watcher.Caption, QString("Vikorel"));
        // The exception's text has no full stop; the box adds it.
        QCOMPARE(watcher.Text, QString::fromUtf8("Niečo sa pokazilo."));
        QCOMPARE(watcher.Icon, QMessageBox::Critical);
        // A second box for the same error would be queued by now and seen here.
        QVERIFY(!ModalBoxOpenAfterQueuedWork());
        QCOMPARE(watcher.Count, 1);
        form->Button1Click(); // and the window still works
        QCOMPARE(form->Edit1->text(), QString("pondelok"));
    }

    void heldArrowStopsWhenAnErrorBoxOpens() {
        TSpinButton* arrow = form->SpinEdit3->UpButton();
        QTest::mousePress(arrow, Qt::LeftButton);
        // Waits until the held arrow has really moved the year on from 1900; otherwise there would
        // be no stepping to stop.
        QTRY_VERIFY_WITH_TIMEOUT(form->SpinEdit3->Value() > 1900, 5000);
        // The box runs its own event loop: what happens while it is open is
        // seen from timers, which run in that loop. Once it is open it stays
        // so for ten repeat periods of the arrow.
        QString yearWhenOpened, yearBeforeClosing;
        // Both start with the values that fail, so the test cannot pass if the timer that reads
        // them never runs.
        bool arrowDown = true, repeatActive = true;
        // TBoxWatcher would not do here: it closes a box at its next poll, and this one has to
        // stay open for a second.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* box = QApplication::activeModalWidget();
            // Only the first poll that finds the box goes on. The year read there is never a null
            // string, so later polls return here and no second closing is scheduled.
            if (!box || !yearWhenOpened.isNull())
                return;
            yearWhenOpened = form->SpinEdit3->Text();
            // The box is the timer's context, so if the box is destroyed earlier the call is
            // dropped and does not touch a dead pointer.
            QTimer::singleShot(1000, box, [&, box] {
                yearBeforeClosing = form->SpinEdit3->Text();
                arrowDown = arrow->isDown();
                repeatActive = RepeatTimerOf(arrow)->isActive();
                box->close();
            });
        });
        poll.start(10);
        TThrowingObject thrower;
        QEvent event(QEvent::User);
        QApplication::sendEvent(&thrower, &event);
        QTRY_VERIFY_WITH_TIMEOUT(!yearBeforeClosing.isNull(), 10'000);
        // Any step taken while the box was open would make the two years differ.
        QCOMPARE(yearBeforeClosing, yearWhenOpened);
        QVERIFY(!arrowDown);
        QVERIFY(!repeatActive);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(form->SpinEdit3->Text(), yearWhenOpened);
    }

    void errorInAHandlerShowsOneBoxAndTheWindowGoesOn_data() {
        QTest::addColumn<bool>("fromTheArrow");
        QTest::addColumn<QString>("yearAfter"); // as the failing handler left it
        QTest::addColumn<QString>("weekday");   // 1 January of that year
        // The first step raises the year from 1900 to 1901 before the added handler throws, and
        // the arrow then stops. 1 January 1901 was a Tuesday.
        QTest::newRow("from a held spin arrow's steps") << true << "1901"
                                                        << "utorok";
        // The handler throws before either 5 is entered, so the year stays 1900.
        QTest::newRow("from a date field's key handler") << false << "1900"
                                                         << "pondelok";
    }
    void errorInAHandlerShowsOneBoxAndTheWindowGoesOn() {
        QFETCH(bool, fromTheArrow);
        QFETCH(QString, yearAfter);
        QFETCH(QString, weekday);
        TSpinEdit* field = form->SpinEdit3;
        const auto fail = [] { throw std::runtime_error("Krok zlyhal"); };
        TBoxWatcher watcher;
        if (fromTheArrow) {
            // The connection is kept so that it can be undone before the final Enter, which has to
            // show the window working without the failing handler.
            const QMetaObject::Connection thrower =
                connect(field->UpButton(), &TSpinButton::Step, this, fail);
            QTest::mousePress(field->UpButton(), Qt::LeftButton); // held: repeats, each failing
            QTRY_COMPARE_WITH_TIMEOUT(watcher.Count, 1, 5000);
            QVERIFY2(!RepeatTimerOf(field->UpButton())->isActive(), "the held arrow stopped");
            disconnect(thrower);
            QTest::mouseRelease(field->UpButton(), Qt::LeftButton);
        } else {
            const QMetaObject::Connection thrower =
                connect(field, &TSpinEdit::KeyPress, this, [fail](char16_t&) { fail(); });
            field->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(field->Editor(), "55"); // two errors, one box
            QTRY_COMPARE(watcher.Count, 1);
            disconnect(thrower);
        }
        QCOMPARE(watcher.Text, QString::fromUtf8("Krok zlyhal."));
        QVERIFY(!ModalBoxOpenAfterQueuedWork());
        QCOMPARE(watcher.Count, 1);
        QCOMPARE(field->Text(), yearAfter);
        // Enter in the same field must compute normally again, with the year the failed handler
        // left behind.
        QTest::keyClick(field->Editor(), Qt::Key_Return);
        QCOMPARE(form->Edit1->text(), weekday);
    }

    void windowThatCannotBeBuiltEndsTheProgramWithOne() {
        TBoxWatcher watcher;
        // The cast is not checked at run time: the program's main has to have created a
        // TApplication.
        auto* application = static_cast<TApplication*>(QApplication::instance());
        TUnbuildableForm* unbuilt = nullptr;
        application->CreateForm(unbuilt); // the box is modal: returns once it is closed
        QCOMPARE(watcher.Count, 1);
        QCOMPARE(watcher.Caption, QString("Application Error"));
        QCOMPARE(watcher.Text, QString::fromUtf8("Okno sa nedá vytvoriť."));
        // The caller's pointer must not refer to the window whose constructor threw.
        QVERIFY(unbuilt == nullptr);
        // Run must return at once with the exit code; if it entered the event loop, the test would
        // hang here.
        QCOMPARE(application->Run(), 1);
    }

    void fieldsKeepTheirRanges_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::newRow("day 1 to 31, from 1") << 0 << "1" << 1 << 31;
        QTest::newRow("month 1 to 12, from 1") << 1 << "1" << 1 << 12;
        QTest::newRow("year 1900 to 2050, from 1900") << 2 << "1900" << 1900 << 2050;
    }
    void fieldsKeepTheirRanges() {
        QFETCH(int, field);
        QFETCH(QString, initial);
        QFETCH(int, min);
        QFETCH(int, max);
        // The data rows give the field as an index: 0 for the day, 1 for the month, 2 for the
        // year.
        TSpinEdit* spin = std::array{form->SpinEdit1, form->SpinEdit2, form->SpinEdit3}[field];
        QCOMPARE(spin->Text(), initial);
        // Writes a value and moves the focus away, since it is leaving the field that clamps. For
        // the day, 0 comes back as 1 and 32 as 31.
        const auto leaveWith = [&](int value) {
            spin->setFocus(Qt::TabFocusReason);
            spin->Editor()->setText(QString::number(value));
            form->Edit1->setFocus(Qt::TabFocusReason);
            return spin->Text();
        };
        QCOMPARE(leaveWith(min - 1), QString::number(min));
        QCOMPARE(leaveWith(max + 1), QString::number(max));
        QCOMPARE(leaveWith(min), QString::number(min));
        QCOMPARE(leaveWith(max), QString::number(max));
        // The field still holds the maximum from the last call, so an Up key must change nothing;
        // the same is then tried with Down at the minimum.
        spin->setFocus(Qt::TabFocusReason);
        QTest::keyClick(spin->Editor(), Qt::Key_Up);
        QCOMPARE(spin->Text(), QString::number(max));
        spin->Editor()->setText(QString::number(min));
        QTest::keyClick(spin->Editor(), Qt::Key_Down);
        QCOMPARE(spin->Text(), QString::number(min));
    }

    void buttonTooltipShowsAfterARestAndAtOnceFromAField() {
        const QString buttonHint =
            QString::fromUtf8("Vypočítam, na ktorý deň pripadol zadaný dátum.");
        // A tooltip left showing would make the next one come at once and spoil the first
        // measurement.
        QToolTip::hideText();
        QTest::mouseMove(form->Label1); // away from every control with a hint
        QTRY_VERIFY(!QToolTip::isVisible());
        QElapsedTimer clock;
        clock.start();
        QTest::mouseMove(form->Button1);
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
        // Restart returns the time so far and begins the next measurement, the one of how long the
        // tooltip stays.
        const qint64 shownAfter = clock.restart();
        QCOMPARE(QToolTip::text(), buttonHint);
        // 500 ms, seen through polls 50 ms apart: Qt's own 700 ms is too late.
        QVERIFY2(shownAfter >= 450 && shownAfter < 680, qPrintable(QString::number(shownAfter)));
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 10'000);
        // About 2500 ms, as seen through polls that may each come late under load;
        // Qt's own tooltips stay 10 s.
        QVERIFY2(clock.elapsed() >= 2000 && clock.elapsed() < 4500,
                 qPrintable(QString::number(clock.elapsed())));

        QTest::mouseMove(form->SpinEdit1->Editor()); // a field's tooltip is showing...
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
        QCOMPARE(QToolTip::text(), QString::fromUtf8("Zadaj deň."));
        clock.restart();
        QTest::mouseMove(form->Button1); // ...so the button's comes at once
        // Waits for the text and not for visibility, because the field's tooltip is already
        // visible.
        QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), buttonHint, 5000);
        // Less than the 500 ms wake-up delay, so the button's tooltip cannot have waited through
        // it again.
        QVERIFY2(clock.elapsed() < 450, qPrintable(QString::number(clock.elapsed())));
    }

    void captionAndStartTextHaveTheWindowTextColour() {
        QApplication::setPalette(DarkPalette());
        // Rebuilds the window so that it starts under the dark palette. The new window is built
        // before the assignment destroys the one made for this test.
        init();
        const QColor windowText = DarkPalette().color(QPalette::WindowText);
        QCOMPARE(form->Label1->palette().color(form->Label1->foregroundRole()), windowText);
        QCOMPARE(form->Memo1->FontColour(), windowText);
    }

    void windowIconLargerPicturesAreTheSmallOneEnlarged() {
        const QIcon icon = form->windowIcon();
        QCOMPARE(icon.availableSizes(),
                 (QList<QSize>{QSize(16, 16), QSize(48, 48), QSize(64, 64), QSize(128, 128)}));
        // One fixed pixel format, so that colours from pictures of different sizes compare as
        // equal numbers.
        const QImage small =
            icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(small.size(), QSize(16, 16));
        QSet<QRgb> colours;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                colours.insert(small.pixel(x, y));
        QVERIFY2(colours.size() > 2 && colours.size() <= 17,
                 "a drawing in up to 16 colours and clear");
        for (int size : {48, 64, 128}) {
            const QImage large =
                icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(large.size(), QSize(size, size));
            const int square = size / 16; // each small pixel a square of this side
            // At 48 pixels the square is 3, so pixel 47,5 must equal pixel 15,1 of the small
            // picture.
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (large.pixel(x, y) != small.pixel(x / square, y / square))
                        QFAIL(qPrintable(QString("%1 px: pixel %2,%3").arg(size).arg(x).arg(y)));
        }
    }

    void toolkitTextsAreSlovak() {
        // The caller owns the menu Qt creates here, hence the unique_ptr.
        std::unique_ptr<QMenu> menu(form->Edit1->createStandardContextMenu());
        QStringList texts;
        // Qt puts the shortcut after a tab in the action's text; only the part before it is
        // compared.
        for (const QAction* action : menu->actions())
            texts << action->text().section(u'\t', 0, 0);
        QVERIFY2(texts.contains(QString::fromUtf8("&Kopírovať")), qPrintable(texts.join(", ")));
        QVERIFY2(texts.contains(QString::fromUtf8("Vybrať všetko")), qPrintable(texts.join(", ")));
    }

    void resultFieldTakesAPasteOfAnyLength() {
        // More than the 32767 characters a QLineEdit takes by default, so a field left at that
        // limit would cut the paste short.
        const QString longText(100'000, QChar(u'x'));
        QApplication::clipboard()->setText(longText);
        form->Edit1->setFocus(Qt::TabFocusReason);
        form->Edit1->paste();
        QCOMPARE(form->Edit1->text().size(), longText.size());
    }

    // Computations keep nothing: after the first hundred, ten thousand more,
    // accepted and rejected, leave as many objects and as much memory; also
    // while a screen reader listens, when each one is announced.
    void computationsLeaveNothingBehind_data() {
        QTest::addColumn<bool>("screenReader");
        QTest::newRow("no screen reader") << false;
        QTest::newRow("a screen reader listening") << true;
    }
    void computationsLeaveNothingBehind() {
        QFETCH(bool, screenReader);
        SetScreenReaderListening(screenReader);
        QCOMPARE(QAccessible::isActive(), screenReader);
        const auto compute = [this](int times) {
            for (int i = 0; i < times; ++i) {
                // Days run from 1 to 31 while March and February 2001 alternate, which mixes both
                // outcomes: i = 28 gives 29 March, accepted, and i = 29 gives 30 February,
                // rejected.
                EnterDate(QString::number(i % 31 + 1), i % 2 ? "2" : "3", "2001");
                QTest::keyClick(form->SpinEdit1->Editor(), Qt::Key_Return);
                if (i % 100 == 0)
                    QApplication::processEvents(); // drawing, and whatever was deferred
            }
            QApplication::processEvents();
        };
        // The second count also covers widgets outside the window, which its list of children
        // would miss.
        const auto objects = [this] {
            return std::pair(form->findChildren<QObject*>().size(),
                             QApplication::allWidgets().size());
        };
        // Lets whatever is created on first use settle before the counts are taken.
        compute(100);
        const auto objectsBefore = objects();
        const std::size_t heapBefore = HeapInUse();
        compute(10'000);
        QCOMPARE(objects(), objectsBefore);
        // Signed, because the heap may also have shrunk; an unsigned difference would wrap to a
        // huge number.
        const auto grown = qint64(HeapInUse()) - qint64(heapBefore);
        qInfo("heap after 100 computations: %zu bytes; 10,000 later: %+lld", heapBefore,
              static_cast<long long>(grown));
        // 64 KiB over 10,000 computations is about 6.5 bytes each, so even one small block left
        // behind every time would go over the limit.
        QVERIFY2(grown < 64 * 1024, qPrintable(QString::number(grown)));
    }

    // A megabyte pasted into any field arrives whole (the year field keeps its
    // four characters), and the window still answers at once. (The info box's
    // pastes: MemoTest.)
    void megabytePasteArrivesWholeAndIsAnswered() {
        const QString megabyte(1 << 20, QChar(u'7'));
        QApplication::clipboard()->setText(megabyte);
        QElapsedTimer clock;
        clock.start();
        for (QLineEdit* edit : {form->Edit1, form->SpinEdit1->Editor(), form->SpinEdit2->Editor(),
                                form->SpinEdit3->Editor()}) {
            edit->setFocus(Qt::TabFocusReason);
            // The paste replaces the text the field starts with; otherwise the two would be joined
            // and the comparisons below would fail.
            edit->selectAll();
            edit->paste();
        }
        QCOMPARE(form->Edit1->text(), megabyte);
        // The focus has moved on from this field since the paste, so the text must also survive
        // being left.
        QCOMPARE(form->SpinEdit1->Text(), megabyte);
        QCOMPARE(form->SpinEdit2->Text(), megabyte);
        QCOMPARE(form->SpinEdit3->Text(), QString("7777"));
        // Too long for an integer, the day and the month read as 1: 1 January 7777.
        QTest::keyClick(form->SpinEdit3->Editor(), Qt::Key_Return);
        // The expected text comes from the calculation itself: this test is about the window
        // answering, not about the weekday.
        QCOMPARE(form->Edit1->text(), QString::fromUtf8(ComputeWeekday(1, 1, 7777).Text.data()));
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    }
};

// QTEST_MAIN would create a plain QApplication, but the error box tests need a TApplication to
// catch exceptions and to build and run the form.
VIKOREL_WINDOW_TEST_MAIN(Form1Test)

#include "Form1Test.moc"
