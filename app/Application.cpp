#include "app/Application.h"

#include "ui/ErrorBox.h"
#include "ui/Unit1.h"

#include <QIcon>
#include <QMessageBox>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setWindowIcon(QIcon(QStringLiteral(":/icons/vikorel-16.xpm")));
}

TApplication::~TApplication() = default;

void TApplication::SetTitle(const QString& title) {
    setApplicationName(title);
}

void TApplication::CreateForm(TForm1*& form) {
    try {
        mainForm = std::make_unique<TForm1>();
        form = mainForm.get();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QStringLiteral("Application Error"),
                              ErrorBoxText(QString::fromUtf8(error.what())));
    }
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
        ShowCurrentException();
        return true;
    }
}
