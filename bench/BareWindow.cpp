// The yardstick for the start-up benchmark: a bare Qt window with one label.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("Vikorel"));
    label.setWindowTitle(QStringLiteral("Bare"));
    label.show();
    return application.exec();
}
