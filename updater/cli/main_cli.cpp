// quarn-update: the update from the command line, for scripts and machines without a
// display. The same workers and notifications as the window; no input needed.
#include <unistd.h>

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "all_quarns_command.h"
#include "app/dialog.h"
#include "app/settings.h"
#include "app/ui_channel.h"
#include "app/updater_workers.h"
#include "cli_options.h"
#include "cli_report.h"
#include "core/texts.h"
#include "device/locator.h"
#include "download/sha256_openssl.h"
#include "history_command.h"
#include "json_controls.h"
#include "linux/device_bus_choice_linux.h"
#include "linux/locale_encoding_linux.h"
#include "linux/settings_check_qt.h"
#include "linux/termination_signals_linux.h"
#include "linux/translation_qt.h"
#include "linux/updater_wiring_linux.h"
#include "list_command.h"
#include "one_quarn_services.h"
#include "partial_file.h"
#include "quarn_name.h"
#include "save_command.h"
#include "signal_outcome.h"
#include "signature_file.h"
#include "terminal_text.h"
#include "update_file.h"
#include "update_session.h"

namespace {

// A wrong command line and a configuration error, as sysexits.h names them.
constexpr int kExitUsage = 64;
constexpr int kExitConfiguration = 78;

}  // namespace

int main(int argc, char* argv[])
{
    // A reader that goes away (| head, | tee ended by Ctrl+C, a dropped ssh) must not end
    // the program: printing then fails with EPIPE and the run goes on to its outcome and
    // exit status. The Quarn is written by the writer process in any case.
    std::signal(SIGPIPE, SIG_IGN);
    // What a person reads on standard error is in the terminal's encoding.
    locale_encoding::WriteInLocaleEncoding(stderr);
    // The temporary file of --save, which a signal that ends the program removes first; it
    // outlives the signals' watcher.
    PartialFile partialSave;
    // Before any other thread starts: every thread must leave these signals to it.
    TerminationSignals termination;
    termination.setBeforeEnd([&partialSave](int) { partialSave.removeBeforeEnd(); });
    // What a person reads is in the user's language; the JSON lines stay English.
    quarn::translation::Install();
    static const std::string endDeferred = quarn::translation::InLanguageUtf8(texts::kEndDeferred);
    termination.setOnDeferred([](int) { std::fprintf(stderr, "quarn-update: %s\n", endDeferred.c_str()); });

    const CliParse parse = ParseCliOptions(argc, argv);
    // JSON lines are UTF-8 whatever the locale; the lines for a person are in its encoding.
    if (!parse.options.json) locale_encoding::WriteInLocaleEncoding(stdout);
    if (!parse.error.empty()) {
        std::fprintf(stderr, "quarn-update: %s\n%s\n%s",
                     TerminalSafe(quarn::translation::InLanguageUtf8(parse.error)).c_str(),
                     quarn::translation::InLanguageUtf8(texts::kCliUsage).c_str(),
                     quarn::translation::InLanguageUtf8(texts::kCliUsageSeveralQuarns).c_str());
        // A script that asked for --json reads how the run ended there too, whatever else
        // the command line holds.
        if (parse.options.json) {
            JsonControls json(stdout, [] { return std::string_view("starting"); });
            json.outcome("usage", parse.error, kExitUsage);
        }
        return kExitUsage;
    }
    const CliOptions& cli = parse.options;
    if (cli.json) {
        // A script reads how the run ended also when an ending signal ends it before any
        // write (a signal during the write waits for it): the outcome is the last line,
        // printed with standard output held, so that no other line follows it.
        termination.setBeforeEnd([&partialSave](int signal) {
            partialSave.removeBeforeEnd();
            PrintOutcomeBeforeSignal(stdout, signal);
        });
    }
    if (cli.help) {
        // With --json, standard output holds JSON lines alone: the text goes beside them.
        std::FILE* const to = cli.json ? stderr : stdout;
        std::fprintf(to, "%s\n%s", quarn::translation::InLanguageUtf8(texts::kCliUsage).c_str(),
                     quarn::translation::InLanguageUtf8(texts::kCliUsageSeveralQuarns).c_str());
        if (cli.json) JsonControls(stdout, [] { return std::string_view("starting"); }).outcome("help", {}, 0);
        return 0;
    }
    const long waitSeconds = cli.waitSeconds;
    CliReport report(cli.json, stdout, isatty(STDOUT_FILENO) != 0);
    if (cli.history) return PrintUpdateHistory(report, cli.json, stdout);

    QCoreApplication::setOrganizationName(QString::fromLatin1(kSettingsHome));
    QCoreApplication::setApplicationName(QString::fromLatin1(kSettingsApplication));
    // A wrong setting is reported before anything is contacted or waited for; only the
    // settings that the command reads are checked.
    unsigned uses = kUsesEverything;
    if (cli.save) {
        uses = kUsesServer | kUsesKey;  // no Quarn is looked for
    } else if (cli.list) {
        uses = kUsesDeviceSearch;
    } else if (cli.file) {
        uses = kUsesDeviceSearch | kUsesWrite | kUsesKey;  // nothing is downloaded
    }
    if (const std::vector<texts::Message> problems = CheckUpdaterSettings(uses); !problems.empty()) {
        for (std::size_t i = 1; i < problems.size(); ++i) report.message(problems[i]);
        return report.finish("settings", problems.front(), kExitConfiguration);
    }
    const UpdaterSettings settings = ReadUpdaterSettings();
    const OpenSslSha256 sha256;
    const HttpLayerFactory http = LinuxHttpLayers(settings);
    if (cli.save) return SaveUpdate(cli, settings, http, sha256, report, partialSave);
    if (cli.list) return ListQuarns(*MakeDeviceBus(settings), report, cli.json, stdout);
    // The maker's key (UpdateKey), when set: no update passes unless it signed it.
    const std::unique_ptr<SignatureCheck> signature = MakeLinuxSignatureCheck(settings);
    if (cli.file) {
        texts::Message problem = UpdateFileProblem(*cli.file);
        if (problem.empty() && signature) problem = UpdateFileSignatureProblem(*cli.file, *signature);
        if (!problem.empty()) return report.finish("failed", problem, 1);
    }
    if (cli.all) return UpdateAllQuarns(cli, settings, http, sha256, signature.get(), report, termination);

    UpdateFileControls fileControls(report.controls());
    DialogControls& controls = cli.file ? static_cast<DialogControls&>(fileControls) : report.controls();

    // The channel's wake-up belongs to the session, which the state machine needs first.
    std::unique_ptr<UpdateSession> session;
    const LinuxUpdaterWiring wiring = WireLinuxUpdater(
        settings, [&session] { session->wake()(); }, &termination);
    if (cli.file) wiring.write->setSourceFile(*cli.file);
    wiring.write->setHistoryProblemHandler([](std::string_view path, std::string_view reason) {
        const std::string text =
            quarn::translation::InLanguageUtf8(texts::Message(texts::kHistoryNotWritten, {path, reason}));
        std::fprintf(stderr, "quarn-update: %s\n", TerminalSafe(text).c_str());
    });
    UiChannel& channel = *wiring.channel;
    UpdaterWorkers& workers = *wiring.workers;
    // A plain download is checked against the digest given, as a file or a save is.
    workers.setPinnedDigest(cli.sha256);
    // --device: the Quarn named is waited for and written, whatever else is attached.
    if (cli.device) workers.setQuarn(*cli.device);
    // With --file the update is read from the file in place of the download.
    std::optional<UpdateFileServices> fileSource;
    if (cli.file) fileSource.emplace(workers, *cli.file, cli.sha256, channel, sha256, signature.get());
    UpdaterServices& services = fileSource ? static_cast<UpdaterServices&>(*fileSource) : workers;
    // Which Quarn is written is never guessed: without --device, the one attached when the
    // write begins is the one written, and with several attached the run refuses, before
    // the download and again before the write.
    OneQuarnServices oneQuarn(services, workers, *wiring.bus, cli.device);
    CQuarnUpdaterDlg dlg(controls, oneQuarn);
    report.setStateName([&dlg] { return StateEventName(dlg.state()); });
    session = std::make_unique<UpdateSession>(dlg, channel, std::chrono::seconds(waitSeconds));
    session->setBeforeUpdate([&oneQuarn] { return oneQuarn.oneNamedOrAlone(); });
    channel.setHandler([&dlg](Notification n, std::uint32_t value) { dlg.OnNotification(n, value); });
    channel.setMessageBox([&report](const texts::Message& text) { report.message(text); });

    const UpdateSession::Outcome ran = session->run();
    channel.close();
    if (fileSource) fileSource->stop();
    workers.stop();

    // The update worker has ended: a signal that came during the write is due now, after
    // the outcome.
    // A whole write ends as the signal asked; a failed one with the failure's status, so
    // that the two never share one.
    const int due = termination.dueSignal();
    // Where several Quarns are attached, the texts of the write name the one it was.
    const std::vector<PresentQuarn>& attached = oneQuarn.attached();
    const std::optional<PresentQuarn> written =
        cli.device && attached.size() > 1 ? QuarnNamed(attached, *cli.device) : std::nullopt;
    const UpdateSession::Outcome outcome = oneQuarn.refused() ? UpdateSession::Outcome::Refused : ran;
    const auto named = [&written](const texts::Message& text) {
        return written && !text.empty() ? texts::Message(texts::kQuarnResult, {QuarnName(*written), text}) : text;
    };
    switch (outcome) {
    case UpdateSession::Outcome::Updated:
        report.signature(signature != nullptr);
        return report.finish("updated", written ? named(texts::kFinished) : texts::Message(), due != 0 ? 128 + due : 0);
    case UpdateSession::Outcome::Failed: {
        const texts::Message summary = FailureSummary(report.statusText());
        const bool notRead = cli.file && summary.is(texts::kNothingDownloaded);
        return report.finish("failed", named(notRead ? texts::kFileNotUsed : summary), 1);
    }
    case UpdateSession::Outcome::Refused: {
        // A usage error: the reason, then the usage for several Quarns.
        const int status = report.finish(
            "usage",
            texts::Message(texts::kSeveralQuarnsAttached, {std::to_string(attached.size()), QuarnNames(attached)}),
            kExitUsage);
        std::fprintf(stderr, "%s", quarn::translation::InLanguageUtf8(texts::kCliUsageSeveralQuarns).c_str());
        return status;
    }
    case UpdateSession::Outcome::NoDevice:
        if (cli.device) {
            // The id given is not there: which ones are, so that the next try names one.
            const std::vector<PresentQuarn> present = wiring.bus->presentQuarns();
            return report.finish(
                "no_device",
                present.empty()
                    ? texts::Message(texts::kUnknownDeviceNoneAttached, {*cli.device, std::to_string(waitSeconds)})
                    : texts::Message(texts::kUnknownDevice,
                                     {*cli.device, std::to_string(waitSeconds), QuarnIds(present)}),
                2);
        }
        return report.finish(
            "no_device", texts::Message(texts::kNoDeviceFound, {std::to_string(waitSeconds), report.statusText()}), 2);
    }
    return 1;
}
