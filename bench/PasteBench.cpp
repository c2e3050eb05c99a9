// A long paste into the real window: for each control and each size, the
// time Ctrl+V takes until the window is drawn again, and the time of the key
// after it (one typed character, drawn). A benchmark, not a test: it prints
// times, which depend on the machine.
//   QT_QPA_PLATFORM=offscreen bench/paste_bench [--only=CONTROL_OR_PAYLOAD] [SIZES_IN_KB...]
#include "ui/Memo.h"
#include "ui/SpinEdit.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <vector>

namespace {

// One word of letters, or short lines of 50 characters (20,000 to the megabyte).
QString Payload(bool lines, qsizetype size) {
    QString text;
    text.reserve(size);
    while (text.size() < size) {
        if (lines)
            text += QStringLiteral("a line that was copied from somewhere %1\n")
                        .arg(text.size() / 50, 10, 10, QLatin1Char('0'));
        else
            text += QChar(char16_t(u'a' + text.size() % 26));
    }
    text.truncate(size);
    return text;
}

// Sends a key to the control with the focus and waits until the window has
// handled it and drawn itself: returns the milliseconds it took.
double TimedKey(TForm1& form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    form.repaint();
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    std::vector<int> sizesKb;
    QString only;
    for (const QString& argument : QApplication::arguments().mid(1)) {
        if (argument.startsWith(QStringLiteral("--only=")))
            only = argument.mid(7);
        else
            sizesKb.push_back(argument.toInt());
    }
    if (sizesKb.empty())
        sizesKb = {100, 1000, 10000};

    const struct {
        const char* name;
        QWidget* (*control)(TForm1&);
    } controls[] = {
        {"day field", [](TForm1& f) -> QWidget* { return f.SpinEdit1->Editor(); }},
        {"year field", [](TForm1& f) -> QWidget* { return f.SpinEdit3->Editor(); }},
        {"result field", [](TForm1& f) -> QWidget* { return f.Edit1; }},
        {"info box", [](TForm1& f) -> QWidget* { return f.Memo1; }},
    };

    std::printf("%-12s %-6s %8s %12s %14s\n", "control", "paste", "size", "paste ms",
                "next key ms");
    for (bool lines : {false, true}) {
        for (int kb : sizesKb) {
            const QString text = Payload(lines, qsizetype(kb) * 1000);
            for (const auto& c : controls) {
                if (!QStringLiteral("%1 %2")
                         .arg(QString::fromUtf8(c.name), lines ? "lines" : "word")
                         .contains(only))
                    continue;
                TForm1 form;
                form.show();
                QApplication::processEvents();
                QWidget* control = c.control(form);
                control->setFocus(Qt::TabFocusReason);
                QApplication::clipboard()->setText(text);
                QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
                const double paste = TimedKey(form, Qt::Key_V, Qt::ControlModifier);
                const double next = TimedKey(form, Qt::Key_1);
                std::printf("%-12s %-6s %5d kB %12.1f %14.1f\n", c.name, lines ? "lines" : "word",
                            kb, paste, next);
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
