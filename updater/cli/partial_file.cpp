#include "partial_file.h"

#include <unistd.h>

#include <algorithm>

void PartialFile::forget(const std::string& path)
{
    m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), path), m_paths.end());
}

void PartialFile::removeBeforeEnd()
{
    m_mutex.lock();  // never unlocked: the program ends as soon as this returns
    for (const std::string& path : m_paths) ::unlink(path.c_str());
}
