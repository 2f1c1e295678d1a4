#pragma once

#include <string>

// The Windows settings pass over a value they cannot use, all but the maker's key: a key
// set wrong must not leave updates unchecked. The text saying what is wrong with it
// (QUARN_UPDATE_KEY, else UpdateKey in the profile); empty when it is unset or a key.
std::string UpdateKeyProblem();
