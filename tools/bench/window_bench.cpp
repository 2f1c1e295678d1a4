// Measures the window against a minimal Qt dialog of the same size, one mode per run:
//
//   window-bench idle-updater SECONDS | idle-minimal SECONDS
//       waits that long (the updater polling for a Quarn), then prints the processor time used
//   window-bench notifications
//       runs a whole update with the real workers (QUARN_UPDATE_SERVER, QUARN_SIM_DIR) and
//       prints how many progress notifications arrived and how long the window spent on them
//
// Start-up is measured on the programs themselves, QuarnUpdater against minimal-dialog (a
// program of its own), since one that lives in this binary would load what the window does.
#include <sys/resource.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "qt/dialog_qt.h"
#include "qt/updater_app_qt.h"
#include "app/settings.h"

namespace {

double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The reference: a fixed dialog of the updater's size with one button and nothing else.
std::unique_ptr<QDialog> MinimalDialog()
{
    auto dialog = std::make_unique<QDialog>();
    dialog->setWindowTitle(QStringLiteral("Quarn Updater"));
    dialog->setFixedSize(QuarnUpdaterWindow::DialogUnitsToPixels(0, 0, 265, 162).size());
    auto* button = new QPushButton(QStringLiteral("Update Quarn Now!"), dialog.get());
    button->setGeometry(QuarnUpdaterWindow::DialogUnitsToPixels(92, 67, 81, 23));
    return dialog;
}

UpdaterSettings BenchSettings()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(kSettingsHome));
    QCoreApplication::setApplicationName(QString::fromLatin1(kSettingsApplication));
    return ReadUpdaterSettings();
}

int Usage()
{
    std::fprintf(stderr, "usage: window-bench idle-updater SECONDS|idle-minimal SECONDS|notifications\n");
    return 64;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    QApplication qt(argc, argv);

    if ((mode == "idle-updater" || mode == "idle-minimal") && argc == 3) {
        const int seconds = std::atoi(argv[2]);
        std::unique_ptr<UpdaterApplication> updater;
        std::unique_ptr<QDialog> minimal;
        if (mode == "idle-updater") {
            updater = std::make_unique<UpdaterApplication>(BenchSettings());
            updater->window().show();
        } else {
            minimal = MinimalDialog();
            minimal->show();
        }
        const double before = ProcessorSeconds();
        QTimer::singleShot(seconds * 1000, [] { QApplication::exit(0); });
        qt.exec();
        std::printf("idle-cpu-seconds %.3f over %d s\n", ProcessorSeconds() - before, seconds);
        return 0;
    }

    if (mode == "notifications") {
        UpdaterApplication updater(BenchSettings());
        int downloadProgress = 0;
        int updateProgress = 0;
        std::chrono::nanoseconds handling{0};
        std::uint32_t result = 1;
        updater.setNotificationObserver([&](Notification n, std::uint32_t value, std::chrono::nanoseconds took) {
            handling += took;
            if (n == Notification::DownloadProgress) ++downloadProgress;
            if (n == Notification::UpdateProgress) ++updateProgress;
            if (n == Notification::DownloadComplete && value == 0) QApplication::exit(1);
            if (n == Notification::UpdateComplete) {
                result = value;
                QApplication::exit(0);
            }
        });
        updater.window().show();
        const auto start = std::chrono::steady_clock::now();
        QTimer::singleShot(1500, [&updater] { updater.window().logic().OnOK(); });
        const int status = qt.exec();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("notifications download %d update %d handling-ms %.2f wall-s %.2f result %u\n", downloadProgress,
                    updateProgress, std::chrono::duration<double, std::milli>(handling).count(), wall, result);
        return status == 0 && result == 0 ? 0 : 1;
    }
    return Usage();
}
