// What a screen reader finds in the window: the date fields as spin buttons
// with their hint, label, value and text. What it speaks (new values, every
// computation's outcome) is proven under a real screen reader in tests/a11y:
// the offscreen platform has no accessibility bridge, so no event is sent here.
#include "ui/SpinEdit.h"
#include "ui/Unit1.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <array>
#include <memory>

namespace {

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

class ScreenReaderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;

    void Type(TSpinEdit* field, const QString& text) {
        field->setFocus(Qt::TabFocusReason);
        field->Editor()->selectAll();
        QTest::keyClicks(field->Editor(), text);
    }

private slots:
    void init() {
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void cleanup() { form.reset(); }

    void fieldsAreSpinButtonsNamedByTheirHint_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<bool>("labelled");
        QTest::newRow("day, labelled by the date's label") << 0 << "Zadaj deň." << 1 << 31 << true;
        QTest::newRow("month") << 1 << "Zadaj mesiac." << 1 << 12 << false;
        QTest::newRow("year") << 2 << "Zadaj rok." << 1900 << 2050 << false;
    }
    void fieldsAreSpinButtonsNamedByTheirHint() {
        QFETCH(int, index);
        QFETCH(QString, hint);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(bool, labelled);
        TSpinEdit* field = std::array{form->SpinEdit1, form->SpinEdit2, form->SpinEdit3}[index];
        field->setFocus(Qt::TabFocusReason);

        // The focus sits in the text part: the screen reader is told of that.
        QCOMPARE(QApplication::focusWidget(), field->Editor());
        QAccessibleInterface* focused = Accessible(field->Editor());
        QCOMPARE(focused->role(), QAccessible::SpinBox);
        QCOMPARE(focused->text(QAccessible::Name), hint);
        QVERIFY(focused->state().focused);
        QVERIFY(focused->state().editable);
        QAccessibleValueInterface* value = focused->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->minimumValue().toInt(), minimum);
        QCOMPARE(value->maximumValue().toInt(), maximum);
        QVERIFY(focused->textInterface());
        QCOMPARE(focused->textInterface()->text(0, field->Text().size()), field->Text());

        const auto labels = focused->relations(QAccessible::Label);
        QCOMPARE(labels.size(), labelled ? 1 : 0);
        if (labelled)
            QCOMPARE(labels.first().first->object(), form->Label1);
    }

    void fieldValueFollowsItsText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("a day in range") << "15" << 15;
        QTest::newRow("day 40, not yet clamped") << "40" << 40;
        QTest::newRow("empty reads as the minimum") << "" << 1;
        QTest::newRow("1,5 reads as the minimum") << "1,5" << 1;
        QTest::newRow("hexadecimal") << "$1F" << 31;
    }
    void fieldValueFollowsItsText() {
        QFETCH(QString, text);
        QFETCH(int, value);
        Type(form->SpinEdit1, "9");
        form->SpinEdit1->Editor()->setText(text);
        QAccessibleInterface* field = Accessible(form->SpinEdit1->Editor());
        QCOMPARE(field->text(QAccessible::Value), text); // heard as shown
        QCOMPARE(field->valueInterface()->currentValue().toInt(), value);
        QCOMPARE(field->textInterface()->characterCount(), text.size());
    }

    // A screen reader shows and magnifies the character it reads: its
    // rectangle must be where the line edit draws it, a scrolled text too.
    // The line edit's own hit test (offsetAtPoint) finds each character's
    // left half before it and its right half after it.
    void characterRectsCoverTheDrawnCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::newRow("a day") << "15" << 2;
        QTest::newRow("the cursor at the start") << "29" << 0;
        QTest::newRow("a long text scrolled to its end") << "123456789012345678901234567890" << 30;
        QTest::newRow("a long text, the cursor in its middle")
            << "123456789012345678901234567890" << 15;
    }
    void characterRectsCoverTheDrawnCharacters() {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QLineEdit* editor = form->SpinEdit1->Editor(); // the day takes any length
        Type(form->SpinEdit1, text);
        editor->setCursorPosition(cursor);
        editor->repaint(); // a line edit scrolls its text to the cursor as it paints
        QAccessibleTextInterface* field = Accessible(editor)->textInterface();
        const QRect visible(editor->mapToGlobal(QPoint(0, 0)), editor->size());
        int checked = 0;
        for (int offset = 0; offset < text.size(); ++offset) {
            const QRect character = field->characterRect(offset);
            QVERIFY2(character.width() > 0, qPrintable(QString::number(offset)));
            if (!visible.contains(character))
                continue; // scrolled out of sight
            const int middle = character.center().y();
            QCOMPARE(field->offsetAtPoint({character.left() + character.width() / 4, middle}),
                     offset);
            QCOMPARE(field->offsetAtPoint({character.right() - character.width() / 4, middle}),
                     offset + 1);
            QVERIFY(character.top() >= visible.top() && character.bottom() <= visible.bottom());
            ++checked;
        }
        QVERIFY(checked > 0);
        QCOMPARE(field->characterRect(static_cast<int>(text.size())), QRect());
    }
};

QTEST_MAIN(ScreenReaderTest)
#include "ScreenReaderTest.moc"
