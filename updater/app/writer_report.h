#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/notifications.h"

// What the writer process tells its front end over a pipe, one line each:
//   progress N             a percentage of the write, as UpdateProgress carries it
//   history-problem PATH<TAB>REASON   the update history could not be kept
//   outcome R              how the write ended, an UpdateResult
//   recorded               the write's record in the update history is kept (or its
//                          history-problem line came before this); the last line
// The outcome comes before the record of it, so that a history that is slow to answer
// never keeps the front end from telling how the write ended.
namespace writer_report {

// How long the writer gives the update history to take a record before it goes on
// without it; the front end waits a little longer than this for the "recorded" line.
inline constexpr std::chrono::milliseconds kHistoryAnswerTime{2000};

std::string Progress(std::uint32_t percentage);
std::string HistoryProblem(std::string_view path, std::string_view reason);
std::string Outcome(UpdateResult result);
std::string Recorded();

struct Line {
    enum class Kind {
        Progress,
        HistoryProblem,
        Outcome,
        Recorded
    } kind;
    std::uint32_t value = 0;  // the percentage, or the UpdateResult
    std::string path;
    std::string reason;
};

// The line without its line end; nullopt for anything else.
std::optional<Line> Parse(std::string_view line);

}  // namespace writer_report
