/*
 * Builds the main window and processes its events; if building fails, Run() returns 1.
 */
#include "app/Application.h"
#include "ui/Unit1.h"

int main(int argc, char* argv[]) {
    TApplication Application(argc, argv);
    Application.Initialize();
    Application.SetTitle(QStringLiteral("Vikorel"));
    Application.CreateForm(Form1);
    return Application.Run();
}
