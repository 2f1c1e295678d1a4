#pragma once

#include <string>
#include <vector>

#include "core/message.h"

// Checks every setting the program will use, from the environment and from the stored
// settings (Qt's file for the settings home), before anything is contacted. Each problem
// is a text for the user; none when every setting can be used.
std::vector<texts::Message> CheckUpdaterSettings();
