// The events the window raises for a screen reader, as the platform's bridge
// receives them: the focus moving from field to field, a stepped value, and
// each computation's outcome announced once. Built for Windows and run there
// on Windows' own platform: Wine carries none of these events on to a UI
// Automation client, so this is what proves them on Windows. On Linux the
// screen-reader test (tests/system/test_screen_reader.py) hears them through Orca.
#include "ui/SpinEdit.h"
#include "ui/Unit1.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <uiautomation.h>
#include <windows.h>

namespace {

// An event as the platform's bridge gets it.
struct TRaised {
    QAccessible::Event Type;
    QObject* Object;
    QString Text; // a new value, or what is announced
};
QList<TRaised> raised;

void Record(QAccessibleEvent* event) {
    QString text;
    if (event->type() == QAccessible::ValueChanged)
        text = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement)
        text = static_cast<QAccessibleAnnouncementEvent*>(event)->message();
#endif
    // Before Qt 6.8: a notification object shown, named by the message.
    if (event->type() == QAccessible::ObjectShow &&
        event->accessibleInterface()->role() == QAccessible::Notification)
        text = event->accessibleInterface()->text(QAccessible::Name);
    raised.append({event->type(), event->object(), text});
}

QList<QObject*> Raised(QAccessible::Event type) {
    QList<QObject*> objects;
    for (const TRaised& event : raised)
        if (event.Type == type)
            objects.append(event.Object);
    return objects;
}

// What a UI Automation client (Narrator, NVDA) does first: it asks the window
// for its provider. From then on Qt's bridge is active and raises events.
void ScreenReaderAsks(QWidget* window) {
    SendMessageW(reinterpret_cast<HWND>(window->winId()), WM_GETOBJECT, 0,
                 static_cast<LPARAM>(UiaRootObjectId));
}

} // namespace

class AccessibleEventsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;

private slots:
    void init() {
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        ScreenReaderAsks(form.get());
        QVERIFY(QAccessible::isActive());
        raised.clear();
        QAccessible::installUpdateHandler(Record);
    }
    void cleanup() {
        form.reset();
        QAccessible::installUpdateHandler(nullptr);
    }

    void focusMovingFromFieldToFieldIsRaised() {
        QTest::keyClick(form->SpinEdit1->Editor(), Qt::Key_Tab);
        QTest::keyClick(form->SpinEdit2->Editor(), Qt::Key_Tab);
        QCOMPARE(Raised(QAccessible::Focus),
                 (QList<QObject*>{form->SpinEdit2->Editor(), form->SpinEdit3->Editor()}));
    }

    void steppedValueIsRaised() {
        QTest::keyClick(form->SpinEdit1->Editor(), Qt::Key_Up);
        QTest::keyClick(form->SpinEdit1->Editor(), Qt::Key_Up);
        QStringList values;
        for (const TRaised& event : raised)
            if (event.Type == QAccessible::ValueChanged &&
                event.Object == form->SpinEdit1->Editor())
                values.append(event.Text);
        QCOMPARE(values, (QStringList{"2", "3"}));
    }

    // Once each, the focus staying in the field: the weekday, the same
    // weekday again, and a rejection.
    void everyComputationIsAnnouncedOnce() {
        form->SpinEdit1->Editor()->setText("15");
        form->SpinEdit2->Editor()->setText("3");
        form->SpinEdit3->Editor()->setText("2026");
        QTest::keyClick(form->SpinEdit1->Editor(), Qt::Key_Return);
        QTest::keyClick(form->SpinEdit1->Editor(), Qt::Key_Return);
        form->SpinEdit1->Editor()->setText("30");
        form->SpinEdit2->Editor()->setText("2");
        form->SpinEdit3->Editor()->setText("2001");
        QTest::keyClick(form->SpinEdit1->Editor(), Qt::Key_P, Qt::AltModifier);
        QStringList announced;
        for (const TRaised& event : raised)
            if (event.Type == QAccessible::ObjectShow
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
                || event.Type == QAccessible::Announcement
#endif
            )
                announced.append(event.Text);
        QCOMPARE(announced, (QStringList{QString::fromUtf8("nedeľa"), QString::fromUtf8("nedeľa"),
                                         QString::fromUtf8("Nie je to priestupný rok, február má "
                                                           "28 dní.")}));
        QCOMPARE(QApplication::focusWidget(), form->SpinEdit1->Editor());
    }
};

QTEST_MAIN(AccessibleEventsTest)
#include "AccessibleEventsTest.moc"
