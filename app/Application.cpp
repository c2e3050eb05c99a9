#include "app/Application.h"

#include "ui/ErrorBox.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPixmap>

namespace {

// The 16 x 16, 16-colour picture, drawn by hand, compiled in.
#include "app/icons/vikorel-16.xpm"

// The small picture and, for task bars, Alt+Tab and HiDPI screens, the same
// picture at 48, 64 and 128 pixels, each pixel a square of pixels. Built from
// compiled-in data: no image plugin is loaded.
QIcon ApplicationIcon() {
    const QImage small(vikorel_16);
    QIcon icon(QPixmap::fromImage(small));
    for (int size : {48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(
            small.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    return icon;
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setWindowIcon(ApplicationIcon());
    // Wayland compositors match the window to its menu entry by this name.
    setDesktopFileName(QStringLiteral("org.example.Vikorel"));
    // The toolkit's own texts (the text fields' menus, the error box's button)
    // in Slovak like the rest, whatever the desktop's language.
    if (qtTranslator.load(QStringLiteral("qtbase_sk"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&qtTranslator);
}

TApplication::~TApplication() = default;

void TApplication::SetTitle(const QString& title) {
    setApplicationName(title);
}

void TApplication::ShowStartUpFailure(const QString& message) {
    QMessageBox::critical(nullptr, QStringLiteral("Application Error"), ErrorBoxText(message));
}

int TApplication::Run() {
    if (!mainForm)
        return 1;
    mainForm->show();
    return exec();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException(); // the last net: it has unwound through Qt
        return true;
    }
}
