// How an error that escapes an event handler reaches the user: a modal box
// captioned with the application's title, and the program goes on.
//
// Every place where Qt calls the program's code (slots, event overrides,
// timers) enters it through RunHandler, so that no exception unwinds through
// Qt's own frames, which are built without exception tables.
#pragma once

#include <QString>

// "." is appended when the message ends in a character above "." in code.
QString ErrorBoxText(const QString& message);

// Shows the modal error box (stop icon, OK) captioned with the application
// name, once the running handler has returned: from the event loop, never
// nested inside a paint or timer event. While one box is open or waiting to
// open, further errors show no second box.
void QueueErrorBox(const QString& message) noexcept;

// Reports the exception in flight; call from a catch block.
void ReportCurrentException() noexcept;

// Runs a handler; an exception that escapes it is reported, not propagated
// into Qt.
template <typename THandler> void RunHandler(THandler&& handler) noexcept {
    try {
        handler();
    } catch (...) {
        ReportCurrentException();
    }
}
