// Announce, as a screen reader's bridge receives it: nothing while no
// assistive tool listens; each call once, also one that repeats the last; on
// Qt 6.8 and later an announcement, before it a notification of the window
// shown, named by the message.
#include "ui/Announcement.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <memory>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// What the bridge would speak for each event raised: an announcement's
// message or a shown notification's name; other events are left out.
QStringList spoken;

void Listen(QAccessibleEvent* event) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement)
        spoken << static_cast<QAccessibleAnnouncementEvent*>(event)->message();
#endif
    if (event->type() == QAccessible::ObjectShow &&
        event->accessibleInterface()->role() == QAccessible::Notification)
        spoken << event->accessibleInterface()->text(QAccessible::Name);
}

// What the platform's bridge does when a screen reader connects, and again
// when it goes (QAccessible::setActive only tells observers).
void SetScreenReaderListening(bool listening) {
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(listening);
}

} // namespace

class AnnouncementTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    QLabel* source = nullptr;

private slots:
    void initTestCase() { QAccessible::installUpdateHandler(Listen); }
    void init() {
        spoken.clear();
        window = std::make_unique<QWidget>();
        source = new QLabel(QStringLiteral("pondelok"), window.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() {
        window.reset();
        SetScreenReaderListening(false);
    }

    void silentWhileNoAssistiveToolListens() {
        SetScreenReaderListening(false);
        Announce(source, QStringLiteral("pondelok"));
        QVERIFY(spoken.isEmpty());
    }

    void eachCallOnceAlsoARepeat() {
        SetScreenReaderListening(true);
        QVERIFY(QAccessible::isActive());
        const QString february = QString::fromUtf8("Nie je to priestupný rok, február má 28 dní.");
        Announce(source, QStringLiteral("pondelok"));
        Announce(source, QStringLiteral("pondelok"));
        Announce(source, february);
        QCOMPARE(spoken, (QStringList{"pondelok", "pondelok", february}));
    }

    // Before Qt 6.8 the notification belongs to the window: one for all its
    // announcements, none left once the window is gone.
    void oneNotificationPerWindowAtMost() {
        SetScreenReaderListening(true);
        for (int i = 0; i < 3; ++i)
            Announce(source, QStringLiteral("utorok"));
        const auto notifiers = window->findChildren<QObject*>(QStringLiteral("notifier"));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QVERIFY(notifiers.isEmpty());
#else
        QCOMPARE(notifiers.size(), 1);
#endif
        QCOMPARE(spoken.size(), 3);
    }
};

QTEST_MAIN(AnnouncementTest)
#include "AnnouncementTest.moc"
