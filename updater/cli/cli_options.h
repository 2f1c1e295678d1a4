#pragma once

#include <optional>
#include <string>

#include "core/message.h"
#include "download/sha256.h"

// What quarn-update was asked to do.
struct CliOptions {
    long waitSeconds = 60;               // how long to wait for a Quarn
    std::optional<std::string> file;     // --file: write this update file instead of downloading
    std::optional<std::string> save;     // --save: download into this file and write no Quarn
    std::optional<Sha256Digest> sha256;  // --sha256: the update must have this digest
    bool json = false;                   // --json: one JSON object per line on standard output
    bool history = false;                // --history: print the update history and end
    bool list = false;                   // --list: list the Quarns attached and end
    std::optional<std::string> device;   // --device: write only the Quarn with this id or serial
    bool all = false;                    // --all: write every Quarn attached, from one download
    bool help = false;
};

// The command line read; `error` says what is wrong with it when it cannot be used.
struct CliParse {
    CliOptions options;
    texts::Message error;
};

CliParse ParseCliOptions(int argc, const char* const argv[]);
