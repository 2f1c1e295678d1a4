#include "all_quarns_command.h"

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/termination_deferral.h"
#include "core/texts.h"
#include "core/update_buffer.h"
#include "device/locator.h"
#include "linux/device_bus_choice_linux.h"
#include "linux/translation_qt.h"
#include "linux/writer_process_linux.h"
#include "quarn_name.h"
#include "quarns_view.h"
#include "terminal_text.h"
#include "update_saver.h"

namespace {

using Clock = std::chrono::steady_clock;

// The Quarns attached once at least one is, or none when the wait is over. While waiting,
// the status line says what to do, or why an attached Quarn cannot be used.
std::vector<PresentQuarn> AwaitQuarns(DeviceBus& bus, std::chrono::seconds wait, DialogControls& controls)
{
    const auto deadline = Clock::now() + wait;
    texts::Message shown;
    for (;;) {
        std::vector<PresentQuarn> quarns = bus.presentQuarns();
        if (!quarns.empty()) return quarns;
        texts::Message status = bus.accessProblem();
        if (status.empty()) status = texts::kAwaitingDevice;
        if (status != shown) {
            shown = status;
            controls.setText(Control::StatusText, shown);
            controls.show(Control::StatusText, true);
        }
        if (Clock::now() >= deadline) return {};
        std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::seconds(1), deadline - Clock::now()));
    }
}

}  // namespace

int UpdateAllQuarns(const CliOptions& cli, const UpdaterSettings& settings, const HttpLayerFactory& makeHttpLayer,
                    const Sha256& sha256, const SignatureCheck* signature, CliReport& report,
                    TerminationSignals& termination)
{
    const std::unique_ptr<DeviceBus> bus = MakeDeviceBus(settings);
    DialogControls& controls = report.controls();
    report.setStateName([] { return std::string_view("awaiting_device"); });
    if (AwaitQuarns(*bus, std::chrono::seconds(cli.waitSeconds), controls).empty())
        return report.finish(
            "no_device", texts::Message(texts::kNoDeviceFound, {std::to_string(cli.waitSeconds), report.statusText()}),
            2);

    // One copy of the update for every Quarn: a memory file, sealed once the update is
    // whole and checked, which every writer maps.
    report.setStateName([] { return std::string_view("downloading"); });
    UpdateHolder held(UpdateBlock::Memory::Shared);
    const auto message = [&report](const texts::Message& text) { report.message(text); };
    const bool fetched = cli.file ? ReadOnce(*cli.file, sha256, cli.sha256, controls, message, held, signature)
                                  : DownloadOnce(makeHttpLayer, settings.updateServer, sha256, cli.sha256, controls,
                                                 message, held, signature);
    if (!fetched) return report.finish("failed", cli.file ? texts::kFileNotUsed : texts::kNothingDownloaded, 1);
    report.signature(signature != nullptr);

    // Every Quarn attached now is written; none is what a Quarn taken away meanwhile leaves.
    const std::vector<PresentQuarn> quarns = bus->presentQuarns();
    if (quarns.empty()) return report.finish("failed", texts::kDisconnectedBeforeWrite, 1);

    report.setStateName([] { return std::string_view("updating"); });
    std::vector<std::string> ids;
    std::vector<std::string> names;
    for (const PresentQuarn& quarn : quarns) {
        ids.push_back(quarn.id.text());
        names.push_back(QuarnName(quarn));
    }
    QuarnsView view(stdout, cli.json, isatty(STDOUT_FILENO) != 0, ids, names);
    std::vector<std::unique_ptr<QuarnNotifier>> notifiers;
    std::vector<std::unique_ptr<WriterProcessWrite>> writes;
    for (std::size_t i = 0; i < quarns.size(); ++i) {
        notifiers.push_back(std::make_unique<QuarnNotifier>(view, i));
        auto write = std::make_unique<WriterProcessWrite>(settings);
        if (cli.file) write->setSourceFile(*cli.file);
        write->setHistoryProblemHandler([&view, i](std::string_view path, std::string_view reason) {
            view.message(i, texts::Message(texts::kHistoryNotWritten, {path, reason}));
        });
        writes.push_back(std::move(write));
    }

    view.start();
    {
        // From before the first Quarn can be opened until the last write has ended, an
        // ending signal waits.
        const TerminationHold hold(&termination);
        std::vector<std::thread> writers;
        UpdateBuffer update = held.handOver();
        for (std::size_t i = 0; i < quarns.size(); ++i)
            writers.emplace_back(
                [&, i, copy = update]() mutable { writes[i]->run(*notifiers[i], std::move(copy), quarns[i].id); });
        // The writes hold the update now; each lets go of it once its writer has it.
        update.release();
        for (std::thread& writer : writers) writer.join();
    }

    std::vector<UpdateResult> results;
    std::size_t updated = 0;
    for (const auto& notifier : notifiers) {
        results.push_back(notifier->result());
        if (notifier->result() == UpdateResult::Success) ++updated;
    }
    view.summary(results);
    const int due = termination.dueSignal();
    const bool all = updated == quarns.size();
    const texts::Message summary(texts::kQuarnsUpdated, {std::to_string(updated), std::to_string(quarns.size())});
    // Every Quarn written whole ends as a signal held back asked; any write that failed
    // ends with the failure's status, so that the two never share one.
    return report.finish(all ? "updated" : "failed", summary, !all ? 1 : due != 0 ? 128 + due : 0);
}
