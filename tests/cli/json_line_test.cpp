/*
 * Prints JSON lines to a stream in memory and reads them back with Qt's JSON reader, to check what
 * scripts will see. PrintedLines owns the stream, PrintJsonLine or JsonControls writes to it, and
 * Parsed turns a line into an object to compare. Where the reader could hide a difference, as with
 * a byte order mark or the digits of a number, the printed bytes are looked at instead. The text
 * is read while the stream is still open, so it is complete only if the printer flushes each line.
 */
#include "cli/json_line.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/history_json.h"
#include "cli/json_controls.h"
#include "core/texts.h"
#include "core/utf8_text.h"

namespace {

using namespace std::string_literals;

// What was printed on a stream of its own, read once the stream is closed.
class PrintedLines {
public:
    PrintedLines() : m_stream(open_memstream(&m_buffer, &m_size)) {}
    // Closing comes first because it may still write to the buffer or move it; the buffer is the
    // caller's to free after that.
    ~PrintedLines()
    {
        if (m_stream != nullptr) std::fclose(m_stream);
        std::free(m_buffer);
    }
    // A copy would close the stream and free the buffer a second time, and the open stream holds
    // the addresses of this object's own members.
    PrintedLines(const PrintedLines&) = delete;
    PrintedLines& operator=(const PrintedLines&) = delete;

    // Lent, not given away: the destructor closes it, so a caller must not.
    std::FILE* stream() const { return m_stream; }
    // Everything printed so far; the stream is flushed by every line, as a script reads it.
    std::string text() const { return std::string(m_buffer, m_size); }
    // Splits at line ends and leaves them out. A final line end adds no empty line, while text
    // after the last one counts as a line: "a\n" gives one, "a\nb" two.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> lines;
        const std::string all = text();
        for (std::size_t start = 0; start < all.size();) {
            const std::size_t end = all.find('\n', start);
            lines.push_back(all.substr(start, end - start));
            // Without a further line end the loop must stop here: npos + 1 wraps to 0 and would
            // start over for ever.
            start = end == std::string::npos ? all.size() : end + 1;
        }
        return lines;
    }

private:
    char* m_buffer = nullptr;
    std::size_t m_size = 0;
    // Declared after the buffer and size, so that their initialisers run before open_memstream is
    // given their addresses and cannot overwrite what it stores.
    std::FILE* m_stream;
};

// True when ReadAsUtf8 never calls the callback. Its result is dropped, so what the callback
// returns does not matter.
bool IsUtf8(const std::string& bytes)
{
    bool valid = true;
    ReadAsUtf8(bytes, [&valid](std::string_view) {
        valid = false;
        return std::string();
    });
    return valid;
}

// Returns an empty object for a line that is not a JSON object, so the caller's own checks fail
// too instead of crashing. The checks are EXPECT because ASSERT cannot be used in a function that
// returns a value.
QJsonObject Parsed(const std::string& line)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line << ": " << error.errorString().toStdString();
    EXPECT_TRUE(document.isObject()) << line;
    return document.object();
}

// Whatever bytes a text holds, its line is one line of valid UTF-8 and JSON, and reads back
// as the text, each byte that starts no UTF-8 sequence as one U+FFFD.
TEST(JsonLine, ReadsBackAsTheTextWithEveryByteThatIsNotUtf8AsOneReplacement)
{
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    const struct {
        const char* what;
        // Some literals are split because a hex escape takes in each hexadecimal digit after it:
        // "\x82A" would be one escape, not a byte and an A.
        std::string text;
        // Replacement goes byte by byte, not once per broken sequence: in e2 82 41 the e2 lacks
        // its third byte and 82 cannot start a sequence, which gives two U+FFFD and then "A".
        std::string decoded;  // UTF-8
    } cases[] = {
        {"plain", "Quarn successfully updated!", "Quarn successfully updated!"},
        {"quotes and a backslash", R"(say "no" \ C:\path\)", R"(say "no" \ C:\path\)"},
        {"line ends and tabs", "one\ntwo\r\n\tthree", "one\ntwo\r\n\tthree"},
        {"controls and NUL",
         "a\x01\x08\x0c\x1f"
         "b\0c"s,
         "a\x01\x08\x0c\x1f"
         "b\0c"s},
        {"DEL", "x\x7fy", "x\x7fy"},
        {"escape sequence of a terminal", "\x1b[31mred\x1b[0m", "\x1b[31mred\x1b[0m"},
        {"bidi controls", "\u202egnp.exe\u202c \u2066x\u2069 \u200f", "\u202egnp.exe\u202c \u2066x\u2069 \u200f"},
        {"line and paragraph separators", "a\u2028b\u2029c", "a\u2028b\u2029c"},
        {"other scripts", "l\u00e4uft \u65e5\u672c \u0627\u0644", "l\u00e4uft \u65e5\u672c \u0627\u0644"},
        {"astral plane", "\U0001F600 \U00010348 \U0010FFFF", "\U0001F600 \U00010348 \U0010FFFF"},
        {"Latin-1 bytes", "l\xe4uft \xff\xfe", "l" + r + "uft " + r + r},
        {"a sequence cut short",
         "\xe2\x82"
         "A",
         r + r + "A"},
        {"cut short at the end", "ab\xf0\x9f\x98", "ab" + r + r + r},
        {"a stray continuation byte",
         "\x80"
         "x\xbf",
         r + "x" + r},
        {"an overlong form", "\xc0\xaf", r + r},
        {"a surrogate", "\xed\xa0\x80", r + r + r},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", r + r + r + r},
        {"valid UTF-8 right after a bad byte", "\xff\u00e9\xff", r + "\u00e9" + r},
        {"the empty text", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrintedLines printed;
        PrintJsonLine(printed.stream(), {{"text", JsonText(c.text)}});
        const std::string all = printed.text();
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.back(), '\n');
        // A line end left unescaped would show up here: "one\ntwo\r\n\tthree" would print as three
        // lines.
        ASSERT_EQ(printed.lines().size(), 1u) << all;
        EXPECT_TRUE(IsUtf8(all)) << all;
        const QJsonObject object = Parsed(printed.lines().front());
        // toString() gives an empty text for a missing or wrongly typed value, which the row of
        // the empty text would take as right.
        ASSERT_TRUE(object.value("text").isString()) << all;
        EXPECT_EQ(object.value("text").toString().toStdString(), c.decoded) << all;
    }
}

// A byte order mark is a character of the text like any other (QString::fromUtf8 would drop
// one at the start). Qt's own reader drops it too, so the line itself is looked at.
TEST(JsonLine, KeepsAByteOrderMarkAtTheStart)
{
    PrintedLines printed;
    PrintJsonLine(printed.stream(), {{"text", JsonText("\xef\xbb\xbf"
                                                       "BOM")}});
    EXPECT_EQ(printed.text(), "{\"text\":\"\xef\xbb\xbf"
                              "BOM\"}\n");
}

// The history's lines as scripts read them: the same field names, every one a string but
// the size, a whole number exact beyond the 2^53 a double holds.
TEST(JsonLine, HistoryEntryKeepsItsFieldsAndTheirTypes)
{
    HistoryEntry entry;
    entry.time = "2026-12-16T17:03:12Z";
    entry.result = "failed";
    entry.text = "The Quarn was disconnected\t\"early\"";
    entry.quarn = "usb:1-1.\xff";
    entry.serial = "QRN-\xfe";
    // 2^53 + 1 is 9007199254740993, which a double would round to 9007199254740992, so a size that
    // passed through one is noticed.
    entry.size = (std::uint64_t{1} << 53) + 1;
    entry.sha256 = std::string(64, 'a');
    entry.source = "file";
    entry.from = "/tmp/upd\xe4te.bin";
    entry.frontEndPresent = false;
    entry.signature = "checked";

    PrintedLines printed;
    PrintJsonLine(printed.stream(), HistoryJson(entry));
    const std::string line = printed.lines().at(0);
    EXPECT_NE(line.find("\"size\":9007199254740993"), std::string::npos) << line;
    const QJsonObject object = Parsed(line);
    // Eleven strings, thirteen fields with the two others, so a field added to or dropped from the
    // line fails the count below.
    const std::vector<std::pair<const char*, std::string>> strings = {
        {"event", "history"},     {"time", entry.time},        {"result", "failed"},
        {"text", entry.text},     {"quarn", "usb:1-1.\uFFFD"}, {"serial", "QRN-\uFFFD"},
        {"sha256", entry.sha256}, {"source", "file"},          {"from", "/tmp/upd\uFFFDte.bin"},
        {"front_end", "gone"},    {"signature", "checked"},
    };
    // Beside the strings: the size and whether the write finished.
    EXPECT_EQ(object.size(), static_cast<qsizetype>(strings.size() + 2)) << line;
    for (const auto& [name, value] : strings) {
        ASSERT_TRUE(object.value(name).isString()) << name << " in " << line;
        EXPECT_EQ(object.value(name).toString().toStdString(), value) << name;
    }
    EXPECT_EQ(object.value("size").toInteger(-1), static_cast<qint64>(entry.size));
    ASSERT_TRUE(object.value("finished").isBool()) << line;
    EXPECT_TRUE(object.value("finished").toBool());
    PrintedLines cutShort;
    PrintJsonLine(cutShort.stream(), HistoryJson(entry, false));
    // The default is true, so a missing or wrongly typed field fails as well.
    EXPECT_FALSE(Parsed(cutShort.lines().at(0)).value("finished").toBool(true));

    entry.frontEndPresent = true;
    PrintedLines present;
    PrintJsonLine(present.stream(), HistoryJson(entry));
    EXPECT_EQ(Parsed(present.lines().at(0)).value("front_end").toString(), "present");
}

// The window's events as --json prints them: one object a line, the numbers whole.
TEST(JsonLine, ControlsPrintOneEventALineWithWholeNumbers)
{
    PrintedLines printed;
    std::string_view state = "device_ready";
    // The lambda refers to state, so the assignment further down is seen by the controls. state is
    // declared first and so outlives them.
    JsonControls controls(printed.stream(), [&state] { return state; });
    controls.setText(Control::StatusText, texts::Message::Outside(std::string("Quarn \"A\"\n\xff")));
    controls.show(Control::StatusText, true);
    // Nothing is printed by the assignment itself; the new state comes out at the next call, ahead
    // of that call's progress line.
    state = "downloading";
    controls.setProgress(Control::DownloadProgress, 100);
    controls.setProgress(Control::DownloadProgress, 100);  // told once
    controls.signature(true);
    controls.outcome("usage", texts::Message(texts::kUnexpectedArgument, {"--\xff"s}), 64);

    const std::vector<std::string> lines = printed.lines();
    // Must stop the test on a wrong count, since the lines are indexed below. Six are two states
    // and one each of status, progress, signature and outcome.
    ASSERT_EQ(lines.size(), 6u) << printed.text();
    const std::vector<QJsonObject> expected = {
        {{"event", "state"}, {"state", "device_ready"}},
        {{"event", "status"}, {"text", QString::fromUtf8("Quarn \"A\"\n\uFFFD")}},
        {{"event", "state"}, {"state", "downloading"}},
        {{"event", "progress"}, {"step", "download"}, {"percent", 100}},
        {{"event", "signature"}, {"signature", "checked"}},
        {{"event", "outcome"},
         {"result", "usage"},
         {"text", QString::fromUtf8("unexpected argument '--\uFFFD'")},
         {"exit", 64}},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(Parsed(lines[i]), expected[i]) << lines[i];
    // Searched in the raw line because 1e+02 is the same number to a JSON reader but not the
    // digits a script expects.
    EXPECT_NE(lines[3].find("\"percent\":100"), std::string::npos) << lines[3];
    EXPECT_NE(lines[5].find("\"exit\":64"), std::string::npos) << lines[5];
}

}  // namespace
