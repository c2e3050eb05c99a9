#include "ui/Button.h"

#include "ui/ErrorBox.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcutEvent>

TButton::TButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    // Outside a dialog: never the default button, which would take Enter from other controls.
    setAutoDefault(false);
    setDefault(false);
}

bool TButton::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut && isEnabled()) {
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (!shortcut->isAmbiguous()) {
            RunHandler([this] { click(); });
            return true;
        }
    }
    return QPushButton::event(event);
}

void TButton::keyPressEvent(QKeyEvent* event) {
    RunHandler([&] { HandleKeyPress(event); });
}

void TButton::HandleKeyPress(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QKeySequence mnemonic = QKeySequence::mnemonic(text());
    const bool accelerator =
        !mnemonic.isEmpty() && event->key() == (mnemonic[0].key()) && modifiers == Qt::NoModifier;
    if ((enter && modifiers == Qt::NoModifier) || accelerator) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

#include "moc_Button.cpp"
