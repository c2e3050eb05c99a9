// TFormStyle: when the desktop asks for high contrast, and the colour of the
// edges it then draws. How the edges and frames look in real styles (Breeze,
// Fusion, GTK's themes) is measured on pixels by tests/look.
#include "ui/FormStyle.h"

#include "ui/Contrast.h"

#include <QDir>
#include <QFile>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>

class FormStyleTest : public QObject {
    Q_OBJECT

    QTemporaryDir config;
    const QByteArray home = qgetenv("HOME");
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");

    // GTK's settings file in the test's own configuration folder.
    void WriteGtkSettings(const QByteArray& theme) {
        QDir(config.path()).mkpath(QStringLiteral("gtk-3.0"));
        QFile file(config.path() + QStringLiteral("/gtk-3.0/settings.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Settings]\ngtk-theme-name=" + theme + "\n");
    }

private slots:
    void init() {
        qunsetenv("GTK_THEME");
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        QFile::remove(config.path() + QStringLiteral("/gtk-3.0/settings.ini"));
    }
    void cleanupTestCase() {
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", configHome);
    }

    void highContrastFromGtksTheme_data() {
        QTest::addColumn<QByteArray>("environment"); // GTK_THEME, or nothing
        QTest::addColumn<QByteArray>("settings");    // the settings file's theme, or nothing
        QTest::addColumn<bool>("asks");
        QTest::newRow("nothing set") << QByteArray() << QByteArray() << false;
        QTest::newRow("GTK_THEME HighContrast")
            << QByteArray("HighContrast") << QByteArray() << true;
        QTest::newRow("GTK_THEME HighContrastInverse")
            << QByteArray("HighContrastInverse") << QByteArray() << true;
        QTest::newRow("GTK_THEME with a variant")
            << QByteArray("HighContrast:dark") << QByteArray() << true;
        QTest::newRow("GTK_THEME Adwaita dark")
            << QByteArray("Adwaita:dark") << QByteArray() << false;
        QTest::newRow("settings file HighContrast")
            << QByteArray() << QByteArray("HighContrast") << true;
        QTest::newRow("GTK_THEME wins over the settings file")
            << QByteArray("Adwaita") << QByteArray("HighContrast") << false;
    }
    void highContrastFromGtksTheme() {
        QFETCH(QByteArray, environment);
        QFETCH(QByteArray, settings);
        QFETCH(bool, asks);
        if (!environment.isEmpty())
            qputenv("GTK_THEME", environment);
        if (!settings.isEmpty())
            WriteGtkSettings(settings);
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
        if (!asks && TFormStyle::DesktopAsksForHighContrast())
            QSKIP("this desktop asks for high contrast through Qt itself");
#endif
        QCOMPARE(TFormStyle::DesktopAsksForHighContrast(), asks);
    }

    // A desktop writes GTK's settings under the home folder and most
    // sessions leave XDG_CONFIG_HOME unset, or set it empty, which the XDG
    // rules read as unset.
    void highContrastFromTheHomesSettings_data() {
        QTest::addColumn<bool>("setConfigHome"); // XDG_CONFIG_HOME set, but empty
        QTest::newRow("XDG_CONFIG_HOME unset") << false;
        QTest::newRow("XDG_CONFIG_HOME empty") << true;
    }
    void highContrastFromTheHomesSettings() {
        QFETCH(bool, setConfigHome);
        QTemporaryDir fakeHome;
        QDir(fakeHome.path()).mkpath(QStringLiteral(".config/gtk-3.0"));
        QFile file(fakeHome.path() + QStringLiteral("/.config/gtk-3.0/settings.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Settings]\ngtk-theme-name=HighContrast\n");
        file.close();
        qputenv("HOME", fakeHome.path().toLocal8Bit());
        if (setConfigHome)
            qputenv("XDG_CONFIG_HOME", QByteArray());
        else
            qunsetenv("XDG_CONFIG_HOME");
        QVERIFY(TFormStyle::DesktopAsksForHighContrast());
    }

    // The edge stands out by 3:1 from the window behind it, in the scheme's
    // own text colour where that does, else in black or white.
    void strongEdgeColour_data() {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("edge");
        QTest::newRow("black text on white: the text colour")
            << QColor(Qt::black) << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("white text on black: the text colour")
            << QColor(Qt::white) << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("grey on dark grey: white")
            << QColor(0x80, 0x80, 0x80) << QColor(0x40, 0x40, 0x40) << QColor(Qt::white);
        QTest::newRow("grey on light grey: black")
            << QColor(0xa0, 0xa0, 0xa0) << QColor(0xd0, 0xd0, 0xd0) << QColor(Qt::black);
    }
    void strongEdgeColour() {
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        QFETCH(QColor, edge);
        QPalette palette;
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Text, text);
        const QColor chosen = TFormStyle::StrongEdgeColour(palette, background);
        QCOMPARE(chosen, edge);
        QVERIFY(ContrastRatio(chosen, background) >= TFormStyle::EdgeContrast);
    }
};

QTEST_MAIN(FormStyleTest)
#include "FormStyleTest.moc"
