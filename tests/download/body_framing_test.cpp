#include "download/body_framing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// A head of the given lines, as the layer hands it over.
std::string Head(std::initializer_list<std::string> lines)
{
    std::string block = "HTTP/1.1 200 OK"s + '\0';
    for (const auto& line : lines) block += line + '\0';
    return block + '\0';
}

constexpr char kEncoded[] = "The update server sent the update encoded (Content-Encoding: ";
constexpr char kTwoLengths[] = "The update server announced two different sizes for the update (Content-Length ";

// Every header line counts, in any letter case; the same length repeated is one length,
// and identity is no encoding at all.
TEST(BodyFraming, RefusesAnEncodedBodyAndTwoDifferentLengthsAndNothingElse)
{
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
        // A server's bytes are shown printable only.
        {Head({"Content-Encoding: x\x1b[2Jy"}), kEncoded + "x?[2Jy)"s},
    };
    for (const auto& c : cases) {
        const std::string failure = CheckBodyFraming(c.head);
        if (c.failureStart.empty()) {
            EXPECT_EQ(failure, "") << c.head;
        } else {
            EXPECT_EQ(failure.rfind(c.failureStart, 0), 0u) << failure;
        }
    }
}

}  // namespace
