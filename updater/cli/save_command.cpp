#include "save_command.h"

#include <string>
#include <vector>

#include "core/texts.h"
#include "linux/updater_wiring_linux.h"
#include "save_target.h"
#include "signature_file.h"
#include "update_saver.h"

int SaveUpdate(const CliOptions& cli, const UpdaterSettings& settings,
               const UpdaterWorkers::HttpLayerFactory& makeHttpLayer, const Sha256& sha256, CliReport& report,
               PartialFile& partial)
{
    const std::unique_ptr<SignatureCheck> signature = MakeLinuxSignatureCheck(settings);
    // A download of hundreds of megabytes is not made for a PATH that cannot take it, nor,
    // with the maker's key set, for a PATH.sig that cannot take its signature.
    std::vector<std::string> names{*cli.save};
    if (signature) names.push_back(SignatureFilePath(*cli.save));
    for (const std::string& name : names) {
        SaveTarget target;
        if (const texts::Message problem = FindSaveTarget(name, target); !problem.empty())
            return report.finish("failed", problem, 1);
    }

    report.setStateName([] { return std::string_view("downloading"); });
    std::uint32_t saved = 0;
    const std::function<void(const texts::Message&)> message = [&report](const texts::Message& text) {
        report.message(text);
    };
    const texts::Message failure = DownloadAndSave(makeHttpLayer, settings.updateServer, sha256, cli.sha256, *cli.save,
                                                   report.controls(), message, saved, partial, signature.get());
    if (!failure.empty()) return report.finish("failed", failure, 1);
    report.signature(signature != nullptr);
    return report.finish("saved", texts::Message(texts::kSaved, {*cli.save, std::to_string(saved)}), 0);
}
