#include "download/header_map.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

struct ParseCase {
    const char* what;
    // A std::string because the NULs are part of the input; the rows use s literals so that the
    // text is not cut at the first one.
    std::string block;
    std::vector<std::pair<std::string, std::string>> expected;  // the whole map
};

class ParseRawHeadersTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseRawHeadersTest, YieldsExactlyTheExpectedMap)
{
    const ParseCase& c = GetParam();
    const HeaderMap map = ParseRawHeaders(c.block);
    // Catches surplus entries, which the loop below cannot see because it visits only the expected
    // names.
    EXPECT_EQ(map.size(), c.expected.size()) << c.what;
    for (const auto& [name, value] : c.expected) {
        // Checked apart from the value, since value() also gives "" for an absent name: the row
        // expecting {"Empty", ""} would otherwise pass with no entry at all.
        EXPECT_TRUE(map.contains(name)) << c.what << ": no entry \"" << name << "\"";
        EXPECT_EQ(map.value(name), value) << c.what << ": entry \"" << name << "\"";
    }
}

// The first line is no exception to the rules: a status line stays out while "A: 1" in first place
// is taken. When adding rows, do not let a digit from 0 to 7 follow \0 directly, as C++ would read
// both as one octal escape.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseRawHeadersTest,
    testing::Values(
        ParseCase{"status line alone never enters the map", "HTTP/1.1 200 OK\0\0"s, {}},
        ParseCase{"name and value are stripped of surrounding white space",
                  "HTTP/1.1 500 Oops\0X-Quarn-Error: \t Server busy \t\v\f\0\0"s,
                  {{"X-Quarn-Error", "Server busy"}}},
        ParseCase{"a later line with the same name replaces the earlier value",
                  "HTTP/1.1 500 Oops\0X-Quarn-Error: first\0X-Quarn-Error: second\0\0"s,
                  {{"X-Quarn-Error", "second"}}},
        ParseCase{"names keep their letter case",
                  "HTTP/1.1 500 Oops\0x-quarn-error: lower\0X-QUARN-ERROR: upper\0\0"s,
                  {{"x-quarn-error", "lower"}, {"X-QUARN-ERROR", "upper"}}},
        ParseCase{"a line starting with a colon is skipped", "HTTP/1.1 200 OK\0: no name\0A: 1\0\0"s, {{"A", "1"}}},
        ParseCase{"a line without a colon is skipped", "HTTP/1.1 200 OK\0NoColonHere\0   \0A: 1\0\0"s, {{"A", "1"}}},
        ParseCase{"a value keeps further colons",
                  "HTTP/1.1 200 OK\0Server: host.example:8080 (a:b)\0\0"s,
                  {{"Server", "host.example:8080 (a:b)"}}},
        ParseCase{"only white space before the colon gives the empty name",
                  "HTTP/1.1 200 OK\0 \t : orphan value\0\0"s,
                  {{"", "orphan value"}}},
        ParseCase{"white space before the colon is not part of the name",
                  "HTTP/1.1 500 Oops\0X-Quarn-Error \t: spaced\0\0"s,
                  {{"X-Quarn-Error", "spaced"}}},
        ParseCase{"an empty value is stored as empty", "HTTP/1.1 200 OK\0Empty:   \0\0"s, {{"Empty", ""}}},
        ParseCase{"a line whose NUL is the block's last character is not taken",
                  "HTTP/1.1 200 OK\0A: 1\0B: 2\0"s,
                  {{"A", "1"}}},
        ParseCase{"text after the final NUL is ignored", "A: 1\0\0B: 2"s, {{"A", "1"}}},
        ParseCase{
            "a folded line continues the field before it, joined with one space",
            "HTTP/1.1 500 Oops\0X-Quarn-Error: Updates are paused\0 \t until 10:00\0\tsee status page \0A: 1\0\0"s,
            {{"X-Quarn-Error", "Updates are paused until 10:00 see status page"}, {"A", "1"}}},
        ParseCase{"a folded line with a colon is no field of its own",
                  "HTTP/1.1 500 Oops\0X-Quarn-Error: Back at\0 10:00: maintenance\0\0"s,
                  {{"X-Quarn-Error", "Back at 10:00: maintenance"}}},
        ParseCase{"a folded line of white space adds nothing; one under an empty value starts it",
                  "HTTP/1.1 500 Oops\0A: x\0 \t \0B:\0  second\0\0"s,
                  {{"A", "x"}, {"B", "second"}}},
        ParseCase{"a line led by white space continues nothing after a skipped line: read as a line of its own",
                  "HTTP/1.1 200 OK\0NoColonHere\0 X: y\0A: 1\0\0"s,
                  {{"X", "y"}, {"A", "1"}}},
        ParseCase{"an empty block gives an empty map", ""s, {}},
        ParseCase{"a block of one NUL gives an empty map", "\0"s, {}}));

TEST(HeaderMap, AbsentNameGivesEmptyTextAndStoringAgainReplaces)
{
    HeaderMap map;
    EXPECT_EQ(map.value("X-Quarn-Error"), "");
    map.store("X-Quarn-Error", "one");
    map.store("X-Quarn-Error", "two");
    EXPECT_EQ(map.value("X-Quarn-Error"), "two");
    // Lookup is by exact letter case, so the other spelling counts as absent.
    EXPECT_EQ(map.value("x-quarn-error"), "");
    // Two stores under one name leave one entry, and asking for absent names has added none.
    EXPECT_EQ(map.size(), 1u);
}

TEST(FirstFieldValue, TheFirstFieldOfTheNameInAnyLetterCaseFoldingIncluded)
{
    const struct {
        const char* what;
        std::string block;
        const char* expected;
    } rows[] = {
        {"the first of two", "HTTP/1.1 302 Found\0Location: /first\0Location: /second\0\0"s, "/first"},
        {"any letter case", "HTTP/1.1 302 Found\0lOCATION:\t/mirror \0\0"s, "/mirror"},
        {"a folded value whole", "HTTP/1.1 302 Found\0Location: /mirror/\0 update\0\0"s, "/mirror/ update"},
        {"a name that only starts alike", "HTTP/1.1 302 Found\0Location-Hint: /no\0\0"s, ""},
        {"none", "HTTP/1.1 302 Found\0Server: x\0\0"s, ""},
        {"a line not yet ended by the block's NUL", "HTTP/1.1 302 Found\0Location: /x\0"s, ""},
    };
    for (const auto& row : rows) EXPECT_EQ(FirstFieldValue(row.block, "Location"), row.expected) << row.what;
}

}  // namespace
