// A second yardstick for the start-up benchmark: a window of stock Qt widgets
// with the program's seven controls, in the same places, and nothing else.
#include "ui/Design.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Declared after the application, so it is destroyed first, as Qt requires of widgets; it
    // deletes the controls created below with it as their parent.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Stock"));
    window.resize(TDesign::ClientSize);
    auto* label = new QLabel(QStringLiteral("Zadaj dátum"), &window);
    label->move(TDesign::Label1);
    const struct {
        QRect place;
        int minimum, maximum;
    } fields[] = {
        {TDesign::SpinEdit1, 1, 31}, {TDesign::SpinEdit2, 1, 12}, {TDesign::SpinEdit3, 1900, 2050}};
    for (const auto& field : fields) {
        auto* spin = new QSpinBox(&window);
        // A new spin box holds 0, which the range pulls up to its minimum: the three fields open
        // on 1, 1 and 1900.
        spin->setRange(field.minimum, field.maximum);
        spin->setGeometry(field.place);
    }
    (new QLineEdit(&window))->setGeometry(TDesign::Edit1);
    (new QPushButton(QStringLiteral("&Počítaj"), &window))->setGeometry(TDesign::Button1);
    auto* memo = new QPlainTextEdit(&window);
    memo->setGeometry(TDesign::Memo1);
    // The version and contact macros must be string literals, since they are joined to their
    // neighbours at compile time.
    for (const char* line :
         {"Vikorel ", "verzia: " VIKOREL_VERSION, "© 2026 Vikorel", VIKOREL_CONTACT " "})
        memo->appendPlainText(QString::fromUtf8(line));
    // Shown last, so that the children appear with it and need no show() of their own.
    window.show();
    return application.exec();
}
