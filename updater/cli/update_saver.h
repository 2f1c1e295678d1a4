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

// One file of a save: its name as the user gave it, and what it is to hold.
struct FileToSave {
    std::string path;
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
};

// Writes each of `files` so that, whatever happens on the way, every name holds what it
// held before or all of them hold their new contents. Each file's bytes go to a new file
// beside the file its name leads to (FindSaveTarget: its links are followed under the
// kernel's rule and kept, and nothing but a file is ever replaced), with that file's
// owner and mode when it is this user's own, else those of a new file; each is flushed
// to the disk. Only then are they put in place, one after the other, each by an exchange
// with the file before it where the file system makes one; should one not go in, those
// before it get their old files back. Last the folders are flushed. Returns the failure
// text (nothing is left behind then); empty once saved. `partial` knows the temporary
// files' names while they have them, for a signal that ends the program to remove them.
texts::Message SaveFilesTogether(const std::vector<FileToSave>& files, PartialFile& partial);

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
// neither. Returns the failure text, empty once the update is saved.
texts::Message DownloadAndSave(const UpdaterWorkers::HttpLayerFactory& makeHttpLayer, const std::string& server,
                               const Sha256& sha256, const std::optional<Sha256Digest>& expected,
                               const std::string& path, DialogControls& controls,
                               const std::function<void(const texts::Message&)>& message, std::uint32_t& savedSize,
                               PartialFile& partial, const SignatureCheck* signature = nullptr);
