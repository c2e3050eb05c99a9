/*
 * Hands a message to the platform's accessibility layer by one of two routes, chosen at compile
 * time. From Qt 6.8 on, the message travels in a ready-made event. Before that, the first message
 * creates a notifier as a child of the source's top-level window; later messages find it again by
 * its object name. It raises a show event for an accessible object that has no area on screen and
 * whose name is the message.
 */
#include "ui/Announcement.h"

#include <QAccessible>
#include <QPointer>
#include <QWidget>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

void Announce(QWidget* source, const QString& message) {
    if (!QAccessible::isActive())
        return;
    QAccessibleAnnouncementEvent announcement(source, message); // polite
    QAccessible::updateAccessibility(&announcement);
}

#else

namespace {

// A notification of the window, outside its tab order and drawn nowhere: it
// exists only for the screen reader, which speaks its name when it is shown.
class TNotificationAccessible : public QAccessibleInterface {
public:
    explicit TNotificationAccessible(QWidget* form) : form(form) {}

    QString Message;

    // Turns false once the form is destroyed, since the QPointer clears itself; window() and
    // parent() then give null, not a dangling pointer.
    bool isValid() const override { return !form.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return form ? form->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return form ? QAccessible::queryAccessibleInterface(form) : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text type) const override {
        return type == QAccessible::Name ? Message : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<QWidget> form;
};

// Owns the window's notification object for the screen reader's registry and
// lives as long as the window.
class TNotifier : public QObject {
public:
    // The accessibility registry takes ownership of the notification here, so the destructor
    // removes it by its id and must not delete the pointer as well.
    explicit TNotifier(QWidget* window)
        : QObject(window), notification(new TNotificationAccessible(window)),
          id(QAccessible::registerAccessibleInterface(notification)) {
        setObjectName(QStringLiteral("notifier"));
    }
    ~TNotifier() override { QAccessible::deleteAccessibleInterface(id); }

    void Show(const QString& message) {
        // Set before the event goes out, because the listener reads the name back through text().
        notification->Message = message;
        QAccessibleEvent shown(notification, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }

private:
    // Must stay declared before id: members are initialised in this order, and registering needs
    // the finished object.
    TNotificationAccessible* notification;
    QAccessible::Id id;
};

} // namespace

void Announce(QWidget* source, const QString& message) {
    if (!QAccessible::isActive())
        return;
    QWidget* window = source->window();
    // TNotifier has no Q_OBJECT, so findChild cannot search for the type itself; the name finds
    // the object and the cast confirms its type.
    auto* notifier = dynamic_cast<TNotifier*>(
        window->findChild<QObject*>(QStringLiteral("notifier"), Qt::FindDirectChildrenOnly));
    if (!notifier)
        notifier = new TNotifier(window);
    notifier->Show(message);
}

#endif
