// What a screen reader is told about a date field (TSpinEdit).
//
// The keyboard focus sits in the field's text part, so that part stands for
// the whole field: a spin button whose name is the field's hint ("Zadaj deň."),
// whose value is the integer the text reads as, and whose text is the text as
// shown, for reading and editing it character by character. A label whose
// buddy is the field ("Zadaj dátum" for the day) names it as its label.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// An accessibility factory (QAccessible::installFactory): the interface for
// the text part of a TSpinEdit, nothing for any other object, whatever the
// class name asked for. Qt calls it only
// once a screen reader or another assistive tool is active.
QAccessibleInterface* SpinEditAccessibleFactory(const QString& className, QObject* object);
