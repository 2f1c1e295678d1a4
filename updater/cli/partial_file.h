#pragma once

#include <mutex>
#include <string>

// The name of a save's temporary file for as long as it has one, so that a signal that
// ends the program can remove it first: the folder then holds what it held before.
//
// The saver names the file and renames it away under lock(); the signal watcher's
// removal takes the same lock, so it finds no file yet, the file, or nothing left to
// remove (the rename is done), never a file that is being made or renamed.
class PartialFile {
public:
    std::unique_lock<std::mutex> lock() { return std::unique_lock(m_mutex); }
    // With lock() held: `path` is the temporary file from now on.
    void remember(std::string path) { m_path = std::move(path); }
    // With lock() held: the temporary file is gone (renamed into place, or removed).
    void forget() { m_path.clear(); }

    // Removes the temporary file, if there is one, as the program is about to end. The
    // lock is kept: no new file may appear in the moment that is left.
    void removeBeforeEnd();

private:
    std::mutex m_mutex;
    std::string m_path;
};
