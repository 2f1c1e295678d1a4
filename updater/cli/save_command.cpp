#include "save_command.h"

#include "core/text_pattern.h"
#include "core/texts.h"
#include "save_target.h"
#include "linux/updater_wiring_linux.h"
#include "update_saver.h"

int SaveUpdate(const CliOptions& cli, const UpdaterSettings& settings,
               const UpdaterWorkers::HttpLayerFactory& makeHttpLayer, const Sha256& sha256, CliReport& report,
               PartialFile& partial)
{
    // A download of hundreds of megabytes is not made for a PATH that cannot take it.
    SaveTarget target;
    if (const std::string problem = FindSaveTarget(*cli.save, target); !problem.empty())
        return report.finish("failed", problem, 1);

    report.setStateName([] { return std::string_view("downloading"); });
    std::uint32_t saved = 0;
    const std::function<void(std::string_view)> message = [&report](std::string_view text) { report.message(text); };
    const std::unique_ptr<SignatureCheck> signature = MakeLinuxSignatureCheck(settings);
    const std::string failure = DownloadAndSave(makeHttpLayer, settings.updateServer, sha256, cli.sha256, *cli.save,
                                                report.controls(), message, saved, partial, signature.get());
    if (!failure.empty()) return report.finish("failed", failure, 1);
    report.signature(signature != nullptr);
    return report.finish("saved", texts::Fill(texts::kSaved, {*cli.save, std::to_string(saved)}), 0);
}
