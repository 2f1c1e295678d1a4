#include "partial_file.h"

#include <unistd.h>

void PartialFile::removeBeforeEnd()
{
    m_mutex.lock();  // never unlocked: the program ends as soon as this returns
    if (!m_path.empty()) ::unlink(m_path.c_str());
}
