#pragma once

#include <vector>

#include "core/message.h"

// Checks every setting the program will use, from the environment and from the profile in
// the registry (HKEY_CURRENT_USER\Software\Quarn Technology\QuarnUpdater), before anything
// is contacted. A stored value that is empty, or of a type that cannot hold the setting
// (a number, a list, bytes), is named with the rest. Each problem is a text for the
// user, made of the catalogue's texts with the setting's name and value as they are;
// none when every setting can be used.
std::vector<texts::Message> CheckUpdaterSettings();
