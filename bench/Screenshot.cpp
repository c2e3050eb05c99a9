// Renders the real window, as it opens, to the PNG file named on the command line.
//   QT_QPA_PLATFORM=offscreen build/bench/window_screenshot docs/screenshot.png
#include "app/Application.h"
#include "ui/Unit1.h"

#include <QPixmap>
#include <QTimer>

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    application.SetTitle(QStringLiteral("Vikorel"));
    const QString file = application.arguments().value(1, QStringLiteral("screenshot.png"));
    TForm1 form;
    form.show();
    QTimer::singleShot(200, [&] { QApplication::exit(form.grab().save(file) ? 0 : 1); });
    return application.exec();
}
