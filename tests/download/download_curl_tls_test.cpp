// The libcurl layer against the local update server speaking TLS with certificates from a
// test authority made for this run.
#include "download/download_curl.h"
#include "download/download_worker.h"
#include "download/sha256_openssl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "event_log.h"
#include "recording_notifier.h"
#include "recording_update_sink.h"
#include "test_certificates.h"
#include "update_payload.h"
#include "update_server_process.h"

namespace {

// Where the downloads of these tests put the update.
RecordingUpdateSink updateSink;

using Strings = std::vector<std::string>;

// The same size is written as text in startServer and in the byte counts of the messages expected
// below, so a change here has to be made there too.
constexpr long long kSize = 5000;
constexpr char kErrorText[] = "Updates are paused for maintenance.";

// Gives the text of the first MESSAGE event without its eight-character prefix, so "MESSAGE abc"
// becomes "abc". A run that showed no message gives an empty string.
std::string MessageOf(const Strings& windowSees)
{
    for (const auto& e : windowSees)
        if (e.rfind("MESSAGE ", 0) == 0) return e.substr(8);
    return {};
}

// Searching backwards from position 0 can match only at the very start, so the rest of a long
// message is not scanned.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Certificates and both servers are started once and shared by the whole suite. A server therefore
// keeps its scenario and its request count from one test to the next: each test sets the scenario
// first, and request counts are compared with a value taken just before the download.
class CurlTlsTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Makes libcurl connect directly even where the environment names a proxy, which could not
        // reach this machine's loopback servers.
        setenv("no_proxy", "*", 1);
        // Has to exist before the servers, because startServer takes their TLS options from it.
        certificates = std::make_unique<TestCertificates>(QUARN_PYTHON, QUARN_TEST_CERTIFICATES_SCRIPT);
        server = startServer("server");
        otherHost = startServer("other-host");
    }
    static void TearDownTestSuite()
    {
        otherHost.reset();
        server.reset();
        certificates.reset();
    }

    static std::unique_ptr<UpdateServerProcess> startServer(const std::string& certificate)
    {
        Strings options = certificates->serverOptions(certificate);
        for (const char* option : {"--size", "5000", "--error-text", kErrorText}) options.emplace_back(option);
        return std::make_unique<UpdateServerProcess>(QUARN_PYTHON, QUARN_UPDATE_SERVER_SCRIPT, options);
    }

    // The sink outlives the single test, so an update left in it could pass for the result of the
    // next one.
    void SetUp() override { updateSink.reset(); }
    void TearDown() override { updateSink.reset(); }

    // One run of the worker against `setting`, trusting `caFile` (empty: the system's store).
    static Strings download(const std::string& setting, const std::string& caFile)
    {
        EventLog log;
        RecordingNotifier notifier(log);
        CurlHttpLayer::Options options;
        options.caFile = caFile;
        CurlHttpLayer http(options);
        // The log is read straight after this call, so the whole download has to be over when it
        // returns.
        DownloadWorker(http, setting, notifier, updateSink, OpenSslSha256{});
        return log.windowSide();
    }

    static std::string https(const std::string& host, const UpdateServerProcess& process)
    {
        return "https://" + host + ":" + std::to_string(process.port());
    }

    static std::unique_ptr<TestCertificates> certificates;
    static std::unique_ptr<UpdateServerProcess> server;
    static std::unique_ptr<UpdateServerProcess> otherHost;
};

std::unique_ptr<TestCertificates> CurlTlsTest::certificates;
std::unique_ptr<UpdateServerProcess> CurlTlsTest::server;
std::unique_ptr<UpdateServerProcess> CurlTlsTest::otherHost;

TEST_F(CurlTlsTest, UpdateArrivesOverTlsByAddressAndByName)
{
    // A certificate lists addresses and DNS names as different kinds of entry, so each way of
    // naming the host needs its own run.
    for (const std::string host : {"127.0.0.1", "localhost"}) {
        server->setScenario("ok", kErrorText, kSize);
        updateSink.reset();
        const int before = server->requestCount();
        const Strings seen = download(https(host, *server), certificates->file("ca.pem"));
        ASSERT_EQ(seen.back(), "COMPLETE 1") << host << ": " << MessageOf(seen);
        EXPECT_EQ(seen.front(), "BEGIN") << host;
        EXPECT_EQ(seen.size(), 102u) << host;  // BEGIN, 1..100, COMPLETE
        EXPECT_EQ(server->requestCount(), before + 1) << host;
        // The loop below runs only as far as the sink's own size, so without this check a short or
        // empty update would pass it.
        ASSERT_EQ(updateSink.size(), static_cast<std::uint32_t>(kSize));
        for (std::uint32_t i = 0; i < updateSink.size(); ++i)
            ASSERT_EQ(updateSink.data()[i], GeneratedUpdateByte(i)) << host << " at byte " << i;
    }
}

// The answers the worker judges for itself arrive over TLS just as over plain HTTP.
TEST_F(CurlTlsTest, ServerAnswersReachTheWorkerUnchanged)
{
    const struct {
        const char* scenario;
        std::string message;
    } cases[] = {
        {"error", kErrorText},
        {"status-404", "HTTP Status Code 404"},
        {"short-body", "The download ended early: 2500 of 5000 bytes arrived."},
        {"long-body", "The update server sent more than the 5000 bytes it announced, so the download was stopped."},
    };
    for (const auto& c : cases) {
        server->setScenario(c.scenario, kErrorText, kSize);
        const Strings seen = download(https("127.0.0.1", *server), certificates->file("ca.pem"));
        // Only the message and the last event are compared, which leaves open how much progress
        // was reported before the failure.
        EXPECT_EQ(MessageOf(seen), c.message) << c.scenario;
        EXPECT_EQ(seen.back(), "COMPLETE 0") << c.scenario;
    }
}

// A server that cannot prove who it is gets no request, and the user reads why.
TEST_F(CurlTlsTest, RefusedCertificateSendsNoRequestAndSaysWhy)
{
    // The first case trusts the right authority but reaches a server whose certificate is for
    // another name; the other two use the good server and change only whom the client trusts. Just
    // a fragment of the reason is looked for, since the TLS library words the rest.
    const struct {
        const char* what;
        UpdateServerProcess* process;
        std::string caFile;
        const char* reasonHolds;
    } cases[] = {
        {"certificate for another host name", otherHost.get(), certificates->file("ca.pem"), "127.0.0.1"},
        {"authority unknown to the system's store", server.get(), "", "issuer"},
        {"authority other than the one trusted", server.get(), certificates->file("stranger-ca.pem"), "issuer"},
    };
    for (const auto& c : cases) {
        c.process->setScenario("ok", kErrorText, kSize);
        const int before = c.process->requestCount();
        const Strings seen = download(https("127.0.0.1", *c.process), c.caFile);
        const std::string message = MessageOf(seen);
        // Comparing the whole list also proves that neither BEGIN nor any progress was reported.
        EXPECT_EQ(seen, (Strings{"MESSAGE " + message, "COMPLETE 0"})) << c.what;
        EXPECT_TRUE(StartsWith(message, CurlHttpLayer::kUntrustedServerText)) << c.what << ": " << message;
        EXPECT_NE(message.find(c.reasonHolds), std::string::npos) << c.what << ": " << message;
        // An unchanged count shows that the refusal came during the handshake, before any HTTP
        // request was sent.
        EXPECT_EQ(c.process->requestCount(), before) << c.what;
        EXPECT_EQ(updateSink.data(), nullptr) << c.what;
    }
}

// The scheme in the setting decides whether TLS is used: the process that answers https above is
// reached here through its own plain setting, with no authority file given.
TEST_F(CurlTlsTest, PlainSettingSpeaksPlainHttpToTheSameServer)
{
    server->setScenario("ok", kErrorText, kSize);
    EXPECT_EQ(download(server->server(), "").back(), "COMPLETE 1");
}

}  // namespace
