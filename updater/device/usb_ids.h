#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/message.h"

// A USB vendor and product identifier pair.
struct UsbId {
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    friend bool operator==(const UsbId&, const UsbId&) = default;
};

// The identifiers that a Quarn in D/L mode reports: a device is taken for a Quarn, and
// ever opened or written, only when its pair is in this table. 1209:0001 is a test
// identifier that no shipped product carries; it stands in until the device's own pair
// is set through the "UsbIds" setting.
inline constexpr char kDefaultUsbIds[] = "1209:0001";

struct UsbIdTable {
    std::vector<UsbId> ids;  // empty when `error` is set: nothing is taken for a Quarn
    texts::Message error;    // why the setting could not be read; empty when it could

    bool contains(UsbId id) const;
};

// Reads "vvvv:pppp[,vvvv:pppp...]": hexadecimal pairs of up to four digits, separated by
// commas, with spaces allowed around each pair. Anything else gives an empty table and
// a message that says what is wrong; a bad setting never widens the search.
UsbIdTable ParseUsbIds(std::string_view setting);
