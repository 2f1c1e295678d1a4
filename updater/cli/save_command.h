#pragma once

#include "cli_options.h"
#include "cli_report.h"
#include "download/sha256.h"
#include "partial_file.h"
#include "app/settings.h"
#include "app/updater_workers.h"

// quarn-update --save PATH: downloads the update and saves it; returns the exit status.
// A PATH that the update may not replace is refused before the download.
int SaveUpdate(const CliOptions& cli, const UpdaterSettings& settings,
               const UpdaterWorkers::HttpLayerFactory& makeHttpLayer, const Sha256& sha256, CliReport& report,
               PartialFile& partial);
