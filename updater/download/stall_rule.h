#pragma once

#include <chrono>

#include "core/message.h"

// One rule for a download that stalls, on every HTTP layer: nothing arriving from the
// update server for the stall time (the request sent and no answer, or a head or body
// that stops) fails the download; a slow but steady trickle is no stall.
inline constexpr unsigned kDefaultStallSeconds = 30;

// "The download was too slow: nothing arrived from the update server for N seconds."
texts::Message StalledText(std::chrono::seconds stallTime);
