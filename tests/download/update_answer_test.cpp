#include "download/update_answer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace std::string_literals;

// A 200 head of the given lines, as the layer hands it over.
std::string Head(std::initializer_list<std::string> lines)
{
    std::string block = "HTTP/1.1 200 OK"s + '\0';
    for (const auto& line : lines) block += line + '\0';
    return block + '\0';
}

std::string TextPage(const std::string& type)
{
    return "The update server sent a text page (" + type +
           ") instead of the update, so the download was stopped and nothing was written. A network that wants you "
           "to sign in first (in a hotel, say) answers this way: sign in with a web browser, then try again.";
}

std::string Part(const std::string& range)
{
    return "The update server sent only part of a file (Content-Range: " + range +
           ") instead of the whole update, so the download was stopped and nothing was written.";
}

std::string UnreadableRange(const std::string& range)
{
    return "The update server sent a Content-Range that cannot be read (\"" + range +
           "\"), so the answer may hold only part of the update; the download was stopped and nothing was written.";
}

struct AnswerCase {
    const char* what;
    std::string head;
    std::optional<std::uint64_t> length;  // the announced length
    std::string failure;                  // empty: the answer may be the update
};

class UpdateAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(UpdateAnswerTest, RefusesWhatIsPlainlyNoUpdateAndNothingElse)
{
    const AnswerCase& c = GetParam();
    EXPECT_EQ(UpdateAnswerProblem(c.head, c.length).english(), c.failure) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Heads, UpdateAnswerTest,
    testing::Values(
        // What the maker's server may send: no type, or any type that is not text.
        AnswerCase{"no Content-Type", Head({"Content-Length: 50000"}), 50000, ""},
        AnswerCase{"application/octet-stream", Head({"Content-Type: application/octet-stream"}), 50000, ""},
        AnswerCase{"an empty Content-Type", Head({"Content-Type:"}), 50000, ""},
        AnswerCase{"a binary type of any name", Head({"Content-Type: application/x-quarn-firmware"}), 50000, ""},
        AnswerCase{"a zip", Head({"Content-Type: application/zip"}), 50000, ""},
        AnswerCase{"json inside a name, not as the type", Head({"Content-Type: application/jsonl-archive"}), 50000, ""},
        AnswerCase{"a type without a subtype", Head({"Content-Type: binary"}), 50000, ""},
        // Text, however it is spelled.
        AnswerCase{"a captive portal's page", Head({"Content-Type: text/html"}), 4096, TextPage("text/html")},
        AnswerCase{"letter case, parameters and white space", Head({"content-type:  Text/HTML ; charset=UTF-8"}), 4096,
                   TextPage("text/html")},
        AnswerCase{"text/plain", Head({"Content-Type: text/plain; charset=\"utf-8\""}), 10, TextPage("text/plain")},
        AnswerCase{"white space around the slash", Head({"Content-Type: text / csv"}), 10, TextPage("text/csv")},
        AnswerCase{"text without a subtype", Head({"Content-Type: text"}), 10, TextPage("text")},
        AnswerCase{"application/json", Head({"Content-Type: application/json"}), 10, TextPage("application/json")},
        AnswerCase{"application/xhtml+xml", Head({"Content-Type: application/xhtml+xml"}), 10,
                   TextPage("application/xhtml+xml")},
        AnswerCase{"application/xml", Head({"Content-Type: APPLICATION/XML"}), 10, TextPage("application/xml")},
        AnswerCase{"application/javascript", Head({"Content-Type: application/javascript"}), 10,
                   TextPage("application/javascript")},
        AnswerCase{"a +json type", Head({"Content-Type: application/problem+json"}), 10,
                   TextPage("application/problem+json")},
        AnswerCase{"a +xml type", Head({"Content-Type: image/svg+xml"}), 10, TextPage("image/svg+xml")},
        AnswerCase{"a text type among several Content-Type lines",
                   Head({"Content-Type: application/octet-stream", "Content-Type: text/html"}), 10,
                   TextPage("text/html")},
        AnswerCase{"a folded Content-Type", Head({"Content-Type: text/html;", " charset=utf-8"}), 10,
                   TextPage("text/html")},
        AnswerCase{"the shown type is printable only", Head({"Content-Type: text/h\x1btml"}), 10,
                   TextPage("text/h?tml")},
        // Content-Range on a 200: only the whole body is an update.
        AnswerCase{"the whole body", Head({"Content-Range: bytes 0-49999/50000"}), 50000, ""},
        AnswerCase{"the whole body, spelled loosely", Head({"content-range:  BYTES  0-9/10 "}), 10, ""},
        AnswerCase{"an empty body said whole", Head({"Content-Range: bytes */0"}), 0, ""},
        AnswerCase{"the first half", Head({"Content-Range: bytes 0-24999/50000"}), 25000, Part("bytes 0-24999/50000")},
        AnswerCase{"the second half", Head({"Content-Range: bytes 25000-49999/50000"}), 25000,
                   Part("bytes 25000-49999/50000")},
        AnswerCase{"all of an unknown whole", Head({"Content-Range: bytes 0-49999/*"}), 50000, Part("bytes 0-49999/*")},
        AnswerCase{"a range that disagrees with the body's length", Head({"Content-Range: bytes 0-49999/50000"}), 40000,
                   Part("bytes 0-49999/50000")},
        AnswerCase{"a refused range", Head({"Content-Range: bytes */50000"}), 50000, Part("bytes */50000")},
        AnswerCase{"a whole range and a partial one",
                   Head({"Content-Range: bytes 0-9/10", "Content-Range: bytes 0-4/10"}), 10, Part("bytes 0-4/10")},
        AnswerCase{"another unit", Head({"Content-Range: items 0-9/10"}), 10, UnreadableRange("items 0-9/10")},
        AnswerCase{"no unit", Head({"Content-Range: 0-9/10"}), 10, UnreadableRange("0-9/10")},
        AnswerCase{"last before first", Head({"Content-Range: bytes 9-0/10"}), 10, UnreadableRange("bytes 9-0/10")},
        AnswerCase{"past the complete length", Head({"Content-Range: bytes 0-10/10"}), 11,
                   UnreadableRange("bytes 0-10/10")},
        AnswerCase{"a sign", Head({"Content-Range: bytes -0-9/10"}), 10, UnreadableRange("bytes -0-9/10")},
        AnswerCase{"an empty value", Head({"Content-Range:"}), 10, UnreadableRange("")},
        AnswerCase{"no length to judge it by: the missing length fails later",
                   Head({"Content-Range: bytes 0-24999/50000"}), std::nullopt, ""},
        // Text is refused first, whatever the range.
        AnswerCase{"a text page said whole", Head({"Content-Type: text/html", "Content-Range: bytes 0-9/10"}), 10,
                   TextPage("text/html")}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return "case" + std::to_string(info.index); });

}  // namespace
