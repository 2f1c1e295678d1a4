// The digest check of the download worker: which headers claim a digest, how they are
// read, and what the window sees for each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/update_buffer.h"
#include "download/body_digest.h"
#include "download/download_worker.h"
#include "download/sha256_openssl.h"
#include "event_log.h"
#include "recording_notifier.h"
#include "scripted_http_layer.h"

namespace {

using namespace std::string_literals;
using Strings = std::vector<std::string>;

constexpr char kBody[] = "0123456789";
// SHA-256 of kBody, of "0123456788", and SHA-512 of kBody, in base64.
constexpr char kRight[] = "hNiYd/DUBB77a/kaFvAkjy/Vc+avBcGflr7bn4gveII=";
constexpr char kWrong[] = "927NUcDbssQIvA5AgIcEMvXOXje2uYWst7Gd1ZS+U8Y=";
constexpr char kSha512[] = "u5bC/EDS1UYX1vJ2/r5XH2I6ja3wtzSFUpmw4Qf9oyz2tp8toys2RF1zaQuTy9D3v8IOD38oVT0qRCjyO3FukA==";

// Counts the digests computed, to show that a body without a claim is not hashed.
class CountingSha256 : public Sha256 {
public:
    Sha256Digest digest(const std::uint8_t* data, std::size_t size) const override
    {
        ++calls;
        return real.digest(data, size);
    }
    OpenSslSha256 real;
    mutable int calls = 0;
};

std::string Line(const std::string& name, const std::string& value)
{
    return name + ": " + value;
}
std::string Repr(const std::string& value)
{
    return Line("Repr-Digest", value);
}
std::string Legacy(const std::string& value)
{
    return Line("Digest", value);
}

std::string Mismatch(const std::string& header)
{
    return "The update did not arrive intact: its SHA-256 digest differs from the one in the "
           "update server's " +
           header + " header, so it was not used.";
}

std::string Unreadable(const std::string& header, const std::string& value)
{
    return "The update server sent a " + header + " header that cannot be read (\"" + value +
           "\"), so the update could not be checked and was not used.";
}

struct DigestCase {
    const char* what;
    Strings headerLines;
    std::string failure;  // empty: the download succeeds
};

class DigestTest : public testing::TestWithParam<DigestCase> {
protected:
    void SetUp() override { ReleaseUpdateBuffer(); }
    void TearDown() override { ReleaseUpdateBuffer(); }

    EventLog log;
    ScriptedHttpLayer http{log};
    RecordingNotifier notifier{log};
    CountingSha256 sha256;
};

TEST_P(DigestTest, BodyCountsAsTheUpdateOnlyWhenEveryClaimedDigestMatches)
{
    const DigestCase& c = GetParam();
    std::string head = "HTTP/1.1 200 OK\0Content-Length: 10\0"s;
    for (const auto& line : c.headerLines) head += line + '\0';
    http.rawHeaderBlock = head + '\0';
    http.announcedLength = 10;
    http.body = kBody;
    DownloadWorker(http, "server", notifier, sha256);

    const Strings all = log.windowSide();
    if (c.failure.empty()) {
        EXPECT_EQ(all.back(), "COMPLETE 1") << c.what;
        EXPECT_EQ(notifier.messages, Strings{}) << c.what;
    } else {
        ASSERT_GE(all.size(), 2u) << c.what;
        EXPECT_EQ(Strings(all.end() - 2, all.end()), (Strings{"MESSAGE " + c.failure, "COMPLETE 0"})) << c.what;
        EXPECT_EQ(log.count("COMPLETE 1"), 0) << c.what;
    }
    EXPECT_EQ(http.closeCalls, 1) << c.what;
}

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
        DigestCase{"other algorithms beside SHA-256",
                   {Repr("sha-512=:"s + kSha512 + ":, sha-256=:" + kRight + ":;note=\"ok\""),
                    Legacy("MD5=HUXZLQLMuI/KZ5KDcJPcOA==, SHA-256=" + std::string(kRight))},
                   ""},
        DigestCase{"only an algorithm that is not checked", {Repr("sha-512=:"s + kSha512 + ":")}, ""},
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

class DigestRunTest : public DigestTest {};

TEST_F(DigestRunTest, UnreadableClaimFailsBeforeAnyOfTheBodyIsFetched)
{
    http.rawHeaderBlock = "HTTP/1.1 200 OK\0Content-Length: 10\0Repr-Digest: sha-256=x\0\0"s;
    http.announcedLength = 10;
    http.body = kBody;
    DownloadWorker(http, "server", notifier, sha256);
    EXPECT_EQ(log.windowSide(), (Strings{"MESSAGE " + Unreadable("Repr-Digest", "sha-256=x"), "COMPLETE 0"}));
    EXPECT_EQ(http.readCalls, 0u);
    EXPECT_EQ(UpdateBuffer.data, nullptr);
}

TEST_F(DigestRunTest, BodyIsHashedOnceWithAClaimAndNeverWithout)
{
    http.announcedLength = 10;
    http.body = kBody;
    http.rawHeaderBlock = "HTTP/1.1 200 OK\0Content-Length: 10\0\0"s;
    DownloadWorker(http, "server", notifier, sha256);
    EXPECT_EQ(sha256.calls, 0);

    ScriptedHttpLayer claimed(log);
    claimed.announcedLength = 10;
    claimed.body = kBody;
    claimed.rawHeaderBlock = "HTTP/1.1 200 OK\0Content-Length: 10\0Repr-Digest: sha-256=:"s + kRight +
                             ":\0Digest: SHA-256="s + kRight + "\0\0"s;
    DownloadWorker(claimed, "server", notifier, sha256);
    EXPECT_EQ(sha256.calls, 1);
    EXPECT_EQ(log.windowSide().back(), "COMPLETE 1");
}

TEST_F(DigestRunTest, ShownValueOfAnUnreadableHeaderIsCutAndPrintable)
{
    HeaderMap headers;
    headers.store("Digest", "SHA-256=\x01" + std::string(200, 'A'));
    const ClaimedDigests claimed = ReadClaimedDigests(headers);
    EXPECT_EQ(claimed.unreadable, Unreadable("Digest", "SHA-256=?" + std::string(71, 'A') + "..."));
}

}  // namespace
