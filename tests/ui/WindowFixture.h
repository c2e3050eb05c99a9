// What the window's tests share: a window shown with the focus, the info
// box's text as the window opens, and the colour schemes the window is
// tried in.
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QTest>
#include <QWidget>

// The test's main: the program's own application object, which loads the
// toolkit's Slovak texts and sets the window's style, as the program has it.
#define VIKOREL_WINDOW_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char** argv) {                                                              \
        TApplication application(argc, argv);                                                      \
        application.SetTitle(QStringLiteral("Vikorel"));                                           \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// Shows the window and gives it the focus, as a user's start does; false if
// the platform never made it active.
inline bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

inline const QString InfoText = QString::fromUtf8("Vikorel \nverzia: " VIKOREL_VERSION
                                                  "\n© 2026 Vikorel\n" VIKOREL_CONTACT " ");

// A dark scheme in the manner of KDE's Breeze Dark, with the window text, the
// text and the button text apart so that a wrong colour role shows.
inline QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(42, 46, 50));
    dark.setColor(QPalette::Button, QColor(49, 54, 59));
    dark.setColor(QPalette::Base, QColor(27, 30, 32));
    dark.setColor(QPalette::WindowText, QColor(252, 252, 252));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    dark.setColor(QPalette::ButtonText, QColor(200, 200, 200));
    return dark;
}

// Windows 11's dark scheme as its style gives it: the button face is white at
// 6 %, nearly clear over the dark window.
inline QPalette TranslucentDarkPalette() {
    QPalette dark = DarkPalette();
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Button, QColor(0xFF, 0xFF, 0xFF, 0x0F));
    dark.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xFF, 0x0B));
    return dark;
}
