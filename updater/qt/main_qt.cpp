#include <QApplication>

#include "linux/termination_signals_linux.h"
#include "linux/translation_qt.h"
#include "qt/updater_app_qt.h"

int main(int argc, char* argv[])
{
    // Before any other thread starts: every thread must leave these signals to it.
    TerminationSignals termination;
    QApplication qt(argc, argv);
    quarn::translation::Install();
    CQuarnUpdaterApp app(termination);
    app.InitInstance();
    return app.ExitStatus();
}
