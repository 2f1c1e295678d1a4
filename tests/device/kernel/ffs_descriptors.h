#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gadget_options.h"

// What FunctionFS is told on ep0 before the gadget can be bound: the interface's
// descriptors for full and high speed, then its strings.
std::vector<std::uint8_t> FunctionDescriptors(EndpointLayout layout);
std::vector<std::uint8_t> FunctionStrings();

// The endpoint file (ep1, ep2: in the order of the descriptors) of the OUT endpoint.
std::string OutEndpointFile(EndpointLayout layout);
