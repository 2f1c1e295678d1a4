#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "download/sha256.h"
#include "download/signature_check.h"
#include "partial_file.h"
#include "app/dialog_controls.h"
#include "app/updater_workers.h"

// Writes `size` bytes as the file `path` so that `path` holds either what it held before
// or the whole update, whatever happens on the way: the bytes go to a new file beside the
// file `path` leads to (FindSaveTarget: its links are followed and kept, and nothing but a
// file is ever replaced), with that file's owner and mode; the new file is flushed to the
// disk and then renamed over it, and the folder is flushed. Returns the failure text
// (nothing is left behind then); empty once saved. `partial` knows the temporary file's
// name while it has one, for a signal that ends the program to remove it.
texts::Message SaveFileAtomically(const std::string& path, const std::uint8_t* data, std::uint32_t size,
                                  PartialFile& partial);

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
// verifies is saved, and its signature beside it (signature_file.h). Returns the failure
// text, empty once the update is saved.
texts::Message DownloadAndSave(const UpdaterWorkers::HttpLayerFactory& makeHttpLayer, const std::string& server,
                               const Sha256& sha256, const std::optional<Sha256Digest>& expected,
                               const std::string& path, DialogControls& controls,
                               const std::function<void(const texts::Message&)>& message, std::uint32_t& savedSize,
                               PartialFile& partial, const SignatureCheck* signature = nullptr);
