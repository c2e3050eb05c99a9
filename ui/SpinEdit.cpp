#include "ui/SpinEdit.h"

#include "ui/ErrorBox.h"
#include "ui/FormStyle.h"
#include "ui/SpinButton.h"
#include "ui/SpinEditAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <algorithm>
#include <limits>

// The text part of the field: filters typing, turns Enter and the arrow keys
// into the field's events, and clamps when the focus moves on.
class TSpinLineEdit : public QLineEdit {
public:
    explicit TSpinLineEdit(TSpinEdit* field) : QLineEdit(field), field(field) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        RunHandler([&] { HandleKeyPress(event); });
    }
    void inputMethodEvent(QInputMethodEvent* event) override {
        RunHandler([&] { HandleInputMethod(event); });
    }
    void focusOutEvent(QFocusEvent* event) override {
        RunHandler([&] { HandleFocusOut(event); });
    }

private:
    void HandleKeyPress(QKeyEvent* event);
    void HandleInputMethod(QInputMethodEvent* event);
    void HandleFocusOut(QFocusEvent* event);
    bool HandleNavigationKey(QKeyEvent* event);
    TSpinEdit* field;
};

bool TSpinLineEdit::HandleNavigationKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        field->Step(+1);
        return true;
    case Qt::Key_Down:
        field->Step(-1);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true; // would otherwise scroll the window
    default:
        return false;
    }
}

namespace {

// Text that types something: not empty and not a control character. X11 gives
// Delete the text U+007F and Ctrl+letter control codes; those are editing keys.
bool IsPrintable(const QString& text) {
    return !text.isEmpty() && text.at(0).category() != QChar::Other_Control;
}

} // namespace

void TSpinLineEdit::HandleKeyPress(QKeyEvent* event) {
    event->accept();
    if (HandleNavigationKey(event))
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        char16_t enter = u'\r';
        emit field->KeyPress(enter);
        return; // never into the text, whatever the handler did
    }
    const QString text = event->text();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool alt = modifiers & Qt::AltModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    // X11 delivers Alt+letter with its letter as text; it is a shortcut, never typing.
    if (alt && !ctrl && IsPrintable(text))
        return;

    char16_t key = text.isEmpty() ? 0 : text.at(0).unicode();
    if (key != 0) {
        emit field->KeyPress(key);
        if (key == 0)
            return; // consumed by the handler
    }
    // Editing keys (Delete, Backspace, Home, the arrows with Shift) and the
    // clipboard and undo shortcuts are the line edit's.
    if (!IsPrintable(text)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (field->AcceptsTyped(QChar(key))) {
        QKeyEvent typed(event->type(), event->key(), modifiers, QString(QChar(key)),
                        event->isAutoRepeat(), static_cast<quint16>(event->count()));
        QLineEdit::keyPressEvent(&typed);
        return;
    }
    // A refused character never reaches the text, whatever modifiers are held
    // (Ctrl+keypad keys carry theirs); a shortcut on the same key still works.
    QKeyEvent withoutText(event->type(), event->key(), modifiers, QString(), event->isAutoRepeat(),
                          static_cast<quint16>(event->count()));
    QLineEdit::keyPressEvent(&withoutText);
    if (!withoutText.isAccepted()) {
        QApplication::beep();
        emit field->TypingRefused();
    }
}

void TSpinLineEdit::HandleInputMethod(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    const bool acceptable = std::all_of(commit.begin(), commit.end(),
                                        [this](QChar c) { return field->AcceptsTyped(c); });
    if (acceptable) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QApplication::beep();
    emit field->TypingRefused();
    event->accept();
}

void TSpinLineEdit::HandleFocusOut(QFocusEvent* event) {
    // Another window, a modal box or a context menu takes the focus only for
    // a while: the field keeps what the user typed.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
        reason != Qt::MenuBarFocusReason)
        field->ClampToRange();
    QLineEdit::focusOutEvent(event);
}

TSpinEdit::TSpinEdit(QWidget* parent)
    : QWidget(parent), editor(new TSpinLineEdit(this)),
      upButton(new TSpinButton(Qt::UpArrow, this)),
      downButton(new TSpinButton(Qt::DownArrow, this)) {
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(SpinEditAccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(editor);
    editor->setFocusPolicy(Qt::StrongFocus);
    editor->setInputMethodHints(Qt::ImhPreferNumbers);     // virtual keyboards offer digits
    editor->setMaxLength(std::numeric_limits<int>::max()); // no limit unless one is set
    for (TSpinButton* button : {upButton, downButton}) {
        connect(button, &QAbstractButton::pressed, this,
                [this] { RunHandler([this] { editor->setFocus(Qt::MouseFocusReason); }); });
        button->raise();
    }
    connect(upButton, &TSpinButton::Step, this, [this] { RunHandler([this] { Step(+1); }); });
    connect(downButton, &TSpinButton::Step, this, [this] { RunHandler([this] { Step(-1); }); });
    SetValue(0);
}

std::optional<std::int32_t> TSpinEdit::ParseInteger(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    text = text.mid(i);

    const auto isDecimal = [](QChar c) { return c >= u'0' && c <= u'9'; };
    for (QStringView prefix : {u"0x", u"0X", u"$", u"x", u"X"}) {
        if (!text.startsWith(prefix))
            continue;
        const QStringView digits = text.mid(prefix.size());
        std::uint64_t value = 0;
        for (QChar c : digits) {
            const int digit = isDecimal(c)               ? c.unicode() - u'0'
                              : (c >= u'a' && c <= u'f') ? c.unicode() - u'a' + 10
                              : (c >= u'A' && c <= u'F') ? c.unicode() - u'A' + 10
                                                         : -1;
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + static_cast<std::uint64_t>(digit);
            if (value > 0xFFFF'FFFFu) // more than eight significant digits
                return std::nullopt;
        }
        if (digits.isEmpty())
            return std::nullopt;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); // two's complement
    }

    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), isDecimal))
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (QChar c : text) {
        magnitude = magnitude * 10 + (c.unicode() - u'0');
        if (magnitude > std::int64_t{1} << 31)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

void TSpinEdit::SetRange(std::int32_t min, std::int32_t max) {
    minValue = min;
    maxValue = max;
}

void TSpinEdit::SetMaxLength(int maxLength) {
    editor->setMaxLength(maxLength);
}

std::int32_t TSpinEdit::Value() const {
    return ParseInteger(editor->text()).value_or(minValue);
}

void TSpinEdit::SetValue(std::int32_t value) {
    editor->setText(QString::number(value));
    if (QAccessible::isActive()) { // a screen reader speaks the new value
        QAccessibleValueChangeEvent changed(editor, value);
        QAccessible::updateAccessibility(&changed);
    }
}

QString TSpinEdit::Text() const {
    return editor->text();
}

QLineEdit* TSpinEdit::Editor() const {
    return editor;
}

void TSpinEdit::SetHint(const QString& hint) {
    for (QWidget* part : std::initializer_list<QWidget*>{this, editor, upButton, downButton}) {
        part->setToolTip(hint);
        part->setToolTipDuration(TFormStyle::ShownMs);
    }
    editor->setAccessibleName(hint);
}

void TSpinEdit::SetStyle(QStyle* style) {
    for (QWidget* part : std::initializer_list<QWidget*>{this, editor, upButton, downButton})
        part->setStyle(style);
}

void TSpinEdit::Step(int step) {
    const std::int64_t stepped = std::int64_t{Value()} + step;
    SetValue(static_cast<std::int32_t>(std::clamp<std::int64_t>(stepped, minValue, maxValue)));
}

void TSpinEdit::ClampToRange() {
    const std::optional<std::int32_t> value = ParseInteger(editor->text());
    if (value && (*value < minValue || *value > maxValue))
        SetValue(std::clamp(*value, minValue, maxValue));
}

bool TSpinEdit::AcceptsTyped(QChar character) const {
    const QString decimalPoint = QLocale().decimalPoint();
    return (character >= u'0' && character <= u'9') || character == u'+' || character == u'-' ||
           (decimalPoint.size() == 1 && character == decimalPoint.at(0));
}

void TSpinEdit::wheelEvent(QWheelEvent* event) {
    event->accept();
}

void TSpinEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The arrows sit inside the field's frame, on its right, one above the other.
    const int frame = 2;
    const int buttonWidth = std::max(11, height() * 2 / 3);
    const int innerHeight = height() - 2 * frame;
    editor->setGeometry(rect());
    editor->setTextMargins(0, 0, buttonWidth, 0);
    upButton->setGeometry(width() - frame - buttonWidth, frame, buttonWidth, innerHeight / 2);
    downButton->setGeometry(width() - frame - buttonWidth, frame + innerHeight / 2, buttonWidth,
                            innerHeight - innerHeight / 2);
}

#include "moc_SpinEdit.cpp"
