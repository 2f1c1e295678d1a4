#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/message.h"
#include "partial_file.h"
#include "save_target.h"

// One file of a save on its way: written beside the file its name leads to (FindSaveTarget:
// its links are followed under the kernel's rule and kept, and nothing but a file is ever
// replaced), into a file that has no name while it is written (O_TMPFILE), so that even
// SIGKILL or a power cut part-way leaves nothing behind in the folder; where the folder's
// file system cannot do that, under a temporary name that `partial` knows, for a signal
// that ends the program to remove it. Written in as many pieces as it comes in, then
// finished (its owner and mode, flushed to the disk, named) and put in place together
// with the other files of the save (PlaceTogether).
//
// The save is written by hand, not with Qt's QSaveFile, although quarn-update links Qt
// Core: as of Qt 6.4, QSaveFile::open() refuses an existing file that this user may not
// write (a 0444 update, which a rename replaces like any other file); it copies the old
// mode through QFile::Permissions, which adds the caller's own access to the owner's bits
// (root turns a 0444 file into 0644); where it cannot name a file made without a name
// (no O_TMPFILE, no /proc) it writes a named PATH.XXXXXX and never says which, so a signal
// that ends the program would leave it behind; and it syncs with fdatasync, ignoring a
// failure, and never the folder. tests/e2e/test_save_targets.py fails on each of these.
class StagedFile {
public:
    // How a staged file came to be in place, which says how it is taken back.
    enum class Placement {
        None,      // not in place
        Swapped,   // exchanged with the file that was there: that file now has the temporary name
        Created,   // nothing was there
        Replaced,  // renamed over a file where no exchange can be made: that file is gone
    };

    // `path`: the file's name as the user gave it.
    explicit StagedFile(std::string path) : m_path(std::move(path)) {}
    // A file not put in place goes: one without a name with its descriptor, a temporary
    // name is removed.
    ~StagedFile();
    StagedFile(StagedFile&& other) noexcept;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    StagedFile& operator=(StagedFile&&) = delete;

    // Makes the new file beside the target, with room for `expected` bytes where the file
    // system can set it aside now (a full disk then says so before the download goes on).
    // Returns the failure text; empty once the file is open.
    texts::Message open(PartialFile& partial, std::uint64_t expected = 0);
    // The file's next bytes.
    texts::Message write(const std::uint8_t* data, std::size_t size);
    // The file whole: the target found again (the names may have changed meanwhile), the
    // target's owner and mode given to the new file when the target is this user's own
    // (else those of a new file), everything flushed to the disk, and a temporary name
    // given to it beside the target, ready to be put in place.
    texts::Message finish(PartialFile& partial);

    const std::string& path() const { return m_path; }

private:
    friend // Every file must be finished. `partial` is the one the files were opened with.
texts::Message PlaceTogether(std::vector<StagedFile>& files, PartialFile& partial);

    bool place();
    void takeBack();
    texts::Message openNamed();
    texts::Message settle();
    texts::Message nameUnnamed();
    void closeFile();

    std::string m_path;
    PartialFile* m_partial = nullptr;  // set by open()
    SaveTarget m_target;
    int m_fd = -1;
    bool m_unnamed = false;  // m_fd has no name yet
    std::string m_temporary;  // the temporary name; empty: none made yet
    Placement m_placement = Placement::None;
};

// Every finished file put in place, or none: each by an exchange with the file before it
// where the file system makes one; should one not go in, those before it get their old
// files back. The temporary names are gone afterwards, and last the folders are flushed.
// Returns the failure text (nothing is left behind then); empty once saved.
// Every file must be finished. `partial` is the one the files were opened with.
texts::Message PlaceTogether(std::vector<StagedFile>& files, PartialFile& partial);
