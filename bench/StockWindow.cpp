// A second yardstick for the start-up benchmark: a window of stock Qt widgets
// with the program's seven controls, in the same places, and nothing else.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Stock"));
    window.resize(192, 221);
    auto* label = new QLabel(QStringLiteral("Zadaj dátum"), &window);
    label->move(8, 8);
    const struct {
        int left, width, minimum, maximum;
    } fields[] = {{8, 41, 1, 31}, {64, 41, 1, 12}, {120, 57, 1900, 2050}};
    for (const auto& field : fields) {
        auto* spin = new QSpinBox(&window);
        spin->setRange(field.minimum, field.maximum);
        spin->setGeometry(field.left, 32, field.width, 22);
    }
    (new QLineEdit(&window))->setGeometry(8, 72, 97, 21);
    (new QPushButton(QStringLiteral("&Počítaj"), &window))->setGeometry(120, 72, 57, 25);
    auto* memo = new QPlainTextEdit(&window);
    memo->setGeometry(8, 112, 177, 97);
    for (const char* line :
         {"Vikorel ", "verzia: " VIKOREL_VERSION, "© 2026 Vikorel", VIKOREL_CONTACT " "})
        memo->appendPlainText(QString::fromUtf8(line));
    window.show();
    return application.exec();
}
