/*
 * Turns the writer's reports into text lines and back. The four builders each end their line with
 * a newline, while Parse wants it already cut off. Both sides share the same prefixes, so a
 * changed word changes for both, and free text is flattened first so that it cannot break the
 * framing.
 */
#include "app/writer_report.h"

#include <charconv>

namespace writer_report {

namespace {

// The space at the end belongs to the prefix: Parse reads the number right after it.
constexpr std::string_view kProgress = "progress ";
constexpr std::string_view kHistoryProblem = "history-problem ";
constexpr std::string_view kOutcome = "outcome ";
constexpr std::string_view kRecorded = "recorded";

// Paths and reasons are one line each: a line end inside one would end the report's line.
std::string OneLine(std::string_view text)
{
    // Tabs go too, since a tab parts the path from the reason: "a\tb" is sent as "a b".
    std::string line(text);
    for (char& c : line)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return line;
}

std::optional<std::uint32_t> Number(std::string_view text)
{
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits that fit 32 bits: "42" gives 42, while "", "-1", "42x" and
    // "4294967296" give nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string Progress(std::uint32_t percentage)
{
    return std::string(kProgress) + std::to_string(percentage) + "\n";
}

std::string HistoryProblem(std::string_view path, std::string_view reason)
{
    return std::string(kHistoryProblem) + OneLine(path) + "\t" + OneLine(reason) + "\n";
}

std::string Outcome(UpdateResult result)
{
    return std::string(kOutcome) + std::to_string(static_cast<std::uint32_t>(result)) + "\n";
}

std::string Recorded()
{
    return std::string(kRecorded) + "\n";
}

std::optional<Line> Parse(std::string_view line)
{
    if (line == kRecorded) return Line{Line::Kind::Recorded, 0, {}, {}};
    if (line.substr(0, kProgress.size()) == kProgress) {
        const auto value = Number(line.substr(kProgress.size()));
        if (!value || *value > 100) return std::nullopt;
        return Line{Line::Kind::Progress, *value, {}, {}};
    }
    if (line.substr(0, kOutcome.size()) == kOutcome) {
        const auto value = Number(line.substr(kOutcome.size()));
        if (!value) return std::nullopt;
        return Line{Line::Kind::Outcome, *value, {}, {}};
    }
    if (line.substr(0, kHistoryProblem.size()) == kHistoryProblem) {
        const std::string_view rest = line.substr(kHistoryProblem.size());
        // OneLine leaves no tab in either part, so the first one is the separator; it is required
        // even when the reason is empty.
        const std::size_t tab = rest.find('\t');
        if (tab == std::string_view::npos) return std::nullopt;
        return Line{Line::Kind::HistoryProblem, 0, std::string(rest.substr(0, tab)), std::string(rest.substr(tab + 1))};
    }
    return std::nullopt;
}

}  // namespace writer_report
