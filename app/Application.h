// TApplication: the application object. Used in four steps, in this order:
//   Initialize(), SetTitle("Vikorel"), CreateForm(Form1), Run().
#pragma once

#include <QApplication>
#include <QTranslator>
#include <QWidget>
#include <exception>
#include <memory>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Nothing registers a start-up routine, so this has nothing to run.
    void Initialize() {}
    // The caption of the error box and the name the desktop shows.
    void SetTitle(const QString& title);
    // Builds the main window, of the given type. When it cannot be built, the
    // error is shown in a box captioned "Application Error" and form stays null.
    template <typename TWindow> void CreateForm(TWindow*& form) {
        try {
            auto window = std::make_unique<TWindow>();
            form = window.get();
            mainForm = std::move(window);
        } catch (const std::exception& error) {
            ShowStartUpFailure(QString::fromUtf8(error.what()));
        } catch (...) {
            ShowStartUpFailure(QString());
        }
    }
    // Shows the main window and processes events until it is closed. Returns
    // the exit code: 0, or 1 when there is no main window.
    int Run();

    // Every event passes here: an exception that escapes a handler is shown in
    // the error box, and the program goes on.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    static void ShowStartUpFailure(const QString& message);

    QTranslator qtTranslator;
    std::unique_ptr<QWidget> mainForm;
};
