#pragma once

#include <optional>

#include "core/message.h"

// What the window says at its start about a write that went on to its end after its
// window had gone (closed by force, ended, crashed): the newest line of the update
// history, when its window was gone and no window has said so yet. Said once: the line
// told is remembered under the program's registry key (History\Told), so the next start
// says nothing until another write ends so.
std::optional<texts::Message> TakeLastWriteNotice();
