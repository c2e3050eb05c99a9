// What a screen reader finds in the window: the date fields as spin buttons
// with their hint, label, value and text. What it speaks (new values, every
// computation's outcome) is proven under a real screen reader in
// tests/system/test_screen_reader.py: the offscreen platform has no accessibility bridge, so no
// event is sent here.
#include "tests/ui/WindowFixture.h"
#include "ui/SpinEdit.h"
#include "ui/SpinEditAccessible.h"
#include "ui/Unit1.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <array>
#include <memory>
#include <utility>

namespace {

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The rows (global coordinates) on which the editor draws the glyph within
// the columns of a character's rectangle, or {-1, -1}: the pixels that
// change when the text is drawn in the background's colour instead. The
// columns at the rectangle's sides are left out, where the cursor may stand.
std::pair<int, int> InkRows(QLineEdit* editor, const QRect& character) {
    const QImage drawn = editor->grab().toImage();
    const QPalette shown = editor->palette();
    QPalette hidden = shown;
    hidden.setColor(QPalette::Text, shown.color(QPalette::Base));
    editor->setPalette(hidden);
    const QImage blank = editor->grab().toImage();
    editor->setPalette(shown);
    const QPoint origin = editor->mapToGlobal(QPoint(0, 0));
    const QRect columns = character.translated(-origin);
    int top = -1, bottom = -1;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = columns.left() + 1; x < columns.right(); ++x)
            if (drawn.rect().contains(x, y) && drawn.pixel(x, y) != blank.pixel(x, y)) {
                if (top < 0)
                    top = y + origin.y();
                bottom = y + origin.y();
            }
    return {top, bottom};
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
        QVERIFY(ShowActive(*form));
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

    // The factory knows a field's editor by its type and place, whatever class
    // name Qt asks with (the most derived first), and nothing else.
    void factoryKnowsTheEditorByTypeNotByName_data() {
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("object");
        QTest::addColumn<bool>("served");
        enum { DayEditor, ResultField, DayField };
        QTest::newRow("the day's editor asked as a QLineEdit")
            << "QLineEdit" << int(DayEditor) << true;
        QTest::newRow("the day's editor asked by a class of its own")
            << "TSpinLineEdit" << int(DayEditor) << true;
        QTest::newRow("another line edit, the result field")
            << "QLineEdit" << int(ResultField) << false;
        QTest::newRow("the field around the editor, by a line edit's name")
            << "QLineEdit" << int(DayField) << false;
    }
    void factoryKnowsTheEditorByTypeNotByName() {
        QFETCH(QString, className);
        QFETCH(int, object);
        QFETCH(bool, served);
        QObject* asked = std::array<QObject*, 3>{form->SpinEdit1->Editor(), form->Edit1,
                                                 form->SpinEdit1}[object];
        QAccessibleInterface* made = SpinEditAccessibleFactory(className, asked);
        QCOMPARE(made != nullptr, served);
        if (!made)
            return;
        // Qt's cache owns an interface, and deletes it by its id.
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(made);
        const QAccessible::Role role = made->role();
        QAccessible::deleteAccessibleInterface(id);
        QCOMPARE(role, QAccessible::SpinBox);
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
    // left half before it and its right half after it, and the glyph's
    // pixels lie on the rectangle's rows.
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
        // Where the text shows: the line edit less its margins (the arrows'
        // room on the right).
        const QRect visible = editor->rect()
                                  .marginsRemoved(editor->textMargins())
                                  .translated(editor->mapToGlobal(QPoint(0, 0)));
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
            const auto [inkTop, inkBottom] = InkRows(editor, character);
            QVERIFY2(inkTop >= 0,
                     qPrintable(QStringLiteral("no glyph drawn at offset %1").arg(offset)));
            QVERIFY2(inkTop >= character.top() && inkBottom <= character.bottom(),
                     qPrintable(QStringLiteral("offset %1: glyph on rows %2..%3, rectangle %4..%5")
                                    .arg(offset)
                                    .arg(inkTop)
                                    .arg(inkBottom)
                                    .arg(character.top())
                                    .arg(character.bottom())));
            ++checked;
        }
        QVERIFY(checked > 0);
        QCOMPARE(field->characterRect(static_cast<int>(text.size())), QRect());
    }
};

QTEST_MAIN(ScreenReaderTest)
#include "ScreenReaderTest.moc"
