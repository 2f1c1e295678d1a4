#include "win32/writer_arguments.h"

#include "core/hex_text.h"

#include <charconv>
#include <string_view>
#include <utility>

namespace {

template <typename Number>
bool ParseNumber(std::string_view text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::vector<std::string> FormatWriterArguments(const WriterArguments& arguments)
{
    std::vector<std::string> line = {kWriterRole,
                                     "--section",
                                     std::to_string(arguments.section),
                                     "--report",
                                     std::to_string(arguments.report),
                                     "--front-end",
                                     std::to_string(arguments.frontEnd),
                                     "--size",
                                     std::to_string(arguments.size),
                                     "--write-stall-seconds",
                                     std::to_string(arguments.writeStallSeconds),
                                     "--source",
                                     arguments.source,
                                     "--from",
                                     arguments.from,
                                     "--signature",
                                     arguments.signature};
    if (!arguments.device.empty()) line.insert(line.end(), {"--device", arguments.device});
    if (!arguments.sha256.empty()) line.insert(line.end(), {"--sha256", arguments.sha256});
    return line;
}

std::optional<WriterArguments> ParseWriterArguments(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments[0] != kWriterRole || arguments.size() % 2 != 1) return std::nullopt;
    WriterArguments parsed;
    bool section = false, report = false, frontEnd = false, size = false;
    auto once = [](bool& seen) { return !std::exchange(seen, true); };
    for (std::size_t i = 1; i < arguments.size(); i += 2) {
        const std::string_view name = arguments[i];
        const std::string& value = arguments[i + 1];
        bool ok = true;
        if (name == "--section") {
            ok = once(section) && ParseNumber(value, parsed.section);
        } else if (name == "--report") {
            ok = once(report) && ParseNumber(value, parsed.report);
        } else if (name == "--front-end") {
            ok = once(frontEnd) && ParseNumber(value, parsed.frontEnd);
        } else if (name == "--size") {
            ok = once(size) && ParseNumber(value, parsed.size) && parsed.size > 0;
        } else if (name == "--write-stall-seconds") {
            ok = ParseNumber(value, parsed.writeStallSeconds) && parsed.writeStallSeconds > 0;
        } else if (name == "--source") {
            ok = value == "server" || value == "file";
            parsed.source = value;
        } else if (name == "--from") {
            parsed.from = value;
        } else if (name == "--signature") {
            ok = value == "checked" || value == "none";
            parsed.signature = value;
        } else if (name == "--device") {
            parsed.device = value;
        } else if (name == "--sha256") {
            ok = IsLowerHexSha256(value);
            parsed.sha256 = value;
        } else {
            ok = false;
        }
        if (!ok) return std::nullopt;
    }
    if (!section || !report || !frontEnd || !size) return std::nullopt;
    return parsed;
}
