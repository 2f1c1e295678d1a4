#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/dialog_controls.h"
#include "app/updater_workers.h"
#include "download/sha256.h"
#include "download/signature_check.h"
#include "partial_file.h"

// The update downloaded once, with every check (the digests the server claims, `expected`,
// the maker's signature), into `into`, for several Quarns (quarn-update --all): progress
// goes to `controls` as the window's download line and bar, a failure text to `message`.
// True when `into` holds the update.
bool DownloadOnce(const UpdaterWorkers::HttpLayerFactory& makeHttpLayer, const std::string& server,
                  const Sha256& sha256, const std::optional<Sha256Digest>& expected, DialogControls& controls,
                  const std::function<void(const texts::Message&)>& message, UpdateHolder& into,
                  const SignatureCheck* signature = nullptr);

// The same for an update file (--all --file): read once, with its checks, into `into`.
bool ReadOnce(const std::string& path, const Sha256& sha256, const std::optional<Sha256Digest>& expected,
              DialogControls& controls, const std::function<void(const texts::Message&)>& message, UpdateHolder& into,
              const SignatureCheck* signature = nullptr);

// quarn-update --save: the download with every check (the digests the server claims and,
// with `expected`, the one given), saved as a file; no Quarn is looked for or written.
// Progress goes to `controls` as the window's download line and bar; `message` shows a
// failure text. With `signature` (the maker's key is set) only an update whose signature
// verifies is saved, and its signature beside it (signature_file.h), the two together or
// neither. The update goes into its file as it arrives and is never held whole in memory;
// the file is named only once every check has passed (staged_file.h), so that a failure
// leaves the folder as it was. Returns the failure text, empty once the update is saved.
texts::Message DownloadAndSave(const UpdaterWorkers::HttpLayerFactory& makeHttpLayer, const std::string& server,
                               const Sha256& sha256, const std::optional<Sha256Digest>& expected,
                               const std::string& path, DialogControls& controls,
                               const std::function<void(const texts::Message&)>& message, std::uint32_t& savedSize,
                               PartialFile& partial, const SignatureCheck* signature = nullptr);
