// Tells a screen reader what a computation showed, while the focus stays
// where it is: a screen reader speaks the control that has the focus, and the
// outcome appears in another one.
#pragma once

class QString;
class QWidget;

// Speaks the message politely, once per call, also when it repeats the last
// one. Does nothing unless an assistive tool is active.
//
// Qt 6.8 and later send it as an announcement (QAccessibleAnnouncementEvent).
// Earlier versions have no such event and their AT-SPI bridge drops alerts, so
// there a notification object of the window, named by the message, is shown.
void Announce(QWidget* source, const QString& message);
