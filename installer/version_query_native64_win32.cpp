#include "version_query_win32.h"

// A 64-bit program runs only on 64-bit Windows, so the answer is known when it is
// compiled. Asking IsWow64Process would be wrong here: it reports whether a 32-bit
// program runs under WOW64, which a 64-bit program never does.

bool Win32VersionQuery::findIsWow64Process()
{
    return true;
}

void Win32VersionQuery::callIsWow64Process(std::int32_t& flag)
{
    flag = 1;
}
