// The lines the writer process reports over its pipe, as both front ends' relays read them:
// what the writer formats is read back the same, and anything else is no line at all (a
// relay that took a wrong line for an outcome would tell the user a write ended that did not).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/writer_report.h"

namespace {

std::string WithoutLineEnd(std::string line)
{
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\n');
    line.pop_back();
    return line;
}

TEST(WriterReport, WhatTheWriterSaysIsReadBackTheSame)
{
    struct Case {
        const char* what;
        std::string line;
        writer_report::Line::Kind kind;
        std::uint32_t value;
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {"no progress yet", writer_report::Progress(0), writer_report::Line::Kind::Progress, 0, "", ""},
        {"all written", writer_report::Progress(100), writer_report::Line::Kind::Progress, 100, "", ""},
        {"success", writer_report::Outcome(UpdateResult::Success), writer_report::Line::Kind::Outcome, 0, "", ""},
        {"stopped answering", writer_report::Outcome(UpdateResult::StoppedAnswering),
         writer_report::Line::Kind::Outcome, static_cast<std::uint32_t>(UpdateResult::StoppedAnswering), "", ""},
        {"a Windows path and reason", writer_report::HistoryProblem("C:\\Users\\a b\\history.txt", "Access is denied"),
         writer_report::Line::Kind::HistoryProblem, 0, "C:\\Users\\a b\\history.txt", "Access is denied"},
        // A line end or tab inside would cut the line or its fields: each becomes a space.
        {"a reason on two lines", writer_report::HistoryProblem("/h\tx", "disk\nfull"),
         writer_report::Line::Kind::HistoryProblem, 0, "/h x", "disk full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<writer_report::Line> line = writer_report::Parse(WithoutLineEnd(c.line));
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->kind, c.kind);
        EXPECT_EQ(line->value, c.value);
        EXPECT_EQ(line->path, c.path);
        EXPECT_EQ(line->reason, c.reason);
    }
}

TEST(WriterReport, AnythingElseIsNoLine)
{
    for (const char* text : {"", "progress", "progress ", "progress 101", "progress -1", "progress 5x", "outcome",
                             "outcome two", "outcome 1 ", "history-problem no tab", "PROGRESS 5", " progress 5"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(writer_report::Parse(text).has_value());
    }
}

}  // namespace
