#include "app/Application.h"

#include "ui/DesignFont.h"
#include "ui/ErrorBox.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>

namespace {

// The 16 x 16, 16-colour picture, drawn by hand, compiled in.
#include "app/icons/vikorel-16.xpm"

// Each pixel of the picture as a square of pixels, for task bars, Alt+Tab and
// HiDPI screens. A plain loop: QImage::scaled takes its general transform
// path, several times the work at start-up.
QImage Enlarged(const QImage& picture, int size) {
    QImage enlarged(size, size, picture.format());
    for (int y = 0; y < size; ++y) {
        const auto* source =
            reinterpret_cast<const QRgb*>(picture.constScanLine(y * picture.height() / size));
        auto* target = reinterpret_cast<QRgb*>(enlarged.scanLine(y));
        for (int x = 0; x < size; ++x)
            target[x] = source[x * picture.width() / size];
    }
    return enlarged;
}

// The small picture and the same picture at 48, 64 and 128 pixels. Built from
// compiled-in data: no image plugin is loaded.
QIcon ApplicationIcon() {
    const QImage small = QImage(vikorel_16).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QIcon icon(QPixmap::fromImage(small));
    for (int size : {48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(Enlarged(small, size)));
    return icon;
}

// Qt's translations: on Windows compiled into the program, which ships
// alone; elsewhere those installed with Qt.
QString QtTranslationsDirectory() {
#ifdef Q_OS_WIN
    return QStringLiteral(":/translations");
#else
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setWindowIcon(ApplicationIcon());
    // The window's font for everything: a control is laid out once, as it is
    // made, in the font it shows, not first in another one.
    if (const QScreen* screen = primaryScreen())
        setFont(DesignFont(qRound(screen->logicalDotsPerInchY())));
#ifndef Q_OS_WIN
    // Wayland compositors match the window to its menu entry by this name.
    setDesktopFileName(QStringLiteral(VIKOREL_APP_ID));
#endif
    // The toolkit's own texts (the text fields' menus, the error box's button)
    // in Slovak like the rest, whatever the desktop's language.
    if (qtTranslator.load(QStringLiteral("qtbase_sk"), QtTranslationsDirectory()))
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

#include "moc_Application.cpp"
