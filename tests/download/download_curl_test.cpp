/*
 * Runs the download worker through the real libcurl layer against a local update server process,
 * and checks what the window is told, which bytes arrive and what is sent on the wire. Most tests
 * go through download(), which sets the server's scenario, runs the worker to its end and returns
 * the window's events with the time taken, while the bytes stay in the file-wide updateSink. The
 * fixture empties that sink around each of its tests and keeps one server process for a whole
 * suite, so the scenario must be set anew before a run. Other tests call the layer step by step to
 * see its raw results and its refusals, and the last compares the check of the server setting with
 * libcurl's own URL parser.
 */
#include "download/download_curl.h"
#include "core/texts.h"
#include "download/download_worker.h"
#include "download/server_setting.h"
#include "download/sha256_openssl.h"
#include "download/sha512_openssl.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "event_log.h"
#include "recording_notifier.h"
#include "recording_update_sink.h"
#include "update_payload.h"
#include "update_server_process.h"

namespace {

// Where the downloads of these tests put the update.
RecordingUpdateSink updateSink;

using namespace std::string_literals;
using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// The text holds a colon of its own twice, so a header value cut at any colon but the first would
// come out shortened and fail the comparison. The same constant is given to the server and
// expected in the window.
constexpr char kErrorText[] = "Updates are paused: try again after 10:00 (maintenance).";
// Expected for a missing reason and for an empty one alike, so the worker has to treat the two as
// the same answer.
constexpr char kNoReasonText[] = "The update server reported an error (HTTP Status Code 500) but gave no reason.";
// Belongs only to an answer without the header. A Content-Length that is present but unusable has
// its own text, built by NotALength.
constexpr char kNoLengthText[] =
    "The update server did not announce the size of the update (no Content-Length), so the "
    "download was stopped.";
// With 1000 bytes one percent is exactly ten bytes, so the percentages expected below are whole: a
// body that stops after 500 bytes ends at PROGRESS 50.
constexpr long long kSize = 1000;
// Expected whether or not a Content-Length comes with the chunked answer, so an announced length
// does not make such an answer acceptable.
constexpr char kChunkedText[] =
    "The update server sent the update in pieces (Transfer-Encoding: chunked), which it may not do in answer to the "
    "updater's HTTP/1.0 request, so the download was stopped and nothing was written.";
constexpr char kHeadTooLargeText[] =
    "The update server's answer has more than 102400 bytes of header lines, too many to be read, so the download "
    "was stopped.";

// The value is quoted just as the server sent it, so an empty header shows as a pair of quotes
// with nothing between them.
std::string NotALength(const std::string& value)
{
    return "The update server announced the size of the update in a Content-Length that is not a number of bytes "
           "(\"" +
           value + "\"), so the download was stopped and nothing was written.";
}

// The media type is the only part that varies: HTML, plain text and JSON answers are all refused
// with this one wording.
std::string TextPage(const std::string& type)
{
    return "The update server sent a text page (" + type +
           ") instead of the update, so the download was stopped and nothing was written. A network that wants you "
           "to sign in first (in a hotel, say) answers this way: sign in with a web browser, then try again.";
}

// Builds the entries 1 to last, each once and in rising order. Progress(3) gives PROGRESS 1,
// PROGRESS 2 and PROGRESS 3, and Progress(0) gives an empty list, which suits a download refused
// before its body.
Strings Progress(int last)
{
    Strings entries;
    for (int p = 1; p <= last; ++p) entries.push_back("PROGRESS " + std::to_string(p));
    return entries;
}

// Used where part of the wording comes from libcurl, so that a test fixes the telling words and
// not the whole sentence.
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// What one run leaves behind, apart from the bytes, which are in updateSink until its next reset.
struct Outcome {
    Strings windowSees;
    std::chrono::milliseconds took{};

    // Returns the first message without its tag, which is eight characters long with the space. An
    // empty result means that no message was logged, and the tables below use an empty text for
    // success in the same way.
    std::string message() const
    {
        for (const auto& e : windowSees)
            if (e.rfind("MESSAGE ", 0) == 0) return e.substr(8);
        return {};
    }
};

// Each suite derived from this fixture starts its own server process and stops it when its tests
// are done, because GoogleTest runs the inherited set-up once for each suite. The tests of one
// suite therefore share a server, and its request count runs on from test to test.
class CurlDownloadTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Only loopback is used here; a proxy from the environment must not get in between.
        setenv("no_proxy", "*", 1);
        // These times shape the limits used below. A stalled connection is held for 20 s, so a run
        // that ends well before that was ended by the client, and a trickle of 0.5 s stays clearly
        // under the 2 s stall time that one test sets.
        server =
            std::make_unique<UpdateServerProcess>(QUARN_PYTHON, QUARN_UPDATE_SERVER_SCRIPT,
                                                  Strings{"--size", std::to_string(kSize), "--error-text", kErrorText,
                                                          "--stall-seconds", "20", "--trickle-seconds", "0.5"});
    }
    static void TearDownTestSuite() { server.reset(); }

    // The sink is one object for the whole file, so it is emptied on both sides of a test. Bytes
    // left over from another download could otherwise satisfy a size check.
    void SetUp() override { updateSink.reset(); }
    void TearDown() override { updateSink.reset(); }

    // Runs one whole download and returns when the worker does, so the log is complete when it is
    // read. The scenario has to be set before the worker starts, since it decides the answer to
    // the request. An empty setting stands for the test server's own address, so a test that wants
    // another server passes its setting as the last argument.
    static Outcome download(const std::string& scenario, long long size = kSize, CurlHttpLayer::Options options = {},
                            std::string setting = {})
    {
        server->setScenario(scenario, kErrorText, size);
        EventLog log;
        RecordingNotifier notifier(log);
        CurlHttpLayer http(options);
        // Taken after the server has its scenario and the layer exists, so the measured time
        // covers the download and not the preparation.
        const auto start = std::chrono::steady_clock::now();
        // The worker receives only a pointer to this object, so it needs a name and must live
        // until the call returns.
        const OpenSslSha512 sha512;
        DownloadWorker(http, setting.empty() ? server->server() : setting, notifier, updateSink, OpenSslSha256{},
                       {&sha512, std::nullopt});
        return {log.windowSide(),
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)};
    }

    // Static because the suite's set-up and tear-down are static and the tests in between, each
    // with a fixture object of its own, must reach the same process.
    static std::unique_ptr<UpdateServerProcess> server;
};

std::unique_ptr<UpdateServerProcess> CurlDownloadTest::server;

// Each way the server can answer, through the real worker: what the window sees.
struct AnswerCase {
    // Sent to the server as the scenario and also turned into the test's name, so each row needs a
    // different one.
    const char* scenario;
    // False for an answer refused on its head: the window must then see no BEGIN and no progress.
    bool begins;
    int lastProgress;     // percentages 1..lastProgress arrive, each once
    std::string message;  // empty: success
};

class CurlAnswerTest : public CurlDownloadTest, public testing::WithParamInterface<AnswerCase> {};

// Builds the complete list of events and compares it as a whole, so an event that is missing,
// repeated or out of order fails the test. For short-body that is BEGIN, PROGRESS 1 to 50, one
// MESSAGE and COMPLETE 0, 53 entries in all; a success has 102 and no message.
TEST_P(CurlAnswerTest, EndsAsTheWorkerPromises)
{
    const AnswerCase& c = GetParam();
    const Outcome outcome = download(c.scenario);

    Strings expected;
    if (c.begins) expected.push_back("BEGIN");
    for (auto& p : Progress(c.lastProgress)) expected.push_back(p);
    if (!c.message.empty()) expected.push_back("MESSAGE " + c.message);
    // The last entry follows from the message: a download that ends with a text has failed, and
    // one without a text has succeeded.
    expected.push_back(c.message.empty() ? "COMPLETE 1" : "COMPLETE 0");
    EXPECT_EQ(outcome.windowSees, expected) << c.scenario;
}

// The progress column shows when an answer is refused. A fault in the head gives no BEGIN, while a
// digest that differs and a body that is too long are both reported after PROGRESS 100, since
// neither can be known before the announced bytes are in. The limit in the huge-length row,
// 4294967295, is the largest number 32 bits can hold.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, CurlAnswerTest,
    testing::Values(
        AnswerCase{"ok", true, 100, ""}, AnswerCase{"continue", true, 100, ""},
        AnswerCase{"error", false, 0, kErrorText}, AnswerCase{"error-padded", false, 0, kErrorText},
        AnswerCase{"error-twice", false, 0, kErrorText}, AnswerCase{"odd-headers", false, 0, kErrorText},
        AnswerCase{"error-lowercase", false, 0, kErrorText}, AnswerCase{"error-both-cases", false, 0, kErrorText},
        AnswerCase{"error-missing", false, 0, kNoReasonText}, AnswerCase{"error-empty", false, 0, kNoReasonText},
        AnswerCase{"status-404", false, 0, "HTTP Status Code 404"},
        // A 3xx outside the followed redirects is the answer, its Location ignored.
        AnswerCase{"status-305", false, 0, "HTTP Status Code 305"},
        AnswerCase{"status-503", false, 0, "HTTP Status Code 503"}, AnswerCase{"no-length", false, 0, kNoLengthText},
        // A Content-Length that is there but no number of bytes says so, whatever it holds.
        AnswerCase{"bad-length", false, 0, NotALength("ten")},
        AnswerCase{"length-negative", false, 0, NotALength("-5")},
        AnswerCase{"length-hex", false, 0, NotALength("0x10")}, AnswerCase{"length-empty", false, 0, NotALength("")},
        AnswerCase{"length-list", false, 0,
                   "The update server announced two different sizes for the update (Content-Length 1 "
                   "and 2), so the download was stopped and nothing was written."},
        // A chunked answer, broken or not, to a request that allows none.
        AnswerCase{"chunked", false, 0, kChunkedText}, AnswerCase{"chunked-with-length", false, 0, kChunkedText},
        // A head larger than can be read: one line too long for libcurl, or many lines.
        AnswerCase{"header-line-huge", false, 0, kHeadTooLargeText},
        AnswerCase{"headers-many", false, 0, kHeadTooLargeText},
        AnswerCase{"error-folded", false, 0, kErrorText + " continued."s},
        // Answers that are not an update, refused on their head.
        AnswerCase{"portal", false, 0, TextPage("text/html")},
        AnswerCase{"text-page", false, 0, TextPage("text/plain")},
        AnswerCase{"json", false, 0, TextPage("application/json")},
        AnswerCase{"half-range", false, 0,
                   "The update server sent only part of a file (Content-Range: bytes 0-499/1000) instead "
                   "of the whole update, so the download was stopped and nothing was written."},
        AnswerCase{"whole-range", true, 100, ""}, AnswerCase{"octet-stream", true, 100, ""},
        AnswerCase{"digest-sha512", true, 100, ""},
        AnswerCase{"digest-sha512-wrong", true, 100,
                   "The update did not arrive intact: its SHA-512 digest differs from the one in the "
                   "update server's Repr-Digest header, so it was not used."},
        AnswerCase{"short-body", true, 50, "The download ended early: 500 of 1000 bytes arrived."},
        AnswerCase{"long-body", true, 100,
                   "The update server sent more than the 1000 bytes it announced, so the "
                   "download was stopped."},
        AnswerCase{"gzip", false, 0,
                   "The update server sent the update encoded (Content-Encoding: gzip), not as the "
                   "update itself, so the download was stopped and nothing was written."},
        AnswerCase{"two-lengths", false, 0,
                   "The update server announced two different sizes for the update (Content-Length "
                   "1000 and 1001), so the download was stopped and nothing was written."},
        AnswerCase{"huge-length", false, 0,
                   "The update server announced an update of 5000000000 bytes, more than the "
                   "4294967295 bytes that can be downloaded."}),
    [](const testing::TestParamInfo<AnswerCase>& info) {
        // GoogleTest takes only letters, digits and underscores in a test name, so the hyphens are
        // replaced: length-hex becomes length_hex. A scenario with another sign in it, such as a
        // dot, would need the same treatment.
        std::string name = info.param.scenario;
        for (char& ch : name)
            if (ch == '-') ch = '_';
        return name;
    });

// The body ends at its announced length however the server treats the connection: one
// that closes it (HTTP/1.0, Connection: close) and one that keeps it open (HTTP/1.1 by
// default, or Connection: keep-alive) end the same way, and at once. The server holds a
// kept connection for 20 s, so a layer that waited for the close would show it here.
TEST_F(CurlDownloadTest, BodyEndsAtItsAnnouncedLengthWhetherOrNotTheConnectionCloses)
{
    // Shared by the two long-body rows, so the text is the same whether the server closes the
    // connection or keeps it.
    const std::string tooLong = "The update server sent more than the 1000 bytes it announced, so the "
                                "download was stopped.";
    // The size of 3 * 1024 * 1024 + 5 is 3145733 bytes, a few more than a round number, so the
    // body cannot end on a buffer boundary of a power of two. The row with size 0 checks that a
    // kept connection with no body at all still ends in success.
    const struct {
        const char* scenario;
        long long size;
        std::string message;  // empty: success
    } cases[] = {
        {"ok", kSize, ""},
        {"keep-alive", kSize, ""},
        {"keep-alive-1.0", kSize, ""},
        {"keep-alive", 3 * 1024 * 1024 + 5, ""},
        {"keep-alive-1.0", 3 * 1024 * 1024 + 5, ""},
        {"keep-alive", 0, ""},
        {"long-body", kSize, tooLong},
        {"long-body-keep-alive", kSize, tooLong},
    };
    // Only the end, the message and the time are compared here, not each progress entry, because
    // the sizes differ from row to row.
    for (const auto& c : cases) {
        const Outcome outcome = download(c.scenario, c.size);
        // Names the row by scenario and size, as the same scenario appears with several sizes.
        const std::string name = std::string(c.scenario) + " of " + std::to_string(c.size);
        ASSERT_FALSE(outcome.windowSees.empty()) << name;
        EXPECT_EQ(outcome.message(), c.message) << name;
        EXPECT_EQ(outcome.windowSees.back(), c.message.empty() ? "COMPLETE 1" : "COMPLETE 0") << name;
        // Ten seconds lies between an immediate end and the 20 s for which the server keeps the
        // connection, so waiting for the close would break this limit.
        EXPECT_LT(outcome.took, 10s) << name;
        if (c.message.empty()) {
            // The size must match before the bytes are compared, because the loop below runs to
            // the sink's size and would pass over missing bytes unnoticed.
            ASSERT_EQ(updateSink.size(), static_cast<std::uint32_t>(c.size)) << name;
            for (std::uint32_t i = 0; i < updateSink.size(); ++i)
                ASSERT_EQ(updateSink.data()[i], GeneratedUpdateByte(i)) << name << " at byte " << i;
        }
        // The next row downloads into the same sink within this one test, where the fixture's own
        // reset does not come in between.
        updateSink.reset();
    }
}

// A digest the server sends with the update, in either header style, is checked on the
// body as libcurl delivered it.
TEST_F(CurlDownloadTest, ClaimedDigestDecidesWhetherTheBodyIsTheUpdate)
{
    // A digest that differs lets the download begin, since it can be judged only on the whole
    // body, while a malformed one is refused on the head. Only the start of each message is given,
    // enough to name the algorithm and the header concerned.
    const struct {
        const char* scenario;
        bool begins;
        std::string messageStart;  // empty: success
    } cases[] = {
        {"digest", true, ""},
        {"digest-legacy", true, ""},
        {"digest-both", true, ""},
        {"digest-wrong", true,
         "The update did not arrive intact: its SHA-256 digest differs from the one in the update "
         "server's Repr-Digest header"},
        {"digest-legacy-wrong", true,
         "The update did not arrive intact: its SHA-256 digest differs from the one in the update "
         "server's Digest header"},
        {"digest-malformed", false, "The update server sent a Repr-Digest header that cannot be read"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = download(c.scenario);
        const Strings& seen = outcome.windowSees;
        ASSERT_FALSE(seen.empty()) << c.scenario;
        // Compares two truth values, so a BEGIN that should not have come fails the row just as a
        // missing one does.
        EXPECT_EQ(seen.front() == "BEGIN", c.begins) << c.scenario;
        if (c.messageStart.empty()) {
            EXPECT_EQ(seen.back(), "COMPLETE 1") << c.scenario << ": " << outcome.message();
            EXPECT_EQ(updateSink.size(), static_cast<std::uint32_t>(kSize)) << c.scenario;
        } else {
            EXPECT_EQ(seen.back(), "COMPLETE 0") << c.scenario;
            // A search from the end that may start only at position 0 finds the text just when the
            // message begins with it.
            EXPECT_EQ(outcome.message().rfind(c.messageStart, 0), 0u) << c.scenario << ": " << outcome.message();
        }
        updateSink.reset();
    }
}

// Answers that the layer itself refuses: the user reads the layer's description.
struct LayerCase {
    // The scenario the server plays; it also labels the row in a failure.
    const char* scenario;
    bool begins;
    int lastProgress;
    // A few words the description must contain, since the rest of its wording is not fixed by
    // these tests.
    const char* descriptionHolds;
};

class CurlLayerFailureTest : public CurlDownloadTest, public testing::WithParamInterface<LayerCase> {};

// The expected list takes the message from the outcome itself, so the comparison fixes the number
// and the place of the events and not the wording. The wording is then checked by the search for
// descriptionHolds. Without any message the list would still hold an empty MESSAGE entry, and the
// comparison would fail.
TEST_P(CurlLayerFailureTest, ShowsTheLayersDescription)
{
    const LayerCase& c = GetParam();
    const Outcome outcome = download(c.scenario);

    Strings expected;
    if (c.begins) expected.push_back("BEGIN");
    for (auto& p : Progress(c.lastProgress)) expected.push_back(p);
    expected.push_back("MESSAGE " + outcome.message());
    expected.push_back("COMPLETE 0");
    EXPECT_EQ(outcome.windowSees, expected) << c.scenario;
    EXPECT_TRUE(Contains(outcome.message(), c.descriptionHolds)) << c.scenario << ": " << outcome.message();
}

// The first two answers fail on their head, so nothing begins. The third breaks off halfway
// through the body, and the progress already shown stays in the window.
INSTANTIATE_TEST_SUITE_P(Scenarios, CurlLayerFailureTest,
                         testing::Values(LayerCase{"no-colon-header", false, 0, "colon"},
                                         LayerCase{"not-http", false, 0, "HTTP/0.9"},
                                         LayerCase{"cut", true, 50, "reset"}));

TEST_F(CurlDownloadTest, LargeUpdateArrivesByteForByte)
{
    // This is 3145731 bytes, too many for a single small read and not a multiple of a usual buffer
    // size. Bytes lost, doubled or swapped where two pieces meet would show in the comparison by
    // position.
    constexpr long long kLarge = 3 * 1024 * 1024 + 3;
    const Outcome outcome = download("ok", kLarge);
    ASSERT_EQ(outcome.windowSees.back(), "COMPLETE 1");
    ASSERT_EQ(updateSink.size(), static_cast<std::uint32_t>(kLarge));
    for (std::uint32_t i = 0; i < updateSink.size(); ++i)
        ASSERT_EQ(updateSink.data()[i], GeneratedUpdateByte(i)) << "at byte " << i;
}

// Reads the request as the server received it, which also covers what libcurl adds by itself. The
// order of the three headers is fixed too, because the lists are compared element by element.
TEST_F(CurlDownloadTest, RequestOnTheWireIsHttp10GetWithOurAgentAndNoHeadersOfOurOwn)
{
    ASSERT_EQ(download("ok").windowSees.back(), "COMPLETE 1");
    std::istringstream head(server->lastRequest());
    std::string line;
    std::getline(head, line);
    // getline removes the line feed but leaves the carriage return, which is why the expected line
    // ends with one.
    EXPECT_EQ(line, "GET /device/update?version=2.0 HTTP/1.0\r");
    Strings headers;
    while (std::getline(head, line)) headers.push_back(line.substr(0, line.find(':')));
    // Host and Accept are libcurl's own; nothing else may appear.
    EXPECT_EQ(headers, (Strings{"Host", "User-Agent", "Accept"}));
    // The line breaks on both sides tie the match to a whole header line, so a longer agent name
    // that merely contains this one does not pass.
    EXPECT_TRUE(Contains(server->lastRequest(), "\r\nUser-Agent: Quarn Updater\r\n"));
}

TEST_F(CurlDownloadTest, RawHeaderBlockHoldsTheFinalHeadLineByLine)
{
    // Drives the layer without the worker, in the order it requires: session, connection, request,
    // sending. The head, status and length are read before close, so the test does not depend on
    // their being kept afterwards. No body is read.
    const auto headOf = [](const std::string& scenario) {
        server->setScenario(scenario, kErrorText, kSize);
        CurlHttpLayer http;
        http.openSession(kUserAgent);
        http.connect(server->server());
        http.openRequest("GET", "/device/update?version=2.0");
        http.sendRequest();
        const std::string block = http.rawHeaders();
        const auto status = http.statusCode();
        const auto length = http.contentLength();
        http.close();
        return std::make_tuple(block, status, length);
    };

    const auto [odd, oddStatus, oddLength] = headOf("odd-headers");
    // A zero byte ends each line and one more ends the block, so the literals need the s suffix;
    // as plain C strings they would stop at the first zero. The spaces around the colons and the
    // line that starts with a colon are expected unchanged, so the block is not tidied on its way.
    EXPECT_EQ(odd, "HTTP/1.0 500 Internal Server Error\0Server: QuarnUpdateServer/1.0\0"
                   "Connection: close\0: starts with a colon\0X-Spacing-Test :  spaced name\0"
                   "X-Quarn-Error \t: "s +
                       kErrorText + "\0Content-Length: 0\0\0"s);
    EXPECT_EQ(oddStatus, 500u);
    EXPECT_EQ(oddLength, 0u);

    // Only the final head: the interim 100 Continue is not part of it.
    const auto [final, finalStatus, finalLength] = headOf("continue");
    EXPECT_EQ(final, "HTTP/1.0 200 OK\0Server: QuarnUpdateServer/1.0\0Connection: close\0"
                     "Content-Length: 1000\0\0"s);
    EXPECT_EQ(finalStatus, 200u);
    EXPECT_EQ(finalLength, 1000u);

    // A missing length is an empty optional and not 0, which odd-headers has just shown to be the
    // result of a real Content-Length: 0.
    EXPECT_EQ(std::get<2>(headOf("no-length")), std::nullopt);
    // The number does not fit in 32 bits, so the layer must carry it in a wider type. A truncated
    // value would be 705032704 and would look like an acceptable size.
    EXPECT_EQ(std::get<2>(headOf("huge-length")), 5000000000u);
}

TEST_F(CurlDownloadTest, RefusedPortShowsTheLayersDescription)
{
    // A port that was just free and has no listener.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    // Cleared to zero, which leaves the port at 0 and so asks the system to choose a free one in
    // bind.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // getsockname reads this as the room available and writes back the length used, so it must be
    // set before the call.
    socklen_t size = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    // The port is stored in network byte order and has to be converted before it is written out as
    // text.
    const int port = ntohs(address.sin_port);
    close(probe);

    const Outcome outcome = download("ok", kSize, {}, "127.0.0.1:" + std::to_string(port));
    // No BEGIN is expected, because the failure comes before any answer has been read.
    EXPECT_EQ(outcome.windowSees, (Strings{"MESSAGE " + outcome.message(), "COMPLETE 0"}));
    EXPECT_TRUE(Contains(outcome.message(), "Failed to connect to 127.0.0.1 port " + std::to_string(port)))
        << outcome.message();
}

// Counts the requests on the server's side, because the window alone cannot show that nothing was
// sent. Each bad setting is the good address with something added, so a check that only looked at
// its start would let the request through.
TEST_F(CurlDownloadTest, SettingThatIsNotPlainHostAndPortSendsNoRequest)
{
    const int before = server->requestCount();
    for (const std::string suffix : {"/evil?version=9", "@elsewhere", " x"}) {
        const std::string setting = server->server() + suffix;
        const Outcome outcome = download("ok", kSize, {}, setting);
        EXPECT_EQ(outcome.windowSees, (Strings{"MESSAGE The update server setting \"" + setting +
                                                   "\" is not valid: it must be a host name with "
                                                   "an optional port (host[:port]), which may "
                                                   "start with http:// or https://.",
                                               "COMPLETE 0"}));
    }
    EXPECT_EQ(server->requestCount(), before);

    EXPECT_EQ(download("ok", kSize, {}, "http://" + server->server()).windowSees.back(), "COMPLETE 1");
    EXPECT_EQ(server->requestCount(), before + 1);
}

TEST_F(CurlDownloadTest, HttpsSettingSpeaksTlsAndFailsAgainstAPlainServer)
{
    // The same address that answers plain HTTP is now asked for with TLS, so the handshake cannot
    // succeed. The text is only required to be there, as its wording is not fixed here.
    const Outcome outcome = download("ok", kSize, {}, "https://" + server->server());
    EXPECT_EQ(outcome.windowSees, (Strings{"MESSAGE " + outcome.message(), "COMPLETE 0"}));
    EXPECT_FALSE(outcome.message().empty());
}

// One stall rule with one text: nothing for the stall time, from the sending of the
// request on (the head included), ends the download; a byte now and then within the stall
// time (the server's trickle sends one every 0.5 s, of the head and of the body) does not.
TEST_F(CurlDownloadTest, NothingForTheStallTimeEndsTheDownloadWithOneTextAndATrickleDoesNot)
{
    // The number in this text comes from the stall time set below, so the two have to be changed
    // together.
    const std::string stalled = "The download was too slow: nothing arrived from the update server for 2 seconds.";
    // The first two rows cover silence before the head and in the middle of the body, and must
    // give the same text. In the third the gaps of 0.5 s stay under the limit of 2 s, so the time
    // must count from the last arrival and not from the start.
    const struct {
        const char* scenario;
        bool begins;
        int lastProgress;
        std::string message;  // empty: success
    } cases[] = {
        {"stall-head", false, 0, stalled},
        {"stall", true, 50, stalled},
        {"trickle", true, 100, ""},
    };
    CurlHttpLayer::Options options;
    options.stallTime = 2s;
    for (const auto& c : cases) {
        const Outcome outcome = download(c.scenario, kSize, options);
        Strings expected;
        if (c.begins) expected.push_back("BEGIN");
        for (auto& p : Progress(c.lastProgress)) expected.push_back(p);
        if (!c.message.empty()) expected.push_back("MESSAGE " + c.message);
        expected.push_back(c.message.empty() ? "COMPLETE 1" : "COMPLETE 0");
        EXPECT_EQ(outcome.windowSees, expected) << c.scenario;
        // Ended by the stall time, not by the server, which holds the connection for 20 s.
        if (!c.message.empty()) {
            // Eight seconds leaves room for a slow machine above the 2 s limit, yet stays far
            // below the server's 20 s.
            EXPECT_LT(outcome.took, 8s) << c.scenario;
        }
    }
}

TEST_F(CurlDownloadTest, CancelEndsAStalledTransferPromptly)
{
    // Declared in the test so that it outlives both the thread that sets it and the layer inside
    // download() that holds a pointer to it.
    std::atomic<bool> cancel{false};
    CurlHttpLayer::Options options;
    options.cancel = &cancel;
    // download() blocks this thread, so the flag has to be set from another one. The delay of 300
    // ms lets the first half of the body arrive, and the expected progress up to 50 relies on
    // that.
    std::thread closer([&cancel] {
        std::this_thread::sleep_for(300ms);
        cancel = true;
    });
    const Outcome outcome = download("stall", kSize, options);
    // The thread must be joined before its object is destroyed, or the program would be
    // terminated. It comes ahead of the checks so that they run with the thread already finished.
    closer.join();

    Strings expected = {"BEGIN"};
    for (auto& p : Progress(50)) expected.push_back(p);
    expected.push_back("MESSAGE "s + std::string(CurlHttpLayer::kCancelledText));
    expected.push_back("COMPLETE 0");
    EXPECT_EQ(outcome.windowSees, expected);
    // Leaves about 1200 ms after the flag is set for the layer to notice it, though the server is
    // silent all that time.
    EXPECT_LT(outcome.took, 1500ms);
}

// Calls the download never makes in this order, or a request it never sends, are told in
// the catalogue's texts (so that they are translated) with the English the user has read.
TEST(CurlLayerMisuse, IsToldInCatalogueTexts)
{
    // Holds both the catalogue entry and the finished English, since an entry with a gap, like the
    // one for the target, can be right while the text put into it is wrong.
    struct Case {
        const char* what;
        std::function<void(CurlHttpLayer&)> calls;
        texts::Text text;
        std::string english;
    };
    // Brings a layer to the point where a request may be opened. No server is started for this
    // address, so connect must return without an error here, and the refusal has to come from the
    // call that follows.
    const auto connected = [](CurlHttpLayer& layer) {
        layer.openSession("QuarnUpdater");
        layer.connect("127.0.0.1:1");
    };
    const std::vector<Case> cases = {
        {"a connection without a session", [](CurlHttpLayer& l) { l.connect("127.0.0.1:1"); }, texts::kNoSession,
         "No network session is open."},
        {"a request without a connection", [](CurlHttpLayer& l) { l.openRequest("GET", "/update"); },
         texts::kNoConnection, "No connection to the update server is open."},
        {"a request that is not GET",
         [&](CurlHttpLayer& l) {
             connected(l);
             l.openRequest("POST", "/update");
         },
         texts::kOnlyGet, "Only GET requests are made."},
        {"a target with a space",
         [&](CurlHttpLayer& l) {
             connected(l);
             l.openRequest("GET", "/up date");
         },
         texts::kTargetNotValid, "The request target \"/up date\" is not valid."},
        {"sending without a request", [](CurlHttpLayer& l) { l.sendRequest(); }, texts::kNoRequest,
         "No request is open."},
        {"reading before sending",
         [](CurlHttpLayer& l) {
             std::uint8_t byte = 0;
             l.read(&byte, 1);
         },
         texts::kRequestNotSent, "No request has been sent."},
    };
    // A new layer for each case, so that a session or connection opened by one cannot hide a
    // missing step in the next.
    for (const Case& c : cases) {
        CurlHttpLayer layer;
        try {
            c.calls(layer);
            // Reached only if the calls returned normally, which would otherwise count as a pass
            // because the checks are in the handler.
            ADD_FAILURE() << c.what << ": nothing was thrown";
        } catch (const HttpError& error) {
            EXPECT_TRUE(error.description.is(c.text)) << c.what << ": " << error.description.english();
            EXPECT_EQ(error.description.english(), c.english) << c.what;
        }
    }
}

// The server setting refuses what libcurl would refuse later: every setting the check
// passes is a URL libcurl's own parser takes, and every bracketed host it refuses is one
// libcurl refuses too, so that a wrong setting is named at start and never becomes "URL
// using bad/illegal format" in the middle of a download.
TEST(ServerSettingAndCurl, AcceptTheSameServers)
{
    const char* const settings[] = {
        "updates.quarn.example:8080",
        "127.0.0.1:1",
        "update_host",
        "https://secure.example",
        "[::1]:65535",
        "[::]",
        "[1:2:3:4:5:6:7:8]:9",
        "[1:2:3:4:5:6:7::]",
        "[::1:2:3:4:5:6:7]",
        "[::ffff:127.0.0.1]:8",
        "[1:2:3:4:5:6:1.2.3.4]",
        "[ABCD:ef01::]",
        "[127.0.0.1]:8",
        "[1.2.3.4]",
        "[]",
        "[:::]",
        "[1::2::3]",
        "[12345::]",
        "[1:2:3:4:5:6:7:8:9]",
        "[1:2:3:4:5:6:7:8::]",
        "[::1:2:3:4:5:6:7:8]",
        "[1:2]",
        "[:1::]",
        "[1::2:]",
        "[::1.2.3]",
        "[::1.2.3.04]",
        "[::1.2.3.256]",
        "[::1.2.3.4.5]",
        "[1:2:3:4:5:6:7:1.2.3.4]",
        "[.]",
        "[00000::]",
    };
    for (const char* setting : settings) {
        SCOPED_TRACE(setting);
        // The address as the libcurl layer asks for it.
        std::string url = setting;
        // Must be read before the next line cuts the scheme off.
        const bool tls = url.starts_with("https://");
        if (url.starts_with("http")) url = url.substr(url.find("//") + 2);
        url = std::string(tls ? "https://" : "http://") + url + "/device/update?version=2.0";
        CURLU* parsed = curl_url();
        ASSERT_NE(parsed, nullptr);
        // Only the verdict is kept, so the handle can be released at once, before a check below
        // can fail.
        const bool curlTakes = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
        curl_url_cleanup(parsed);
        // Refused host names without brackets (a path, user info) libcurl may well take:
        // the setting is stricter there on purpose.
        const bool bracketed = std::string_view(setting).find('[') != std::string_view::npos;
        // The two checks are not mirror images. A setting that passes must be a URL for libcurl,
        // while a refused one is compared only if it has a bracket; a refusal without brackets is
        // left unchecked.
        if (ParseServerSetting(setting)) {
            EXPECT_TRUE(curlTakes) << url;
        } else if (bracketed) {
            EXPECT_FALSE(curlTakes) << url;
        }
    }
}

}  // namespace
