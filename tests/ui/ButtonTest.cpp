// TButton on its own, in a window beside a text field: the keys that click
// it as they would a dialog's button, and its accelerator from anywhere in
// the window, which clicks at once.
#include "ui/Button.h"

#include "tests/ui/WindowFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <memory>

class ButtonTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    TButton* button = nullptr;
    QLineEdit* field = nullptr;

private slots:
    void init() {
        window = std::make_unique<QWidget>();
        button = new TButton(QString::fromUtf8("&Počítaj"), window.get());
        field = new QLineEdit(window.get());
        field->move(0, 40);
        QVERIFY(ShowActive(*window));
    }
    void cleanup() { window.reset(); }

    void keysWhileItHasTheFocus_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("clicks");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << 0 << true;
        QTest::newRow("P alone") << int(Qt::Key_P) << 0 << true;
        QTest::newRow("Alt+P") << int(Qt::Key_P) << int(Qt::AltModifier) << true;
        QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << int(Qt::AltModifier) << false;
        QTest::newRow("another letter") << int(Qt::Key_Q) << 0 << false;
        QTest::newRow("Shift+P") << int(Qt::Key_P) << int(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+P") << int(Qt::Key_P) << int(Qt::ControlModifier) << false;
    }
    void keysWhileItHasTheFocus() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, clicks);
        button->setFocus(Qt::TabFocusReason);
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // A click still to come would be an animated one, which shows the button down.
        QVERIFY(!button->isDown());
        QCOMPARE(clicked.count(), clicks ? 1 : 0);
    }

    // From another control only Alt+P clicks, before the next key arrives:
    // the letter alone is typed into the field.
    void acceleratorFromAnotherControl_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("clicks");
        QTest::addColumn<QString>("typed");
        QTest::newRow("Alt+P clicks at once") << int(Qt::AltModifier) << true << QString();
        QTest::newRow("P alone is typed") << 0 << false << "p";
    }
    void acceleratorFromAnotherControl() {
        QFETCH(int, modifiers);
        QFETCH(bool, clicks);
        QFETCH(QString, typed);
        field->setFocus(Qt::TabFocusReason);
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::keyClick(field, Qt::Key_P, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicked.count(), clicks ? 1 : 0);
        QVERIFY(!button->isDown());
        QCOMPARE(field->text(), typed);
        QVERIFY(field->hasFocus());
    }

    // A disabled button takes no key, its accelerator included.
    void disabledButtonClicksOnNoKey() {
        button->setFocus(Qt::TabFocusReason);
        button->setEnabled(false);
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_P, Qt::AltModifier);
        QCOMPARE(clicked.count(), 0);
    }
};

QTEST_MAIN(ButtonTest)
#include "ButtonTest.moc"
