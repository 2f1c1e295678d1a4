// The digest check of the download worker: which headers claim a digest, how they are
// read, and what the window sees for each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "download/body_digest.h"
#include "download/download_worker.h"
#include "download/sha256_openssl.h"
#include "download/sha512_openssl.h"
#include "event_log.h"
#include "recording_body_stream.h"
#include "recording_notifier.h"
#include "recording_update_sink.h"
#include "scripted_http_layer.h"

namespace {

// Where the downloads of these tests put the update.
RecordingUpdateSink updateSink;

using namespace std::string_literals;
using Strings = std::vector<std::string>;

// Ten characters, which is why the heads in these tests announce Content-Length: 10. A change here
// means new lengths and new digests throughout.
constexpr char kBody[] = "0123456789";
// SHA-256 of kBody, of "0123456788", and SHA-512 of both, in base64; MD5 of kBody.
constexpr char kRight[] = "hNiYd/DUBB77a/kaFvAkjy/Vc+avBcGflr7bn4gveII=";
// A well-formed digest of a body that differs in its last character, so a claim made with it is
// readable and can fail only on its value.
constexpr char kWrong[] = "927NUcDbssQIvA5AgIcEMvXOXje2uYWst7Gd1ZS+U8Y=";
// Stands for 64 bytes, hence 88 characters against the 44 of a SHA-256, and that difference lets a
// digest of the wrong length be told from a wrong digest.
constexpr char kSha512[] = "u5bC/EDS1UYX1vJ2/r5XH2I6ja3wtzSFUpmw4Qf9oyz2tp8toys2RF1zaQuTy9D3v8IOD38oVT0qRCjyO3FukA==";
constexpr char kWrongSha512[] =
    "gXT6JSD+bzNMCCEPxPufxLatdq7heGJTyD38dqz/8/6ZfL+v8kmrsi8dlRwyZROEivjev9Uk7vrrzd/HpNBwjQ==";
// Correct for the body, yet never compared: it appears only where an algorithm must be reported as
// unchecked.
constexpr char kMd5[] = "eB5eJF1ptWaXm4bijSPyxw==";
// The SHA-256 of kBody as bytes, as quarn-update --sha256 takes it in hexadecimal.
constexpr Sha256Digest kRightBytes = {0x84, 0xd8, 0x98, 0x77, 0xf0, 0xd4, 0x04, 0x1e, 0xfb, 0x6b, 0xf9,
                                      0x1a, 0x16, 0xf0, 0x24, 0x8f, 0x2f, 0xd5, 0x73, 0xe6, 0xaf, 0x05,
                                      0xc1, 0x9f, 0x96, 0xbe, 0xdb, 0x9f, 0x88, 0x2f, 0x78, 0x82};

// Counts the digests computed, to show that a body is hashed once, whatever is checked.
class CountingSha256 : public Sha256 {
public:
    // Counts the call and passes it to the real implementation, so the checks see true digests and
    // the count is the only difference.
    Sha256Digest digest(const std::uint8_t* data, std::size_t size) const override
    {
        ++calls;
        return real.digest(data, size);
    }
    OpenSslSha256 real;
    // Mutable because digest() is const in the interface and still has to count.
    mutable int calls = 0;
};

// Gives the line without an ending. The tests add the zero byte that ends each line of the raw
// header block.
std::string Line(const std::string& name, const std::string& value)
{
    return name + ": " + value;
}
// The newer style, in which the digest stands between colons: sha-256=:...: with the algorithm in
// small letters.
std::string Repr(const std::string& value)
{
    return Line("Repr-Digest", value);
}
// The older style, without colons around the digest and with the algorithm in any letter case.
std::string Legacy(const std::string& value)
{
    return Line("Digest", value);
}

// The header is named as the server spelled it, so a claim sent under DIGEST is reported as
// DIGEST.
std::string Mismatch(const std::string& header)
{
    return "The update did not arrive intact: its SHA-256 digest differs from the one in the "
           "update server's " +
           header + " header, so it was not used.";
}

std::string Sha512Mismatch(const std::string& header)
{
    return "The update did not arrive intact: its SHA-512 digest differs from the one in the "
           "update server's " +
           header + " header, so it was not used.";
}

// The algorithms are also given in the server's spelling, joined with a comma and a space when one
// header has several. This is a notice and not a failure: the download still succeeds.
std::string Unchecked(const std::string& header, const std::string& algorithms)
{
    return "The update server's " + header + " header gives a digest of the update in " + algorithms +
           ", which this updater cannot check, so the update was not checked against it.";
}

// Expects the value as the user is shown it, which for a long or unprintable one is not quite what
// was sent.
std::string Unreadable(const std::string& header, const std::string& value)
{
    return "The update server sent a " + header + " header that cannot be read (\"" + value +
           "\"), so the update could not be checked and was not used.";
}

// One row of the table that both parameterised tests run through, so each answer is judged for a
// body held in memory and for one that is streamed.
struct DigestCase {
    // The notices can be left out, as they are in most rows, and then the download must produce
    // none.
    DigestCase(const char* what, Strings headerLines, std::string failure, Strings notices = {})
        : what(what), headerLines(std::move(headerLines)), failure(std::move(failure)), notices(std::move(notices))
    {}
    const char* what;
    // Further header lines, placed after the status line and the Content-Length in the order given
    // here.
    Strings headerLines;
    std::string failure;  // empty: the download succeeds
    Strings notices;      // what the user is told of a successful download first
};

// Each test gets new objects, apart from the shared sink, which is emptied around it. The log has
// to be declared before the layer and the notifier, since both are constructed from it and members
// are initialised in the order of their declaration.
class DigestTest : public testing::TestWithParam<DigestCase> {
protected:
    void SetUp() override { updateSink.reset(); }
    void TearDown() override { updateSink.reset(); }

    EventLog log;
    ScriptedHttpLayer http{log};
    RecordingNotifier notifier{log};
    CountingSha256 sha256;
    OpenSslSha512 sha512;
};

TEST_P(DigestTest, BodyCountsAsTheUpdateOnlyWhenEveryClaimedDigestMatches)
{
    const DigestCase& c = GetParam();
    // The s suffix keeps the zero bytes that a plain C string would end at. With one claim the
    // finished block is the status line, the length and the claim, each ended by a zero, and then
    // one zero more.
    std::string head = "HTTP/1.1 200 OK\0Content-Length: 10\0"s;
    for (const auto& line : c.headerLines) head += line + '\0';
    http.rawHeaderBlock = head + '\0';
    http.announcedLength = 10;
    http.body = kBody;
    DownloadWorker(http, "server", notifier, updateSink, sha256, {&sha512, std::nullopt});

    const Strings all = log.windowSide();
    // A success is compared from its end backwards: the notices in their order, then COMPLETE 1.
    // With one notice that is the last two entries, with two the last three.
    if (c.failure.empty()) {
        EXPECT_EQ(all.back(), "COMPLETE 1") << c.what;
        // Said before the success, which is what lets the device be written.
        Strings said;
        for (const auto& notice : c.notices) said.push_back("MESSAGE " + notice);
        said.push_back("COMPLETE 1");
        EXPECT_EQ(Strings(all.end() - static_cast<long>(said.size()), all.end()), said) << c.what;
        // Compares the whole list of messages, so a notice too many, which the look at the last
        // entries could miss, fails as well.
        EXPECT_EQ(notifier.messages, c.notices) << c.what;
        // Like a failure, a notice waits for nothing of the network's: it comes once the
        // HTTP objects are closed.
        if (!c.notices.empty()) {
            EXPECT_LT(log.indexOf("close"), log.indexOf("MESSAGE " + c.notices.front())) << c.what;
        }
    } else {
        // Must hold before the last two entries are taken, because stepping back two places in a
        // shorter list is not defined.
        ASSERT_GE(all.size(), 2u) << c.what;
        EXPECT_EQ(Strings(all.end() - 2, all.end()), (Strings{"MESSAGE " + c.failure, "COMPLETE 0"})) << c.what;
        // The success must not have been reported earlier in the run either, since it is what
        // allows the update to be used.
        EXPECT_EQ(log.count("COMPLETE 1"), 0) << c.what;
    }
    // Checked for success and failure alike: each way out of the worker closes the layer once and
    // not a second time.
    EXPECT_EQ(http.closeCalls, 1) << c.what;
}

// A body streamed to its file (quarn-update --save) is never held whole: the same checks
// are made of the digests taken as its pieces arrive, with the same words for the window,
// and only the digests a check needs are taken.
TEST_P(DigestTest, AStreamedBodyPassesAndFailsTheSameChecks)
{
    const DigestCase& c = GetParam();
    std::string head = "HTTP/1.1 200 OK\0Content-Length: 10\0"s;
    for (const auto& line : c.headerLines) head += line + '\0';
    // Gives both layers the same answer, so any difference between the two runs comes from the way
    // the body is taken.
    const auto script = [&](ScriptedHttpLayer& layer) {
        layer.rawHeaderBlock = head + '\0';
        layer.announcedLength = 10;
        layer.body = kBody;
    };
    // The run in memory comes first and serves as the model: its events are what the streamed run
    // is compared with below.
    script(http);
    DownloadWorker(http, "server", notifier, updateSink, sha256, {&sha512, std::nullopt});

    EventLog streamLog;
    ScriptedHttpLayer streamed{streamLog};
    script(streamed);
    RecordingNotifier streamNotifier{streamLog};
    RecordingBodyStream stream;
    // The same counting object goes to both workers, so its count is noted here, after the first
    // run, and must not have moved after the second.
    const int heldCalls = sha256.calls;
    StreamWorker(streamed, "server", streamNotifier, stream, sha256, {&sha512, std::nullopt});

    EXPECT_EQ(streamLog.windowSide(), log.windowSide()) << c.what;
    EXPECT_EQ(streamed.closeCalls, 1) << c.what;
    // Tells an unreadable claim from a digest that differs by the opening words: the first says
    // that the server sent a header, the second that the update did not arrive intact.
    const bool unreadable = c.failure.rfind("The update server sent a ", 0) == 0;
    if (unreadable) {
        EXPECT_TRUE(stream.begun.empty()) << c.what;  // refused on its head alone
        return;
    }
    // Holds for a digest that differs as well. The whole body has reached the stream by then,
    // because the digest is known only at its end.
    EXPECT_EQ(stream.body, kBody) << c.what;
    EXPECT_TRUE(stream.ended) << c.what;
    bool claimsSha256 = false;
    bool claimsSha512 = false;
    // Works out from the header lines which digests the stream should have been asked for. In
    // lower case one search covers both styles, as sha-256=: and SHA-256= each contain sha-256=. A
    // row with only MD5 must ask for neither.
    for (const auto& line : c.headerLines) {
        std::string lower = line;
        // The character is taken as unsigned, since tolower is not defined for negative values
        // other than EOF.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
        claimsSha256 = claimsSha256 || lower.find("sha-256=") != std::string::npos;
        claimsSha512 = claimsSha512 || lower.find("sha-512=") != std::string::npos;
    }
    EXPECT_EQ(stream.sha256Asked, claimsSha256) << c.what;
    EXPECT_EQ(stream.sha512Asked, claimsSha512) << c.what;
    // The one-call SHA-256 is never asked: the stream's digest is the one checked.
    EXPECT_EQ(sha256.calls, heldCalls) << c.what;
}

// Several rows turn on small differences. A repeated member counts by its last value, so wrong
// then right passes. Two unknown algorithms in one header give one notice, where MD5 sent twice is
// named once, and the notice for Repr-Digest comes first though Digest was sent first. QUJD is
// valid base64 but only three bytes, ABC, so it is unreadable as a SHA-256. The digest ending in
// IJ= instead of II= differs only in a bit that base64 requires to be zero.
INSTANTIATE_TEST_SUITE_P(
    Headers, DigestTest,
    testing::Values(
        DigestCase{"no digest header", {"Server: x"}, ""},
        DigestCase{"Repr-Digest that matches", {Repr("sha-256=:"s + kRight + ":")}, ""},
        DigestCase{"Repr-Digest that differs", {Repr("sha-256=:"s + kWrong + ":")}, Mismatch("Repr-Digest")},
        DigestCase{"Content-Digest that differs",
                   {Line("Content-Digest", "sha-256=:"s + kWrong + ":")},
                   Mismatch("Content-Digest")},
        DigestCase{"Digest that matches", {Legacy("SHA-256="s + kRight)}, ""},
        DigestCase{"Digest that differs", {Legacy("SHA-256="s + kWrong)}, Mismatch("Digest")},
        DigestCase{"header names in any letter case",
                   {Line("repr-digest", "sha-256=:"s + kRight + ":"), Line("DIGEST", "sha-256="s + kWrong)},
                   Mismatch("DIGEST")},
        DigestCase{"both styles, both match", {Repr("sha-256=:"s + kRight + ":"), Legacy("SHA-256="s + kRight)}, ""},
        DigestCase{"both styles, the older one differs",
                   {Repr("sha-256=:"s + kRight + ":"), Legacy("SHA-256="s + kWrong)},
                   Mismatch("Digest")},
        DigestCase{"other algorithms beside SHA-256: SHA-512 checked, MD5 said to be unchecked",
                   {Repr("sha-512=:"s + kSha512 + ":, sha-256=:" + kRight + ":;note=\"ok\""),
                    Legacy("MD5="s + kMd5 + ", SHA-256=" + kRight)},
                   "",
                   {Unchecked("Digest", "MD5")}},
        DigestCase{"SHA-512 alone that matches", {Repr("sha-512=:"s + kSha512 + ":")}, ""},
        DigestCase{
            "SHA-512 alone that differs", {Repr("sha-512=:"s + kWrongSha512 + ":")}, Sha512Mismatch("Repr-Digest")},
        DigestCase{"SHA-512 that differs beside a SHA-256 that matches",
                   {Line("Content-Digest", "sha-256=:"s + kRight + ":, sha-512=:" + kWrongSha512 + ":")},
                   Sha512Mismatch("Content-Digest")},
        DigestCase{"Digest's SHA-512 in any letter case", {Legacy("sha-512="s + kSha512)}, ""},
        DigestCase{"Digest's SHA-512 that differs", {Legacy("SHA-512="s + kWrongSha512)}, Sha512Mismatch("Digest")},
        DigestCase{"an unknown algorithm alone is said, not failed",
                   {Repr("md5=:"s + kMd5 + ":")},
                   "",
                   {Unchecked("Repr-Digest", "md5")}},
        DigestCase{"the unknown algorithms of one header are said together, each header once",
                   {Legacy("MD5="s + kMd5 + ", UNIXsum=30637, MD5=" + kMd5), Repr("crc32c=:AAAAAA==:")},
                   "",
                   {Unchecked("Repr-Digest", "crc32c"), Unchecked("Digest", "MD5, UNIXsum")}},
        DigestCase{"an unknown algorithm does not excuse a digest that differs",
                   {Legacy("MD5="s + kMd5 + ", SHA-256=" + kWrong)},
                   Mismatch("Digest")},
        DigestCase{"SHA-512 of the wrong length",
                   {Repr("sha-512=:"s + kRight + ":")},
                   Unreadable("Repr-Digest", "sha-512=:"s + kRight + ":")},
        DigestCase{"a repeated member: the last one counts",
                   {Repr("sha-256=:"s + kWrong + ":, sha-256=:" + kRight + ":")},
                   ""},
        DigestCase{"empty digest headers claim nothing", {Line("Repr-Digest", ""), Legacy("")}, ""},
        // Malformed claims: the server said the body has a digest, but not in a way that
        // can be checked.
        DigestCase{"Repr-Digest without the colons",
                   {Repr("sha-256="s + kRight)},
                   Unreadable("Repr-Digest", "sha-256="s + kRight)},
        DigestCase{"Repr-Digest with the algorithm in capitals",
                   {Repr("SHA-256=:"s + kRight + ":")},
                   Unreadable("Repr-Digest", "SHA-256=:"s + kRight + ":")},
        DigestCase{
            "Repr-Digest cut short", {Repr("sha-256=:hNiYd/DU")}, Unreadable("Repr-Digest", "sha-256=:hNiYd/DU")},
        DigestCase{
            "Repr-Digest of the wrong length", {Repr("sha-256=:QUJD:")}, Unreadable("Repr-Digest", "sha-256=:QUJD:")},
        DigestCase{"Repr-Digest with a trailing comma",
                   {Repr("sha-256=:"s + kRight + ":,")},
                   Unreadable("Repr-Digest", "sha-256=:"s + kRight + ":,")},
        DigestCase{"Repr-Digest member without a value", {Repr("sha-256")}, Unreadable("Repr-Digest", "sha-256")},
        DigestCase{"Digest with base64 that is not canonical",
                   {Legacy("SHA-256=hNiYd/DUBB77a/kaFvAkjy/Vc+avBcGflr7bn4gveIJ=")},
                   Unreadable("Digest", "SHA-256=hNiYd/DUBB77a/kaFvAkjy/Vc+avBcGflr7bn4gveIJ=")},
        DigestCase{"Digest without an algorithm", {Legacy("="s + kRight)}, Unreadable("Digest", "="s + kRight)},
        DigestCase{"Digest with an empty value", {Legacy("SHA-256=")}, Unreadable("Digest", "SHA-256=")},
        DigestCase{"Digest in the newer spelling",
                   {Legacy("sha-256=:"s + kRight + ":")},
                   Unreadable("Digest", "sha-256=:"s + kRight + ":")},
        DigestCase{"a matching header does not excuse an unreadable one",
                   {Repr("sha-256=:"s + kRight + ":"), Legacy("SHA-256")},
                   Unreadable("Digest", "SHA-256")}),
    [](const testing::TestParamInfo<DigestCase>& info) { return "case" + std::to_string(info.index); });

// Reuses the fixture for tests that are not run from the table. They have no parameter, so
// GetParam() must not be called in them.
class DigestRunTest : public DigestTest {};

TEST_F(DigestRunTest, UnreadableClaimFailsBeforeAnyOfTheBodyIsFetched)
{
    http.rawHeaderBlock = "HTTP/1.1 200 OK\0Content-Length: 10\0Repr-Digest: sha-256=x\0\0"s;
    http.announcedLength = 10;
    http.body = kBody;
    DownloadWorker(http, "server", notifier, updateSink, sha256);
    // The whole list is compared here, which also rules out a BEGIN before the refusal.
    EXPECT_EQ(log.windowSide(), (Strings{"MESSAGE " + Unreadable("Repr-Digest", "sha-256=x"), "COMPLETE 0"}));
    EXPECT_EQ(http.readCalls, 0u);
    // The sink has no memory for an update yet, so the refusal came before room was made for the
    // body.
    EXPECT_EQ(updateSink.data(), nullptr);
}

TEST_F(DigestRunTest, BodyIsHashedOnceWhateverItClaimsAndTheDigestGoesWithTheUpdate)
{
    // Without a claim the body is still hashed, once, for the history of the write; with
    // two claims of the same digest, once as well: the checks share that one digest.
    const struct {
        const char* name;
        std::string headers;
        std::optional<Sha256Digest> pinned;
    } cases[] = {
        {"no claim", "HTTP/1.1 200 OK\0Content-Length: 10\0\0"s, std::nullopt},
        {"two claims", "HTTP/1.1 200 OK\0Content-Length: 10\0Repr-Digest: sha-256=:"s + kRight +
                           ":\0Digest: SHA-256="s + kRight + "\0\0"s,
         std::nullopt},
        {"a claim and a pinned digest", "HTTP/1.1 200 OK\0Content-Length: 10\0Repr-Digest: sha-256=:"s + kRight +
                                            ":\0\0"s,
         kRightBytes},
    };
    // The log is the fixture's and grows over the three runs, so only its last entry is looked at.
    // The counter and the layer are new each time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        updateSink.reset();
        CountingSha256 counted;
        ScriptedHttpLayer layer(log);
        layer.announcedLength = 10;
        layer.body = kBody;
        layer.rawHeaderBlock = c.headers;
        // The null pointer means that this run has no SHA-512 to check with; the pinned digest is
        // there only in the last row.
        DownloadWorker(layer, "server", notifier, updateSink, counted, {nullptr, c.pinned});
        EXPECT_EQ(counted.calls, 1);
        EXPECT_EQ(log.windowSide().back(), "COMPLETE 1");
        // Checked before the value is used, because an empty optional must not be dereferenced.
        ASSERT_TRUE(updateSink.update().sha256().has_value());
        EXPECT_EQ(*updateSink.update().sha256(), kRightBytes);
    }
}

TEST_F(DigestRunTest, ShownValueOfAnUnreadableHeaderIsCutAndPrintable)
{
    // Reads the claims from a header map directly, as only the text for the user matters and no
    // download is needed.
    HeaderMap headers;
    // The control character ends its literal and the letters are added separately. Inside one
    // literal the A would be read as another digit of the hexadecimal escape.
    headers.store("Digest", "SHA-256=\x01" + std::string(200, 'A'));
    const ClaimedDigests claimed = ReadClaimedDigests(headers);
    // The value is shown up to 80 characters, followed by three dots: eight for SHA-256=, one
    // question mark in place of the control character, and 71 of the 200 letters.
    EXPECT_EQ(claimed.unreadable.english(), Unreadable("Digest", "SHA-256=?" + std::string(71, 'A') + "..."));
}

// A front end without SHA-512 still never passes a SHA-512 digest over in silence.
TEST_F(DigestRunTest, WithoutSha512ASha512DigestIsSaidToBeUnchecked)
{
    // The digest is a wrong one on purpose. Had it been compared, the download would have failed,
    // so the success below shows that the notice tells the truth.
    http.rawHeaderBlock = "HTTP/1.1 200 OK\0Content-Length: 10\0Repr-Digest: sha-512=:"s + kWrongSha512 + ":\0\0"s;
    http.announcedLength = 10;
    http.body = kBody;
    DownloadWorker(http, "server", notifier, updateSink, sha256);
    EXPECT_EQ(notifier.messages, Strings{Unchecked("Repr-Digest", "sha-512")});
    EXPECT_EQ(log.windowSide().back(), "COMPLETE 1");
}

// quarn-update --sha256 on a plain download: the digest given is checked on the bytes in
// memory before the update counts as downloaded, beside any the server claims, and the
// body is hashed once for both.
TEST_F(DigestRunTest, PinnedDigestDecidesBeforeTheUpdateCountsAsDownloaded)
{
    const std::string mismatch = "The update does not have the SHA-256 digest given with --sha256, so it was not used.";
    Sha256Digest other = kRightBytes;
    // Flips the lowest bit of the last byte, 0x82 to 0x83, so a comparison that stopped before the
    // end of the digest would take the two for equal.
    other[31] ^= 1;
    // The rows combine the server's claim with the pinned digest, and either one can fail the
    // download. When only the claim is wrong the text names the server's header, and when only the
    // pinned digest is wrong it names --sha256.
    const struct {
        const char* what;
        std::string claim;  // a header line of the server's, or none
        Sha256Digest pinned;
        std::string failure;  // empty: the download succeeds
        // One in each row, also where two digests are checked, since both are compared with the
        // same computed value.
        int hashes;
    } cases[] = {
        {"the digest given", "", kRightBytes, "", 1},
        {"another digest", "", other, mismatch, 1},
        {"the server's claim matches, the digest given does not", Repr("sha-256=:"s + kRight + ":"), other, mismatch,
         1},
        {"both match", Legacy("SHA-256="s + kRight), kRightBytes, "", 1},
        {"the server's claim fails first", Repr("sha-256=:"s + kWrong + ":"), kRightBytes, Mismatch("Repr-Digest"), 1},
    };
    for (const auto& c : cases) {
        updateSink.reset();
        // A log of its own for each row, so that the events compared below cannot come from an
        // earlier row.
        EventLog runLog;
        ScriptedHttpLayer layer(runLog);
        RecordingNotifier window(runLog);
        CountingSha256 counting;
        // A claim brings the zero byte that ends its line, and the last one ends the block.
        // Without a claim nothing is inserted, because an empty line in the middle would look like
        // the end of the head.
        layer.rawHeaderBlock =
            "HTTP/1.1 200 OK\0Content-Length: 10\0"s + (c.claim.empty() ? "" : c.claim + '\0') + '\0';
        layer.announcedLength = 10;
        layer.body = kBody;
        DownloadWorker(layer, "server", window, updateSink, counting, {nullptr, c.pinned});
        const Strings all = runLog.windowSide();
        if (c.failure.empty()) {
            EXPECT_EQ(all.back(), "COMPLETE 1") << c.what;
            // A pinned digest that matches is not mentioned to the user, with or without a claim
            // beside it.
            EXPECT_EQ(window.messages, Strings{}) << c.what;
        } else {
            EXPECT_EQ(Strings(all.end() - 2, all.end()), (Strings{"MESSAGE " + c.failure, "COMPLETE 0"})) << c.what;
        }
        EXPECT_EQ(counting.calls, c.hashes) << c.what;
    }
}

}  // namespace
