/*
 * Turns an exception in flight into a message box that opens later, from the event loop. One flag,
 * set on queueing and cleared after the box closes, allows a single box at a time; messages
 * arriving meanwhile are dropped.
 */
#include "ui/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

namespace {

// A box is open or waiting to open.
bool boxPending = false;

void ShowErrorBox(const QString& message) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), ErrorBoxText(message),
                    QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.setAccessibleName(QApplication::applicationName());
    box.setAccessibleDescription(box.text());
    box.exec();
}

} // namespace

QString ErrorBoxText(const QString& message) {
    // A final letter gains a full stop; "!" and ")" have lower codes than "." and stay as they
    // are.
    if (!message.isEmpty() && message.back() > QChar(u'.'))
        return message + u'.';
    return message;
}

void QueueErrorBox(const QString& message) noexcept {
    if (boxPending || QCoreApplication::instance() == nullptr)
        return;
    try {
        boxPending = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [message] {
                // The flag is still set if showing the box throws, so reporting that failure
                // returns early and queues no further box.
                RunHandler([&message] { ShowErrorBox(message); });
                boxPending = false;
            },
            Qt::QueuedConnection);
    } catch (...) {
        boxPending = false; // nothing is left to report it with
    }
}

void ReportCurrentException() noexcept {
    try {
        // Rethrown only to learn its type; with no exception in flight this would end the program.
        throw;
    } catch (const std::exception& error) {
        try {
            QueueErrorBox(QString::fromUtf8(error.what()));
        } catch (...) {
        }
    } catch (...) {
        QueueErrorBox(QStringLiteral("Neznáma chyba"));
    }
}
