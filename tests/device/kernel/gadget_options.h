#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The endpoints the Quarn's interface presents, in the order of its descriptors.
enum class EndpointLayout {
    BulkOutThenIn,          // a Quarn as it is: bulk OUT, then bulk IN
    BulkInThenOut,          // the bulk IN endpoint first: the OUT one is still there
    BulkInAndInterruptOut,  // no bulk OUT endpoint at all, only an interrupt OUT beside bulk IN
};

// What the emulated Quarn does, as given on its command line. Each offset counts the bytes
// it has received so far; an action happens once, before the first read at or past it.
struct GadgetOptions {
    std::string ffsDir;      // where the function's FunctionFS instance is mounted
    std::string recordFile;  // every byte received, appended as it arrives
    std::uint32_t packetSize = 512;
    EndpointLayout layout = EndpointLayout::BulkOutThenIn;
    std::optional<std::uint64_t> holdAt;  // stop reading here for holdMs (busy)
    std::uint32_t holdMs = 0;
    std::optional<std::uint64_t> haltAt;    // halt the OUT endpoint here, once
    std::optional<std::uint64_t> stopAt;    // stop reading here for good
    std::optional<std::uint64_t> unplugAt;  // unbind the gadget from its UDC here
    std::string udcFile;                    // the gadget's UDC file in configfs, for unplugAt
};

// The options, or nullopt with `error` set to a line for the user.
std::optional<GadgetOptions> ParseGadgetOptions(const std::vector<std::string>& args, std::string& error);

std::string GadgetUsage();
