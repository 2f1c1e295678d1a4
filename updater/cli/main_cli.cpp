// quarn-update: the update from the command line, for scripts and machines without a
// display. The same workers and notifications as the window; no input needed.
#include <unistd.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "download/download_curl.h"
#include "download/sha256_openssl.h"
#include "shell/device_bus_choice.h"
#include "shell/dialog.h"
#include "shell/settings.h"
#include "shell/sleep_inhibitor_logind.h"
#include "shell/texts.h"
#include "shell/ui_channel.h"
#include "shell/update_buffer.h"
#include "shell/updater_services.h"
#include "terminal_controls.h"
#include "terminal_text.h"
#include "update_session.h"

namespace {

constexpr char kUsage[] =
    "Usage: quarn-update [--wait SECONDS]\n"
    "\n"
    "Downloads the latest update from the update server and writes it into the\n"
    "attached Quarn (in D/L mode), showing the progress of both steps.\n"
    "\n"
    "  --wait SECONDS  how long to wait for a Quarn to be attached (default 60)\n"
    "  --help          show this text\n"
    "\n"
    "Settings: QUARN_UPDATE_SERVER (host[:port]), QUARN_SIM_DIR (look for simulated\n"
    "Quarns in this folder instead of on the USB bus), QUARN_USB_IDS (vvvv:pppp[,...]:\n"
    "the USB identifiers of a Quarn), QUARN_STALL_SECONDS; otherwise the stored settings.\n"
    "Exit status: 0 when the update was written, 1 when it failed, 2 when no Quarn\n"
    "was found in time, 64 on a wrong command line.\n";

bool ParseWait(const char* text, long& seconds)
{
    char* end = nullptr;
    seconds = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && seconds >= 0 && seconds <= 86400;
}

}  // namespace

int main(int argc, char* argv[])
{
    long waitSeconds = 60;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--wait") == 0 && i + 1 < argc && ParseWait(argv[i + 1], waitSeconds)) {
            ++i;
            continue;
        }
        std::fprintf(stderr, "quarn-update: unexpected argument '%s'\n%s", TerminalSafe(argv[i]).c_str(), kUsage);
        return 64;
    }

    QCoreApplication::setOrganizationName(QString::fromLatin1(kSettingsHome));
    QCoreApplication::setApplicationName(QString::fromLatin1(kSettingsApplication));
    const UpdaterSettings settings = ReadUpdaterSettings();

    const std::unique_ptr<DeviceBus> bus = MakeDeviceBus(settings);
    TerminalControls controls(stdout, isatty(STDOUT_FILENO) != 0);

    // The channel's wake-up belongs to the session, which the window logic needs first.
    std::unique_ptr<UpdateSession> session;
    UiChannel channel([&session] { session->wake()(); });
    CurlHttpLayer::Options options;
    options.stallTime = std::chrono::seconds(settings.stallSeconds);
    UpdaterWorkers workers(
        *bus, CurlHttpLayer::Factory(options), settings.updateServer, channel, std::make_unique<OpenSslSha256>(),
        std::make_unique<LogindSleepInhibitor>());
    CQuarnUpdaterDlg dlg(controls, workers);
    session = std::make_unique<UpdateSession>(dlg, channel, std::chrono::seconds(waitSeconds));
    channel.setHandler([&dlg](Notification n, std::uint32_t value) { dlg.OnNotification(n, value); });
    // Failure texts carry the server's words (X-Quarn-Error, header values) and the
    // settings' values: never raw to the terminal.
    channel.setMessageBox([](std::string_view text) {
        std::fprintf(stderr, "quarn-update: %s\n", TerminalSafe(text).c_str());
    });

    const UpdateSession::Outcome outcome = session->run();
    channel.close();
    workers.stop();
    ReleaseUpdateBuffer();

    switch (outcome) {
    case UpdateSession::Outcome::Updated:
        return 0;
    case UpdateSession::Outcome::Failed:
        std::fprintf(stderr, "quarn-update: %s\n", TerminalSafe(FailureSummary(controls.statusText())).c_str());
        return 1;
    case UpdateSession::Outcome::NoDevice:
        std::fprintf(stderr, "quarn-update: no Quarn found within %ld s. %s\n", waitSeconds,
                     TerminalSafe(controls.statusText()).c_str());
        return 2;
    }
    return 1;
}
