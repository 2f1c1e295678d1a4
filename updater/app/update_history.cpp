#include "app/update_history.h"

#include <charconv>
#include <vector>

namespace {

constexpr char kPresent[] = "present";
constexpr char kGone[] = "gone";
constexpr std::size_t kFieldCountWithRun = 12;
constexpr std::size_t kFieldCount = 11;
constexpr std::size_t kFieldCountWithoutSerial = 10;
constexpr std::size_t kFieldCountWithoutSignature = 9;

void AppendEscaped(std::string& line, std::string_view field)
{
    for (const char c : field) {
        switch (c) {
        case '\t': line += "\\t"; break;
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        case '\\': line += "\\\\"; break;
        default: line += c;
        }
    }
}

std::optional<std::string> Unescaped(std::string_view field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            text += field[i];
            continue;
        }
        if (++i == field.size()) return std::nullopt;
        switch (field[i]) {
        case 't': text += '\t'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case '\\': text += '\\'; break;
        default: return std::nullopt;
        }
    }
    return text;
}

bool IsRun(std::string_view field)
{
    return field.size() == kHistoryRunDigits && field.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

std::string FormatHistoryLine(const HistoryEntry& entry)
{
    std::string line;
    const std::string size = std::to_string(entry.size);
    const std::string_view fields[kFieldCount] = {
        entry.time,      entry.result, entry.text,
        entry.quarn,     size,         entry.sha256,
        entry.source,    entry.from,   entry.frontEndPresent ? kPresent : kGone,
        entry.signature, entry.serial,
    };
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        if (i > 0) line += '\t';
        AppendEscaped(line, fields[i]);
    }
    if (!entry.run.empty()) {
        line += '\t';
        AppendEscaped(line, entry.run);
    }
    line += '\n';
    return line;
}

std::optional<HistoryEntry> ParseHistoryLine(std::string_view line)
{
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        const std::optional<std::string> field = Unescaped(line.substr(start, tab - start));
        if (!field) return std::nullopt;
        fields.push_back(*field);
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    if (fields.size() != kFieldCountWithRun && fields.size() != kFieldCount &&
        fields.size() != kFieldCountWithoutSerial && fields.size() != kFieldCountWithoutSignature)
        return std::nullopt;
    HistoryEntry entry;
    entry.time = fields[0];
    entry.result = fields[1];
    entry.text = fields[2];
    entry.quarn = fields[3];
    const std::string& size = fields[4];
    const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), entry.size);
    if (size.empty() || error != std::errc() || end != size.data() + size.size()) return std::nullopt;
    entry.sha256 = fields[5];
    entry.source = fields[6];
    entry.from = fields[7];
    if (fields[8] != kPresent && fields[8] != kGone) return std::nullopt;
    entry.frontEndPresent = fields[8] == kPresent;
    if (fields.size() >= kFieldCountWithoutSerial) {
        if (fields[9] != kHistorySignatureChecked && fields[9] != kHistorySignatureNone) return std::nullopt;
        entry.signature = fields[9];
    }
    if (fields.size() >= kFieldCount) entry.serial = fields[10];
    if (fields.size() == kFieldCountWithRun) {
        if (!IsRun(fields[11])) return std::nullopt;
        entry.run = fields[11];
    }
    return entry;
}
