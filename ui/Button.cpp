#include "ui/Button.h"

#include "ui/ErrorBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcutEvent>

TButton::TButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    // Outside a dialog: never the default button, which would take Enter from other controls.
    setAutoDefault(false);
    setDefault(false);
    // Breeze asks the window to repaint when Alt goes down or up, but the
    // window's scroll area, opaque, keeps that repaint from the controls in
    // it: the button watches the key itself.
    qApp->installEventFilter(this);
}

bool TButton::eventFilter(QObject* watched, QEvent* event) {
    const bool altKey =
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt;
    if (altKey || event->type() == QEvent::ApplicationStateChange)
        update();
    return QPushButton::eventFilter(watched, event);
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
