// How an error that escapes an event handler reaches the user: a modal box
// captioned with the application's title, and the program goes on.
#pragma once

#include <QString>
#include <exception>

// "." is appended when the message ends in a character above "." in code.
QString ErrorBoxText(const QString& message);

// Shows the modal error box (stop icon, OK) captioned with the application
// name. Boxes raised while one is open are dropped, so an error in a paint or
// timer event cannot stack them up.
void ShowErrorBox(const QString& message);

// Reports the exception in flight; call from a catch block.
void ShowCurrentException();

// Runs a handler; an exception that escapes it is reported, not propagated
// through Qt, which cannot unwind through its signal-slot calls.
template <typename THandler> void RunHandler(THandler&& handler) noexcept {
    try {
        handler();
    } catch (...) {
        ShowCurrentException();
    }
}
