#pragma once

#include <mutex>
#include <string>
#include <vector>

// The names of a save's temporary files for as long as they have them (the update's and
// its signature's), so that a signal that ends the program can remove them first: the
// folder then holds what it held before.
//
// The saver names each file and renames it away under lock(); the signal watcher's
// removal takes the same lock, so it finds no file yet, the files, or nothing left to
// remove (the renames are done or undone), never a file that is being made or renamed.
class PartialFile {
public:
    std::unique_lock<std::mutex> lock() { return std::unique_lock(m_mutex); }
    // With lock() held: `path` is a temporary file from now on.
    void remember(std::string path) { m_paths.push_back(std::move(path)); }
    // With lock() held: the temporary file `path` is gone (renamed into place, or removed).
    void forget(const std::string& path);

    // Removes the temporary files, if there are any, as the program is about to end. The
    // lock is kept: no new file may appear in the moment that is left.
    void removeBeforeEnd();

private:
    std::mutex m_mutex;
    std::vector<std::string> m_paths;
};
