// The desktop application: start-up, then the event loop until the main window closes. With
// --export first it draws a picture file instead, without a window and without a display;
// --help and --version print and exit.

#include <QApplication>
#include <QIcon>
#include <QStringList>
#include <string>
#include <vector>

#include "document/temporary_files.h"
#include "gui/app/information_switches.h"
#include "gui/app/larkspur_app.h"
#include "gui/export/picture_export.h"

namespace {

int RunExport(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::vector<std::string> args(argv + 2, argv + argc);
    // Widgets, never shown: the FFT/LPC picture is its window's form drawn off the screen.
    QApplication application(argc, argv);
    return larkspur::gui::RunPictureExport(args);
}

}  // namespace

int main(int argc, char* argv[]) {
    // A save or export interrupted by SIGINT, SIGTERM or SIGHUP leaves no hidden temporary
    // file beside its target.
    larkspur::InstallTemporaryFileCleanup();
    if (const auto code = larkspur::gui::RunInformationSwitch(argc, argv)) return *code;
    if (larkspur::gui::IsExportCommandLine(argc, argv)) return RunExport(argc, argv);
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(":/icons/larkspur.svg"));
    QStringList files = QApplication::arguments();
    files.removeFirst();
    larkspur::gui::CLarkspurApp app;
    if (!app.InitInstance(files)) return 0;
    return QApplication::exec();
}
