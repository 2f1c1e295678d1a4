#pragma once

#include "cli_options.h"
#include "cli_report.h"
#include "download/http_layer.h"
#include "download/sha256.h"
#include "download/signature_check.h"
#include "linux/termination_signals_linux.h"
#include "app/settings.h"

// quarn-update --all: waits (--wait) for at least one Quarn, downloads the update once (or
// reads --file once) into one sealed memory file, then writes every Quarn attached at that
// moment at the same time, one writer process each, all reading that one copy. Each Quarn
// has its own progress and outcome, and every rule of one write holds for each (one
// updater per Quarn, the history line, the computer kept awake, the ending signals held
// back until the last write has ended). Returns the exit status: 0 when every Quarn was
// written, 1 when any was not (the others are still written whole), 2 when none appeared.
int UpdateAllQuarns(const CliOptions& cli, const UpdaterSettings& settings, const HttpLayerFactory& makeHttpLayer,
                    const Sha256& sha256, const SignatureCheck* signature, CliReport& report,
                    TerminationSignals& termination);
