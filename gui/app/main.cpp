// The desktop application: start-up, then the event loop until the main window closes.

#include <QApplication>
#include <QIcon>
#include <QStringList>

#include "app/larkspur_app.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(":/icons/larkspur.svg"));
    QStringList files = QApplication::arguments();
    files.removeFirst();
    larkspur::gui::CLarkspurApp app;
    if (!app.InitInstance(files)) return 0;
    return QApplication::exec();
}
