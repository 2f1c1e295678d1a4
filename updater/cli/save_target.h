#pragma once

#include <optional>
#include <string>

#include "core/message.h"

// The file that quarn-update --save PATH replaces: PATH itself, or the file its symbolic
// links lead to (the links are kept), with the owner and mode the update is saved with.
struct SaveTarget {
    struct Kept {
        unsigned mode = 0;  // the permission bits
        unsigned owner = 0;
        unsigned group = 0;
    };
    std::string path;          // where the update goes
    std::optional<Kept> kept;  // those of the file there now when it is this user's own;
                               // empty (no file, or another user's): a new file's
};

// Follows PATH (through any chain of symbolic links, a dangling one included) to the file
// the update replaces, each link only where the kernel's rule for shared sticky folders
// lets this user follow it (else EACCES, as the kernel says it). Refuses, with the text for the user, a PATH that leads
// to anything but a file or nothing (a folder, a device, a named pipe, a socket), and one whose folder does not exist:
// such a PATH is left exactly as it is. Empty text: `target` is set.
texts::Message FindSaveTarget(const std::string& path, SaveTarget& target);

// The folder of `path` ("." for a bare name).
std::string FolderOf(const std::string& path);
