/*
 * Asks for a stream's terminal window size, giving 0 on failure.
 */
#include "terminal_width_linux.h"

#include <sys/ioctl.h>

int TerminalColumns(std::FILE* out)
{
    winsize size{};
    if (::ioctl(fileno(out), TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}
