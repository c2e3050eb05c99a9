/*
 * Presents the line edit inside a TSpinEdit to assistive tools as a single spin box. The factory
 * at the end picks out that line edit and returns an adapter, which keeps no copy of the value or
 * text, so each query reads the widgets as they are at that moment. Numeric requests go through
 * the field, with its parsing and range, while text, selection and cursor requests go straight to
 * the line edit. A number written from outside is clamped, but edited text is not checked against
 * the range.
 */
#include "ui/SpinEditAccessible.h"

#include "ui/SpinEdit.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace {

// Both pointers are borrowed, not owned. The base class is given the line edit as its object, so
// focus and geometry are those of the text part, not of the surrounding field.
class TSpinEditAccessible : public QAccessibleWidget,
                            public QAccessibleValueInterface,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    TSpinEditAccessible(QLineEdit* editor, TSpinEdit* field)
        : QAccessibleWidget(editor, QAccessible::SpinBox), editor(editor), field(field) {}

    // Each base interface sits at its own address within the object, and the void pointer loses
    // the type. The cast to the exact base must therefore come first, or the caller would use the
    // wrong vtable.
    void* interface_cast(QAccessible::InterfaceType type) override {
        switch (type) {
        case QAccessible::ValueInterface:
            return static_cast<QAccessibleValueInterface*>(this);
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface*>(this);
        default:
            return QAccessibleWidget::interface_cast(type);
        }
    }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value)
            return editor->text(); // as typed: "", "1,5" and "40" are heard as shown
        return QAccessibleWidget::text(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.selectableText = true;
        return state;
    }

    // The label whose buddy is the field labels its text part, too.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        // The base class looks for labels whose buddy is the line edit itself. Here the buddy is
        // the field, so the window's labels are searched again for it.
        auto found = QAccessibleWidget::relations(match);
        if (!(match & QAccessible::Label))
            return found;
        const QWidget* form = field->window();
        for (QLabel* label : form->findChildren<QLabel*>()) {
            if (label->buddy() == field)
                found.append({QAccessible::queryAccessibleInterface(label), QAccessible::Label});
        }
        return found;
    }

    // The value: what the computation reads from the text.
    QVariant currentValue() const override { return field->Value(); }
    // A value that does not convert to an integer leaves the text alone. With a range of 1 to 31,
    // writing 40 puts "31" in the field.
    void setCurrentValue(const QVariant& value) override {
        bool isInteger = false;
        const int integer = value.toInt(&isInteger);
        if (isInteger)
            field->SetValue(std::clamp(integer, field->MinValue(), field->MaxValue()));
    }
    QVariant maximumValue() const override { return field->MaxValue(); }
    QVariant minimumValue() const override { return field->MinValue(); }
    QVariant minimumStepSize() const override { return 1; }

    // The text, one line of plain characters.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        // The end is exclusive: with "50" selected in "1950", start is 2 and end is 4.
        if (index == 0 && editor->hasSelectedText()) {
            *start = editor->selectionStart();
            *end = *start + editor->selectedText().size();
        }
    }
    int selectionCount() const override { return editor->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0)
            editor->deselect();
    }
    void setSelection(int index, int start, int end) override {
        // The line edit wants a length, not an end position, hence the subtraction.
        if (index == 0)
            editor->setSelection(start, end - start);
    }
    int cursorPosition() const override { return editor->cursorPosition(); }
    void setCursorPosition(int position) override { editor->setCursorPosition(position); }
    QString text(int start, int end) const override {
        return editor->text().mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(editor->text().size()); }
    QRect characterRect(int offset) const override {
        const QString shown = editor->displayText();
        if (offset < 0 || offset >= shown.size())
            return {};
        // Where the line edit draws its text, from where it reports its
        // cursor to input methods: a rectangle centred on the cursor's line,
        // past the margins and the frame, and scrolled with a long text.
        const QRectF cursor = editor->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
        const QFontMetrics metrics = editor->fontMetrics();
        // Steps back from the cursor by the width of the text before it. With the cursor at x 30
        // after two digits 7 pixels wide, the text starts at 16, and the character at offset 1 at
        // 23.
        const qreal textLeft =
            cursor.center().x() - metrics.horizontalAdvance(shown.left(editor->cursorPosition()));
        const int left = qRound(textLeft) + metrics.horizontalAdvance(shown.left(offset));
        const QRect character(left, qRound(cursor.top()),
                              metrics.horizontalAdvance(shown.at(offset)), metrics.height());
        // Callers work in screen coordinates; offsetAtPoint makes the opposite conversion.
        return character.translated(editor->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override {
        return editor->cursorPositionAt(editor->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

    // Editing through the screen reader, as a paste would: unfiltered.
    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    // Insertion and deletion end up here too, as an empty range and an empty replacement.
    // Replacing 2 to 4 of "1950" with "26" gives "1926". The change is made on a copy and set as a
    // whole, which moves the cursor to the end and clears the undo history.
    void replaceText(int start, int end, const QString& text) override {
        editor->setText(editor->text().replace(start, end - start, text));
    }

private:
    QLineEdit* editor;
    TSpinEdit* field;
};

} // namespace

// Qt asks for each class the object is, the most derived first: the editor
// is known by its type and its place, whatever class name comes first.
QAccessibleInterface* SpinEditAccessibleFactory(const QString&, QObject* object) {
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (!editor)
        return nullptr;
    // Other line edits, such as one standing alone in a form, fail this parent test; the null
    // result lets Qt go on to its standard interface.
    auto* field = qobject_cast<TSpinEdit*>(editor->parentWidget());
    if (!field || field->Editor() != editor)
        return nullptr;
    return new TSpinEditAccessible(editor, field);
}
