#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/notifications.h"

// What the writer process tells its front end over a pipe, one line each:
//   progress N             a percentage of the write, as UpdateProgress carries it
//   history-problem PATH<TAB>REASON   the update history could not be kept
//   outcome R              how the write ended, an UpdateResult; the last line
namespace writer_report {

std::string Progress(std::uint32_t percentage);
std::string HistoryProblem(std::string_view path, std::string_view reason);
std::string Outcome(UpdateResult result);

struct Line {
    enum class Kind {
        Progress,
        HistoryProblem,
        Outcome
    } kind;
    std::uint32_t value = 0;  // the percentage, or the UpdateResult
    std::string path;
    std::string reason;
};

// The line without its line end; nullopt for anything else.
std::optional<Line> Parse(std::string_view line);

}  // namespace writer_report
