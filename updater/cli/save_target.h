#pragma once

#include <optional>
#include <string>

#include "core/message.h"

// The file that quarn-update --save PATH replaces: PATH itself, or the file its symbolic
// links lead to (the links are kept), with what that file is now.
struct SaveTarget {
    struct Existing {
        unsigned mode = 0;  // the permission bits
        unsigned owner = 0;
        unsigned group = 0;
    };
    std::string path;                  // where the update goes
    std::optional<Existing> existing;  // empty: no file is there yet
};

// Follows PATH (through any chain of symbolic links, a dangling one included) to the file
// the update replaces. Refuses, with the text for the user, a PATH that leads to anything
// but a file or nothing (a folder, a device, a named pipe, a socket), and one whose folder
// does not exist: such a PATH is left exactly as it is. Empty text: `target` is set.
texts::Message FindSaveTarget(const std::string& path, SaveTarget& target);

// The folder of `path` ("." for a bare name).
std::string FolderOf(const std::string& path);
