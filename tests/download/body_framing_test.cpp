/*
 * Checks what the header block of an answer says about its body: whether CheckBodyFraming lets the
 * body be taken or explains why not, and which length AnnouncedContentLength reads from it. Both
 * tests build their blocks with Head and walk a table of cases, so a new header form is one more
 * row. The two functions treat the same oddities differently: where the first gives a text for two
 * lengths or an unreadable one, the second gives no value.
 */
#include "download/body_framing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

using namespace std::string_literals;

// A head of the given lines, as the layer hands it over.
std::string Head(std::initializer_list<std::string> lines)
{
    // Each line ends in a NUL and one more NUL closes the block, so a head without header lines is
    // the status line followed by two NULs. The zero bytes are added as characters, since a plain
    // literal would end at the first of them.
    std::string block = "HTTP/1.1 200 OK"s + '\0';
    for (const auto& line : lines) block += line + '\0';
    return block + '\0';
}

// These are only the beginnings of the texts. The cases add the offending value and its closing
// bracket, and leave the rest of the sentence open.
constexpr char kEncoded[] = "The update server sent the update encoded (Content-Encoding: ";
constexpr char kTwoLengths[] = "The update server announced two different sizes for the update (Content-Length ";
constexpr char kNotALength[] =
    "The update server announced the size of the update in a Content-Length that is not a number of bytes (\"";
constexpr char kTransferCoded[] = "The update server sent the update in pieces (Transfer-Encoding: ";

// Every header line counts, in any letter case; the same length repeated is one length,
// and identity is no encoding at all.
TEST(BodyFraming, RefusesAnEncodedBodyAnUnreadableLengthAndTwoDifferentLengthsAndNothingElse)
{
    // Lengths are compared as numbers, so 010 and 10 agree, and a comma list counts like repeated
    // lines: "10, 9" gives "10 and 9". An encoding list is reported by the coding that is not
    // identity ("identity, gzip" shows gzip), but an unreadable length is shown as its whole value
    // ("10, x").
    const struct {
        std::string head;
        std::string failureStart;  // empty: the body may be taken
    } cases[] = {
        {Head({"Content-Length: 10"}), ""},
        {Head({}), ""},
        {Head({"Content-Encoding: identity", "Content-Length: 10"}), ""},
        {Head({"content-encoding:  IDENTITY ", "Content-Length: 10"}), ""},
        {Head({"Content-Length: 10", "content-length: 10"}), ""},
        {Head({"Content-Length: 10, 10"}), ""},
        {Head({"Content-Encoding: gzip", "Content-Length: 10"}), kEncoded + "gzip)"s},
        {Head({"CONTENT-ENCODING: br"}), kEncoded + "br)"s},
        {Head({"Content-Encoding: identity, gzip"}), kEncoded + "gzip)"s},
        {Head({"Content-Encoding: identity", "Content-Encoding: deflate"}), kEncoded + "deflate)"s},
        {Head({"Content-Length: 10", "Content-Length: 11"}), kTwoLengths + "10 and 11)"s},
        {Head({"Content-Length: 10", "content-length : 12"}), kTwoLengths + "10 and 12)"s},
        {Head({"Content-Length: 10, 9"}), kTwoLengths + "10 and 9)"s},
        {Head({"Content-Length: 1, 2"}), kTwoLengths + "1 and 2)"s},
        {Head({"Content-Length: 010", "Content-Length: 10"}), ""},
        // A Content-Length that is there but is no number of bytes.
        {Head({"Content-Length: -5"}), kNotALength + "-5\")"s},
        {Head({"Content-Length: 0x10"}), kNotALength + "0x10\")"s},
        {Head({"Content-Length:"}), kNotALength + "\")"s},
        {Head({"Content-Length:  , "}), kNotALength + ",\")"s},
        {Head({"Content-Length: ten"}), kNotALength + "ten\")"s},
        {Head({"Content-Length: 10 5"}), kNotALength + "10 5\")"s},
        {Head({"Content-Length: +10"}), kNotALength + "+10\")"s},
        {Head({"Content-Length: 10", "content-length: 1e3"}), kNotALength + "1e3\")"s},
        {Head({"Content-Length: 10, x"}), kNotALength + "10, x\")"s},
        // Any transfer coding, which no server may send to an HTTP/1.0 request.
        {Head({"Transfer-Encoding: chunked", "Content-Length: 10"}), kTransferCoded + "chunked)"s},
        {Head({"transfer-encoding: gzip, chunked"}), kTransferCoded + "gzip, chunked)"s},
        {Head({"Transfer-Encoding: identity", "Content-Length: 10"}), ""},
        // A server's bytes are shown printable only.
        {Head({"Content-Encoding: x\x1b[2Jy"}), kEncoded + "x?[2Jy)"s},
    };
    for (const auto& c : cases) {
        const std::string failure = CheckBodyFraming(c.head).english();
        if (c.failureStart.empty()) {
            EXPECT_EQ(failure, "") << c.head;
        } else {
            // rfind with position 0 can match only at the start, so this asks whether the text
            // begins with the expected words.
            EXPECT_EQ(failure.rfind(c.failureStart, 0), 0u) << failure;
        }
    }
}

// No value means no single readable length: none sent, two that differ, or one that is not a
// number. A length of 0 is a value and must stay apart from that.
TEST(BodyFraming, AnnouncedLengthIsTheOneNumberEveryContentLengthLineGives)
{
    // 4294967296 is one more than 32 bits hold and must not wrap to 0. The 23-digit length does
    // not fit 64 bits either; it becomes the largest value instead of being lost, so that it still
    // compares as too large.
    const struct {
        std::string head;
        std::optional<std::uint64_t> length;
    } cases[] = {
        {Head({"Content-Length: 10"}), 10},
        {Head({"content-length:  0 "}), 0},
        {Head({"Content-Length: 10, 10", "CONTENT-LENGTH: 010"}), 10},
        {Head({"Content-Length: 4294967296"}), 4294967296u},
        {Head({"Content-Length: 99999999999999999999999"}), std::numeric_limits<std::uint64_t>::max()},
        {Head({}), std::nullopt},
        {Head({"Content-Length: 10", "Content-Length: 11"}), std::nullopt},
        {Head({"Content-Length: -5"}), std::nullopt},
        {Head({"Content-Length:"}), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(AnnouncedContentLength(c.head), c.length) << c.head;
}

}  // namespace
