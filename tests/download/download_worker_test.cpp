/*
 * Runs DownloadWorker and StreamWorker against a scripted HTTP exchange and checks what the window
 * is told, what is asked of the network and what ends up in the sink or stream. A test scripts the
 * status, the NUL-separated header block, the body and any failure, calls the worker, and inspects
 * the recordings once it has returned. In the fixture the HTTP layer and the notifier write to one
 * EventLog, so the order between network steps and window messages can be checked as well. The
 * sink is a single object for the whole program, so what one run leaves there must be reset before
 * another run's contents are judged. One table of failing exchanges is played through both
 * workers, and the memory limits are tried in a child process.
 */
#include "download/download_worker.h"
#include "download/sha256_openssl.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/texts.h"
#include "event_log.h"
#include "message_printing.h"
#include "recording_body_stream.h"
#include "recording_notifier.h"
#include "recording_update_sink.h"
#include "scripted_http_layer.h"

namespace {

// Where the downloads of these tests put the update.
RecordingUpdateSink updateSink;

using namespace std::string_literals;
using Strings = std::vector<std::string>;

constexpr char kServer[] = "updates.quarn.example:8080";

// Builds the header block in the form the worker parses: lines separated by NUL, and an empty line
// at the end. For 10 it gives "HTTP/1.1 200 OK\0Content-Length: 10\0\0". The s suffix is
// essential, because a plain literal turned into a string would stop at its first NUL.
std::string OkHead(std::uint64_t length)
{
    return "HTTP/1.1 200 OK\0Content-Length: "s + std::to_string(length) + "\0\0"s;
}

// Byte i is i * 7 + 1 cut to 8 bits: 1, 8, 15 and so on, with byte 37 wrapping from 260 to 4. As 7
// is odd, a value comes back only after 256 bytes, so lost, repeated or swapped pieces show up in
// a comparison unless they are shifted by a multiple of 256.
std::string BodyOf(std::size_t size)
{
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>(i * 7 + 1);
    return body;
}

// The size is passed along because the patterned bodies contain NUL bytes, at which a copy by
// pointer alone would end.
std::string HeldUpdate()
{
    return std::string(reinterpret_cast<const char*>(updateSink.data()), updateSink.size());
}

class DownloadWorkerTest : public testing::Test {
protected:
    // The sink outlives the single test, so it is reset on both sides: a test neither finds an
    // earlier update nor leaves its own behind.
    void SetUp() override { updateSink.reset(); }
    void TearDown() override { updateSink.reset(); }

    // Keeps the header text and the layer's announced length in step. Without a second argument
    // the body's own size is announced; with one, the two can disagree, as in
    // respondOk("012345ABCDEFGH", 6), which announces 6 and sends 14.
    void respondOk(std::string body, std::optional<std::uint64_t> announced = std::nullopt)
    {
        // The size has to be read before the body is moved from below.
        const std::uint64_t length = announced.value_or(body.size());
        http.rawHeaderBlock = OkHead(length);
        http.announcedLength = length;
        http.body = std::move(body);
    }

    void run() { DownloadWorker(http, kServer, notifier, updateSink, sha256); }

    // Must stay declared ahead of http and notifier: members are initialised in declaration order,
    // and both are constructed from this log.
    EventLog log;
    ScriptedHttpLayer http{log};
    RecordingNotifier notifier{log};
    OpenSslSha256 sha256;
};

TEST_F(DownloadWorkerTest, TenByteBodyArrivesInReadsOfFourFourAndTwo)
{
    respondOk("0123456789");
    run();

    // The log holds network steps and window messages in one sequence. On success "close" comes
    // after COMPLETE 1, whereas a failing run closes before its message box.
    EXPECT_EQ(log.entries,
              (Strings{"openSession Quarn Updater", "connect "s + kServer, "openRequest GET /device/update?version=2.0",
                       "sendRequest", "BEGIN", "PROGRESS 40", "PROGRESS 80", "PROGRESS 100", "COMPLETE 1", "close"}));
    // One read asks for the whole body; the next looks past the announced end and finds
    // nothing. The percentages are those of reads of 4, 4 and 2 bytes all the same.
    EXPECT_EQ(http.readRequests, (std::vector<std::size_t>{10, 4}));
    EXPECT_EQ(updateSink.size(), 10u);
    EXPECT_EQ(HeldUpdate(), "0123456789");
}

// Through a room smaller than any read: the body arrives whole and in order, and the
// stream is ended once it is all in, before the success.
TEST_F(DownloadWorkerTest, AStreamedBodyArrivesWholeThroughASmallRoom)
{
    // 1000 is no multiple of the room of 7 (142 * 7 = 994), so the pieces cannot all be full ones
    // and a short piece has to be handled too.
    const std::string body = BodyOf(1000);
    respondOk(body);
    RecordingBodyStream stream(7);
    StreamWorker(http, kServer, notifier, stream, sha256);

    EXPECT_EQ(stream.begun, (std::vector<std::uint32_t>{1000}));
    // Compared inside EXPECT_TRUE, so a mismatch does not print two binary bodies.
    EXPECT_TRUE(stream.body == body);
    EXPECT_TRUE(stream.ended);
    const Strings seen = log.windowSide();
    EXPECT_EQ(Strings(seen.end() - 2, seen.end()), (Strings{"PROGRESS 100", "COMPLETE 1"}));
    EXPECT_FALSE(stream.sha256Asked);  // nothing claimed, nothing signed: nothing to hash
}

// A stream that takes no more (its file is full) ends the download at once, without a word
// or a completion of the download's: the stream has its own failure to tell.
TEST_F(DownloadWorkerTest, AStreamThatTakesNoMoreEndsTheDownloadSilently)
{
    respondOk(BodyOf(1000));
    RecordingBodyStream stream(10);
    // Half of the announced body: the stop comes in the middle of the download, with bytes still
    // left to read.
    stream.refuseAfter = 500;
    StreamWorker(http, kServer, notifier, stream, sha256);

    EXPECT_EQ(stream.body.size(), 500u);
    EXPECT_FALSE(stream.ended);
    // Neither outcome may be reported, so the two counts together have to be 0. The HTTP objects
    // must be closed all the same.
    EXPECT_EQ(log.count("COMPLETE 0") + log.count("COMPLETE 1"), 0);
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_EQ(http.closeCalls, 1);
}

TEST_F(DownloadWorkerTest, ThousandBytesSendEachPercentageOnceStartingAtOneAfterTwelveBytes)
{
    respondOk(BodyOf(1000));
    // The one entry holds for all reads, so the body comes 4 bytes at a time. It is what ties a
    // percentage to a byte count: if a single read brought the whole body, placed would already be
    // 1000 at the first percentage.
    http.arrivals = {4};
    std::vector<std::pair<std::uint32_t, std::uint64_t>> progress;  // percentage, bytes in
    // Runs while the worker is sending, so http.placed is the number of bytes that had arrived at
    // that very moment.
    notifier.onSend = [&](Notification n, std::uint32_t value) {
        if (n == Notification::DownloadProgress) progress.emplace_back(value, http.placed);
    };
    run();

    // An ASSERT, because front() below needs a non-empty vector.
    ASSERT_EQ(progress.size(), 100u);
    // Percentages are cut, not rounded up, and 0 is not sent: 4 and 8 bytes are 0.4 % and 0.8 %
    // and stay silent, 12 bytes are 1.2 % and give the first message, 1.
    EXPECT_EQ(progress.front(), (std::pair<std::uint32_t, std::uint64_t>{1, 12}));
    // Being equal to i + 1 throughout shows that 1 to 100 come in order, with no gap and no
    // repeat.
    for (std::size_t i = 0; i < progress.size(); ++i) EXPECT_EQ(progress[i].first, i + 1);
    EXPECT_EQ(log.windowSide().back(), "COMPLETE 1");
    EXPECT_EQ(HeldUpdate(), BodyOf(1000));
}

TEST_F(DownloadWorkerTest, TwoHundredMillionBytesReachHundredAt199999996AndSendItOnce)
{
    constexpr std::uint64_t kLength = 200000000;
    http.rawHeaderBlock = OkHead(kLength);
    http.announcedLength = kLength;
    // Gives the length of a body without a string of 200 million bytes having to be built for it;
    // http.body stays unset.
    http.unwrittenBodySize = kLength;
    http.arrivals = {4};
    std::vector<std::uint64_t> hundredAt;
    int progressCount = 0;
    notifier.onSend = [&](Notification n, std::uint32_t value) {
        if (n != Notification::DownloadProgress) return;
        ++progressCount;
        if (value == 100) hundredAt.push_back(http.placed);
    };
    run();

    EXPECT_EQ(hundredAt, std::vector<std::uint64_t>{199999996});
    EXPECT_EQ(progressCount, 100);
    // 50000000 reads of 4 bytes, and one more that looks past the announced end.
    EXPECT_EQ(http.readCalls, kLength / 4 + 1);
    EXPECT_EQ(log.windowSide().back(), "COMPLETE 1");
    EXPECT_EQ(updateSink.size(), kLength);
}

// With a length of 0 there is no percentage to send, so the completion directly follows the
// beginning.
TEST_F(DownloadWorkerTest, EmptyAnnouncedBodyIsAnEmptyUpdate)
{
    respondOk("");
    run();
    EXPECT_EQ(log.windowSide(), (Strings{"BEGIN", "COMPLETE 1"}));
    // A non-null pointer with size 0 is how an empty update differs from none: after a failed
    // download data() is null.
    EXPECT_NE(updateSink.data(), nullptr);
    EXPECT_EQ(updateSink.size(), 0u);
}

// Every failing run: what the window sees, in order. In each, the HTTP objects are
// closed once, before the message box, and no read reaches past the block.
struct FailureCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table can capture nothing and work only on
    // the layer they are given.
    void (*script)(ScriptedHttpLayer&);
    // Window messages only. Network steps such as "close" do not belong in this list; their order
    // is checked separately.
    Strings windowSees;
};

// Takes over the DownloadWorkerTest fixture, so a table row is played with a new layer, notifier
// and log, once for each TEST_P below.
class DownloadFailureTest : public DownloadWorkerTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(DownloadFailureTest, ShowsOneTextThenCompletesWithZero)
{
    GetParam().script(http);
    run();

    EXPECT_EQ(log.windowSide(), GetParam().windowSees) << GetParam().what;
    // One close is expected in every row, including those where opening the session or connecting
    // has already failed.
    EXPECT_EQ(http.closeCalls, 1) << GetParam().what;
    EXPECT_LT(log.indexOf("close"), log.indexOf("MESSAGE")) << GetParam().what;
    EXPECT_FALSE(http.askedPastAnnouncedLength) << GetParam().what;
}

// The same answers through the stream of quarn-update --save: the same words, and no
// completion, for whatever is refused.
TEST_P(DownloadFailureTest, AStreamedBodyFailsTheSameWay)
{
    GetParam().script(http);
    RecordingBodyStream stream;
    StreamWorker(http, kServer, notifier, stream, sha256);

    // The same list as for the sink, COMPLETE 0 included. This differs from a stream that takes no
    // more, where the worker sends neither a text nor a completion.
    EXPECT_EQ(log.windowSide(), GetParam().windowSees) << GetParam().what;
    EXPECT_EQ(http.closeCalls, 1) << GetParam().what;
    EXPECT_FALSE(http.askedPastAnnouncedLength) << GetParam().what;
}

// Sets the status and a matching header block. Header lines must bring their own closing NUL,
// since only the empty line at the end is added here: 404 with "Content-Length: 9\0" gives
// "HTTP/1.1 404 Reason\0Content-Length: 9\0\0". Callers need the s suffix on their literals, or
// that NUL is lost.
void Status(ScriptedHttpLayer& http, std::uint32_t status, std::string headerLines)
{
    http.status = status;
    http.rawHeaderBlock = "HTTP/1.1 " + std::to_string(status) + " Reason\0"s + headerLines + "\0"s;
}

// Carries the log's "MESSAGE " prefix, so that table rows can use it directly as an entry.
const char kNoReasonText[] = "MESSAGE The update server reported an error (HTTP Status Code 500) but gave no reason.";

// Whether a row's list starts with BEGIN shows where the exchange failed. Failures to connect, bad
// statuses and heads that are refused come before it; failed reads and bodies of the wrong length
// come after it. A new row runs through both the sink and the stream, so its list has to hold for
// both.
INSTANTIATE_TEST_SUITE_P(
    Exchange, DownloadFailureTest,
    testing::Values(
        FailureCase{"404",
                    [](ScriptedHttpLayer& h) { Status(h, 404, "Content-Length: 9\0"s); },
                    {"MESSAGE HTTP Status Code 404", "COMPLETE 0"}},
        FailureCase{"302 is not followed",
                    [](ScriptedHttpLayer& h) { Status(h, 302, "Location: http://elsewhere/\0"s); },
                    {"MESSAGE HTTP Status Code 302", "COMPLETE 0"}},
        FailureCase{"500 with the error header, padded",
                    [](ScriptedHttpLayer& h) { Status(h, 500, "X-Quarn-Error:   Server busy: retry \t\0"s); },
                    {"MESSAGE Server busy: retry", "COMPLETE 0"}},
        FailureCase{"500 with two error headers",
                    [](ScriptedHttpLayer& h) { Status(h, 500, "X-Quarn-Error: first\0X-Quarn-Error: second\0"s); },
                    {"MESSAGE second", "COMPLETE 0"}},
        FailureCase{"500 with the header name in other letter case",
                    [](ScriptedHttpLayer& h) { Status(h, 500, "x-quarn-error: lower case\0"s); },
                    {"MESSAGE lower case", "COMPLETE 0"}},
        FailureCase{"500 with the exact name and another spelling",
                    [](ScriptedHttpLayer& h) {
                        // The exact spelling stands in the middle, so taking simply the first or
                        // the last match would give the wrong text. As the next row shows, the
                        // exact name wins even when its value is empty, and the other spelling is
                        // then not used in its place. Among several exact ones the last counts, as
                        // in the row with two error headers.
                        Status(h, 500, "X-QUARN-ERROR: upper\0X-Quarn-Error: exact\0x-quarn-error: lower\0"s);
                    },
                    {"MESSAGE exact", "COMPLETE 0"}},
        FailureCase{"500 with the exact name empty and another spelling",
                    [](ScriptedHttpLayer& h) { Status(h, 500, "X-Quarn-Error: \0x-quarn-error: lower\0"s); },
                    {kNoReasonText, "COMPLETE 0"}},
        FailureCase{"200 with a compressed body",
                    [](ScriptedHttpLayer& h) {
                        h.rawHeaderBlock = "HTTP/1.1 200 OK\0Content-Encoding: gzip\0Content-Length: 4\0\0"s;
                        h.announcedLength = 4;
                        h.body = "\x1f\x8b\x08\x00";
                    },
                    {"MESSAGE The update server sent the update encoded (Content-Encoding: gzip), not as "
                     "the update itself, so the download was stopped and nothing was written.",
                     "COMPLETE 0"}},
        // Answers that are plainly not an update are refused on their head alone: no
        // DownloadBegin, nothing of the body taken.
        FailureCase{"200 with a captive portal's page",
                    [](ScriptedHttpLayer& h) {
                        // Only "text/html" reaches the message; the charset parameter after the
                        // semicolon is left out.
                        h.rawHeaderBlock = "HTTP/1.1 200 OK\0Content-Type: text/html; charset=utf-8\0"
                                           "Content-Length: 15\0\0"s;
                        h.announcedLength = 15;
                        h.body = "<html>Login</html>";
                    },
                    {"MESSAGE The update server sent a text page (text/html) instead of the update, so the download "
                     "was stopped and nothing was written. A network that wants you to sign in first (in a hotel, "
                     "say) answers this way: sign in with a web browser, then try again.",
                     "COMPLETE 0"}},
        FailureCase{"200 with half of the file",
                    [](ScriptedHttpLayer& h) {
                        // Five bytes are announced and five are sent, so a check of lengths would
                        // find nothing wrong. Only the Content-Range line tells that they are 5 of
                        // 10.
                        h.rawHeaderBlock = "HTTP/1.1 200 OK\0Content-Range: bytes 0-4/10\0Content-Length: 5\0\0"s;
                        h.announcedLength = 5;
                        h.body = "01234";
                    },
                    {"MESSAGE The update server sent only part of a file (Content-Range: bytes 0-4/10) instead of the "
                     "whole update, so the download was stopped and nothing was written.",
                     "COMPLETE 0"}},
        FailureCase{"500 with a folded error header keeps its continuation",
                    [](ScriptedHttpLayer& h) {
                        // A line that starts with a space or tab continues the header before it.
                        // The tab and space at the join become a single space in the message, and
                        // the Server line, which starts with neither, ends the value.
                        Status(h, 500, "X-Quarn-Error: Updates are paused\0\t until 10:00.\0Server: x\0"s);
                    },
                    {"MESSAGE Updates are paused until 10:00.", "COMPLETE 0"}},
        FailureCase{"500 without the error header",
                    [](ScriptedHttpLayer& h) { Status(h, 500, "Server: x\0"s); },
                    {kNoReasonText, "COMPLETE 0"}},
        FailureCase{"500 with an empty error header",
                    [](ScriptedHttpLayer& h) { Status(h, 500, "X-Quarn-Error: \t \0"s); },
                    {kNoReasonText, "COMPLETE 0"}},
        FailureCase{"500 with an empty header block",
                    [](ScriptedHttpLayer& h) { h.status = 500; },
                    {kNoReasonText, "COMPLETE 0"}},
        FailureCase{"session cannot be opened",
                    [](ScriptedHttpLayer& h) { h.failingStep = "openSession"; },
                    {"MESSAGE A connection with the server could not be established", "COMPLETE 0"}},
        FailureCase{"server cannot be reached",
                    [](ScriptedHttpLayer& h) { h.failingStep = "connect"; },
                    {"MESSAGE A connection with the server could not be established", "COMPLETE 0"}},
        FailureCase{"request cannot be opened",
                    [](ScriptedHttpLayer& h) { h.failingStep = "openRequest"; },
                    {"MESSAGE A connection with the server could not be established", "COMPLETE 0"}},
        FailureCase{"request cannot be sent",
                    [](ScriptedHttpLayer& h) { h.failingStep = "sendRequest"; },
                    {"MESSAGE A connection with the server could not be established", "COMPLETE 0"}},
        FailureCase{"layer error without a description",
                    [](ScriptedHttpLayer& h) {
                        h.failingStep = "sendRequest";
                        // An empty message leaves nothing to show in words, so the text falls back
                        // to the sentence with the error number.
                        h.stepFailure = HttpError{12152, texts::Message()};
                    },
                    {"MESSAGE The download failed with network error 12152.", "COMPLETE 0"}},
        FailureCase{"read fails after some progress",
                    [](ScriptedHttpLayer& h) {
                        h.rawHeaderBlock = OkHead(10);
                        h.announcedLength = 10;
                        h.body = "0123456789";
                        // The first read brings 8 of the 10 bytes, which is reported as 40 and 80,
                        // in steps of 4 bytes; the read after it fails.
                        h.arrivals = {8};
                        h.readFailsAt = 8;
                    },
                    {"BEGIN", "PROGRESS 40", "PROGRESS 80",
                     "MESSAGE The connection with the server was terminated abnormally", "COMPLETE 0"}},
        FailureCase{"read fails without a description",
                    [](ScriptedHttpLayer& h) {
                        h.rawHeaderBlock = OkHead(10);
                        h.announcedLength = 10;
                        h.body = "0123456789";
                        // Fails before any byte has come. BEGIN has been sent by then, but no
                        // percentage.
                        h.readFailsAt = 0;
                        h.readFailure = HttpError{12030, texts::Message()};
                    },
                    {"BEGIN", "MESSAGE The download failed with network error 12030.", "COMPLETE 0"}},
        FailureCase{"200 without Content-Length",
                    [](ScriptedHttpLayer& h) {
                        // Without a length there is neither a size to ask a block for nor a whole
                        // to take percentages of, so the answer is refused although its body is
                        // there.
                        h.rawHeaderBlock = "HTTP/1.1 200 OK\0\0"s;
                        h.body = "0123456789";
                    },
                    {"MESSAGE The update server did not announce the size of the update "
                     "(no Content-Length), so the download was stopped.",
                     "COMPLETE 0"}},
        FailureCase{"announced length of 4 GiB",
                    [](ScriptedHttpLayer& h) {
                        // One more than the largest 32-bit value, 4294967295. Narrowed to 32 bits
                        // it would turn into 0 and look like an empty update, so it has to be
                        // judged at its full width.
                        h.rawHeaderBlock = OkHead(4294967296);
                        h.announcedLength = 4294967296;
                    },
                    {"MESSAGE The update server announced an update of 4294967296 bytes, more "
                     "than the 4294967295 bytes that can be downloaded.",
                     "COMPLETE 0"}},
        FailureCase{"body ends before the announced length",
                    [](ScriptedHttpLayer& h) {
                        h.rawHeaderBlock = OkHead(10);
                        h.announcedLength = 10;
                        // Six bytes count as 4 and then 2, hence 40 and 60. The end of the body
                        // before the tenth byte is an error, not a short success.
                        h.body = "012345";
                    },
                    {"BEGIN", "PROGRESS 40", "PROGRESS 60", "MESSAGE The download ended early: 6 of 10 bytes arrived.",
                     "COMPLETE 0"}},
        FailureCase{"body goes on past the announced length",
                    [](ScriptedHttpLayer& h) {
                        h.rawHeaderBlock = OkHead(10);
                        h.announcedLength = 10;
                        // The ten announced bytes are all taken, so PROGRESS 100 is sent before
                        // the look past the end finds "ABCD". A window must not take 100 for
                        // success; only COMPLETE 1 means that.
                        h.body = "0123456789ABCD";
                    },
                    {"BEGIN", "PROGRESS 40", "PROGRESS 80", "PROGRESS 100",
                     "MESSAGE The update server sent more than the 10 bytes it announced, so the "
                     "download was stopped.",
                     "COMPLETE 0"}},
        FailureCase{"body past an announced length of 0",
                    [](ScriptedHttpLayer& h) {
                        h.rawHeaderBlock = OkHead(0);
                        h.announcedLength = 0;
                        // Nothing is to be read into a block here, so it is the look past the end
                        // alone that finds the extra byte.
                        h.body = "X";
                    },
                    {"BEGIN",
                     "MESSAGE The update server sent more than the 0 bytes it announced, so the "
                     "download was stopped.",
                     "COMPLETE 0"}}));

// What the window is handed says whose words a failure text is: the server's X-Quarn-Error
// and the HTTP layer's reasons are words, shown as they came in every language, even when
// they read as a text of the program; the program's own sentences are catalogue texts with
// their parts.
TEST_F(DownloadWorkerTest, TheServersWordsReachTheWindowAsWordsAndTheProgramsAsCatalogueTexts)
{
    struct Case {
        const char* what;
        void (*script)(ScriptedHttpLayer&);
        // Compared as a Message and not by its English. A server's "HTTP Status Code 503" and the
        // program's own status text for 503 read the same in English, and only the Message tells
        // them apart.
        texts::Message shown;
    };
    const std::vector<Case> cases = {
        {"X-Quarn-Error reading as the button", [](ScriptedHttpLayer& h) { Status(h, 500, "X-Quarn-Error: Done!\0"s); },
         texts::Message::Outside("Done!")},
        {"X-Quarn-Error reading as a status text",
         [](ScriptedHttpLayer& h) { Status(h, 500, "X-Quarn-Error: HTTP Status Code 503\0"s); },
         texts::Message::Outside("HTTP Status Code 503")},
        {"a status", [](ScriptedHttpLayer& h) { Status(h, 503, "Content-Length: 9\0"s); },
         texts::Message(texts::kHttpStatus, {std::string("503")})},
        {"a 500 without X-Quarn-Error", [](ScriptedHttpLayer& h) { Status(h, 500, ""); },
         texts::kServerErrorWithoutText},
        {"the layer's reason",
         [](ScriptedHttpLayer& h) {
             h.failingStep = "sendRequest";
             // Since the error has a description, that is shown and the number 7 does not appear.
             h.stepFailure = HttpError{7, texts::Message::Outside("HTTP Status Code 503")};
         },
         texts::Message::Outside("HTTP Status Code 503")},
        {"a header's value inside a sentence",
         [](ScriptedHttpLayer& h) {
             // Here the server's word is one part of a catalogue sentence, so the expected Message
             // is the program's kEncoded text with "Done!" filled in, not Outside.
             h.rawHeaderBlock = "HTTP/1.1 200 OK\0Content-Length: 10\0Content-Encoding: Done!\0\0"s;
             h.announcedLength = 10;
             h.body = "0123456789";
         },
         texts::Message(texts::kEncoded, {std::string("Done!")})},
    };
    for (const Case& c : cases) {
        // A new window and layer for each case, so shownMessages holds the texts of this run only.
        RecordingNotifier window;
        ScriptedHttpLayer layer;
        c.script(layer);
        DownloadWorker(layer, kServer, window, updateSink, sha256);
        // An ASSERT, because the next line reads element 0. If it fails, the cases after it are
        // not run.
        ASSERT_EQ(window.shownMessages.size(), 1u) << c.what;
        EXPECT_EQ(window.shownMessages[0], c.shown) << c.what << ": " << window.shownMessages[0].english();
    }
}

// A block is asked for once the length is known; only a whole, checked body is handed
// over as the update.
// A session's sink gives room whose memory comes as the body does: every read goes into a
// part that has it (a read beyond would fault), and the sink hears how far the body is.
TEST_F(DownloadWorkerTest, ABodyFillsRoomThatIsReachedAsItComes)
{
    // 5242883 bytes: the 3 bytes past the last whole MiB make the body end inside a page, so the
    // last part is not a full one.
    constexpr std::uint32_t kLength = 5 * 1024 * 1024 + 3;
    for (const auto memory : {UpdateBlock::Memory::Private, UpdateBlock::Memory::Shared}) {
        SCOPED_TRACE(memory == UpdateBlock::Memory::Private ? "own memory" : "memory file");
        // Comes before the run so that the arrivals checked below belong to this round; left over
        // from the round before, they would break the ascending order.
        updateSink.reset();
        updateSink.roomOnly = true;
        updateSink.memory = memory;
        EventLog runLog;
        ScriptedHttpLayer layer(runLog);
        RecordingNotifier window(runLog);
        layer.rawHeaderBlock = OkHead(kLength);
        layer.announcedLength = kLength;
        layer.body = BodyOf(kLength);
        DownloadWorker(layer, kServer, window, updateSink, sha256);

        EXPECT_EQ(runLog.windowSide().back(), "COMPLETE 1");
        EXPECT_EQ(HeldUpdate(), BodyOf(kLength));
        ASSERT_FALSE(updateSink.arrivals.empty());
        EXPECT_EQ(updateSink.arrivals.back(), kLength);
        // Equal neighbours pass this check; a report that goes back does not.
        EXPECT_TRUE(std::is_sorted(updateSink.arrivals.begin(), updateSink.arrivals.end()));
    }
}

// The update is sealed before any digest is taken of it: another process of the user that
// opens the memory file through /proc/PID/fd while the digest is taken changes nothing,
// and the bytes checked are the bytes handed on.
TEST_F(DownloadWorkerTest, TheMemoryFileCannotBeRewrittenWhileItIsChecked)
{
    // Tries to overwrite the update at the moment the worker takes its digest, by writing to the
    // memory file from inside digest(). The sink is reached as a global, since a local class
    // cannot use the variables of the function around it.
    class RewritingSha256 : public Sha256 {
    public:
        Sha256Digest digest(const std::uint8_t* data, std::size_t size) const override
        {
            // Opening a descriptor through /proc gives a new open file with the mode asked for
            // here, whatever mode the original descriptor has.
            const std::string path = "/proc/self/fd/" + std::to_string(updateSink.lastMemoryFile);
            const int file = open(path.c_str(), O_RDWR);
            if (file >= 0) {
                const char other[] = "not the maker's";
                // A sealed memory file can still be opened for writing; it is the write that is
                // refused. So only a write that put bytes in place is counted.
                if (pwrite(file, other, sizeof other, 0) > 0) ++rewrites;
                close(file);
            }
            ++calls;
            // Returns the true digest, so the comparison with the expected one succeeds and the
            // run can reach COMPLETE 1.
            return OpenSslSha256().digest(data, size);
        }
        // Mutable because digest() is const in the interface, while the calls still have to be
        // counted.
        mutable int rewrites = 0;
        mutable int calls = 0;
    };
    const std::string body = BodyOf(300000);
    // Taken from the original string with the plain implementation, independently of anything the
    // worker does.
    const Sha256Digest right = OpenSslSha256().digest(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
    for (const bool roomOnly : {false, true}) {
        SCOPED_TRACE(roomOnly ? "room reached as the body comes" : "a whole block");
        updateSink.reset();
        updateSink.memory = UpdateBlock::Memory::Shared;
        updateSink.roomOnly = roomOnly;
        EventLog runLog;
        ScriptedHttpLayer layer(runLog);
        RecordingNotifier window(runLog);
        layer.rawHeaderBlock = OkHead(body.size());
        layer.announcedLength = body.size();
        layer.body = body;
        const RewritingSha256 rewriting;
        DownloadWorker(layer, kServer, window, updateSink, rewriting, {nullptr, right});

        // Without this, rewrites == 0 would prove nothing: it would also hold if digest() had
        // never been called.
        EXPECT_EQ(rewriting.calls, 1);
        EXPECT_EQ(rewriting.rewrites, 0);
        EXPECT_EQ(runLog.windowSide().back(), "COMPLETE 1");
        EXPECT_EQ(HeldUpdate(), body);
    }
}

TEST_F(DownloadWorkerTest, FailedReadHandsNoUpdateOver)
{
    respondOk("0123456789");
    http.readFailsAt = 8;
    run();

    // The block was asked for at its full size before the reading failed. With takes at 0 and no
    // data held, the partly filled block did not become the update.
    EXPECT_EQ(updateSink.blocksAsked, std::vector<std::uint32_t>{10});
    EXPECT_EQ(updateSink.takes, 0u);
    EXPECT_EQ(updateSink.data(), nullptr);
    EXPECT_EQ(log.windowSide().back(), "COMPLETE 0");
}

TEST_F(DownloadWorkerTest, ExtraBytesNeverLandInTheBlock)
{
    // Announced 6, sent 14: the reads ask for 6 (then 2 after 4 have arrived), then probe
    // into a buffer of their own.
    respondOk("012345ABCDEFGH", 6);
    http.arrivals = {4};
    run();
    // The second request shrinks to what is left, 6 - 4 = 2. The last one, of 4, comes after all
    // announced bytes are in and finds the excess.
    EXPECT_EQ(http.readRequests, (std::vector<std::size_t>{6, 2, 4}));
    EXPECT_FALSE(http.askedPastAnnouncedLength);
    EXPECT_EQ(updateSink.blocksAsked, std::vector<std::uint32_t>{6});
    EXPECT_EQ(updateSink.takes, 0u) << "a body longer than announced was handed over";
    EXPECT_EQ(log.windowSide().back(), "COMPLETE 0");
}

TEST_F(DownloadWorkerTest, WindowGoneAtBeginStopsBeforeAllocatingAndShowsNothing)
{
    respondOk("0123456789");
    // Sends are counted from 1, and from this one on the window is gone. Here that is BEGIN
    // itself, which therefore does not show up in the log.
    notifier.goneFromSend = 1;
    run();

    EXPECT_EQ(http.readCalls, 0u);
    EXPECT_EQ(updateSink.data(), nullptr);
    EXPECT_TRUE(log.windowSide().empty());
    EXPECT_EQ(http.closeCalls, 1);
}

TEST_F(DownloadWorkerTest, WindowGoneAtProgressStopsReadingAtOnceAndShowsNothing)
{
    respondOk(BodyOf(1000));
    http.arrivals = {4};
    notifier.goneFromSend = 3;  // BEGIN, PROGRESS 1, then gone
    run();

    EXPECT_EQ(log.windowSide(), (Strings{"BEGIN", "PROGRESS 1"}));
    // The third send is PROGRESS 2, due at 20 bytes, which is the fifth read of 4. A sixth read
    // would mean that the worker went on without a window.
    EXPECT_EQ(http.readCalls, 5u);  // 12 bytes give 1 %, 20 bytes 2 %
    EXPECT_EQ(http.closeCalls, 1);
    EXPECT_EQ(log.entries.back(), "close");
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Real limits, in a child process that may map at most 2 GiB. (Sanitizer runtimes reserve
// more address space than such a limit allows, so they skip this.) A length beyond the
// limit is refused with the head, before the download begins or any room is made; one
// just within it is let through the head, and the room the process cannot map is a
// failed download.
TEST(DownloadWorkerDeathTest, LengthsBeyondWhatTheProcessMayHold)
{
    // In this style the child starts the test program afresh and runs only up to the EXPECT_EXIT
    // statement, so it does not inherit a copy of the parent's memory and threads. It has to be
    // set before that statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr std::uint64_t kLimit = 2ull << 30;
    struct Case {
        const char* name;
        std::uint32_t announced;
        bool begins;  // whether the head lets the download begin
    };
    // With a limit of 2147483648 bytes, the first two lengths fit in 32 bits but not in the
    // process. The last, 2147479552, is below the limit by just 4096 bytes, less than a running
    // process has already mapped, so it passes the check of the head and fails when the room is
    // mapped.
    const Case cases[] = {
        {"the largest length there is", 4294967295u, false},
        {"one byte beyond the limit", static_cast<std::uint32_t>(kLimit + 1), false},
        {"within the limit, but not beside what the process has mapped already",
         static_cast<std::uint32_t>(kLimit - 4096), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto runWithLittleMemory = [&c] {
            const rlimit limit{kLimit, kLimit};
            // Exit code 2 tells a limit that could not be set from code 1, an outcome that was not
            // as expected.
            if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
            EventLog log;
            ScriptedHttpLayer http(log);
            RecordingNotifier notifier(log);
            http.rawHeaderBlock = OkHead(c.announced);
            http.announcedLength = c.announced;
            OpenSslSha256 sha256;
            DownloadWorker(http, kServer, notifier, updateSink, sha256);
            Strings expected = {"MESSAGE There is not enough memory to download the update (" +
                                    std::to_string(c.announced) + " bytes).",
                                "COMPLETE 0"};
            if (c.begins) expected.insert(expected.begin(), "BEGIN");
            // A length refused with the head asks for no block; one let through asks once and gets
            // none.
            const std::size_t blocks = c.begins ? 1 : 0;
            // Gathered into one value because a failed EXPECT in the child would not reach the
            // parent, which sees only the exit code. No byte of the body may have been read in any
            // case.
            const bool ok = log.windowSide() == expected && http.readCalls == 0 && http.closeCalls == 1 &&
                            updateSink.blocksAsked.size() == blocks && updateSink.data() == nullptr;
            // Leaves at once, without running destructors of globals or exit handlers in the child
            // short of memory.
            std::_Exit(ok ? 0 : 1);
        };
        EXPECT_EXIT(runWithLittleMemory(), testing::ExitedWithCode(0), "");
    }
}
#endif

}  // namespace
