// The updater's window as the program runs it, with its termination signals, in a process
// of its own so that a test can send it real signals. It presses the update button once
// the button shows, as a user would, prints each text the status line shows ("status:
// TEXT", one line each), and ends with the window's exit status.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include "linux/termination_signals_linux.h"
#include "qt/dialog_qt.h"
#include "qt/updater_app_qt.h"

int main(int argc, char* argv[])
{
    TerminationSignals termination;  // before any other thread, as in the program
    QApplication qt(argc, argv);
    UpdaterApplication app(ReadUpdaterSettings(), &termination);
    QuarnUpdaterWindow& window = app.window();

    bool pressed = false;
    QString shown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* status = static_cast<QLabel*>(window.control(Control::StatusText));
        const QString text = status->isHidden() ? QString() : status->text();
        if (text != shown) {
            shown = text;
            if (!text.isEmpty()) {
                std::printf("status: %s\n", text.toUtf8().constData());
                std::fflush(stdout);
            }
        }
        if (!pressed && window.logic().state() == DeviceReady) {
            pressed = true;
            QTest::mouseClick(static_cast<QPushButton*>(window.control(Control::UpdateButton)), Qt::LeftButton);
        }
    });
    watch.start(5);
    app.run();
    return app.exitStatus();
}
