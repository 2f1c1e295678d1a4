#include "device/usb_ids.h"

#include <algorithm>
#include <optional>

#include "core/ascii_text.h"
#include "core/texts.h"

namespace {

std::optional<std::uint16_t> HexField(std::string_view text)
{
    if (text.empty() || text.size() > 4) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return static_cast<std::uint16_t>(value);
}

std::optional<UsbId> Pair(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto vendor = HexField(text.substr(0, colon));
    const auto product = HexField(text.substr(colon + 1));
    if (!vendor || !product) return std::nullopt;
    return UsbId{*vendor, *product};
}

UsbIdTable Malformed(std::string_view setting, std::string_view part)
{
    UsbIdTable table;
    table.error = texts::Message(texts::kUsbIdsInvalid, {setting, part});
    return table;
}

}  // namespace

bool UsbIdTable::contains(UsbId id) const
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

UsbIdTable ParseUsbIds(std::string_view setting)
{
    UsbIdTable table;
    std::string_view rest = setting;
    for (;;) {
        const std::size_t comma = rest.find(',');
        const std::string_view part = TrimAscii(rest.substr(0, comma));
        const std::optional<UsbId> id = Pair(part);
        if (!id) return Malformed(setting, part);
        if (!table.contains(*id)) table.ids.push_back(*id);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return table;
}
