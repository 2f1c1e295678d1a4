// Fuzzes a whole download: the input scripts an HTTP layer (which step fails, the status,
// the head, the announced length, the body, the size of each read, a read that fails)
// and a window (which may vanish at some notification). A window stand-in checks what
// the worker must keep to, whatever the server and the network do:
//  - DownloadComplete is sent exactly once, last, unless the window has gone (after which
//    the worker asks nothing of it); 0 always follows one message, and 1 follows none but
//    the notices of digests that could not be checked;
//  - no read asks for more than the block has room for (and none writes past it: the
//    block is exactly the announced length, so AddressSanitizer sees any overrun);
//  - progress is 1..100, strictly increasing, only between Begin and Complete, and exactly
//    what reads of 4 bytes gave for the same pieces of the body (each read of the worker
//    places one piece, of up to the scripted size);
//  - success only for a body that ended at exactly the announced length, held byte for
//    byte in the update handed over, and never when the head claims a SHA-256 digest the
//    body lacks;
//  - no block is asked for before Begin, one of the announced length after, and an update
//    is handed over (before the completion) only on success;
//  - the HTTP objects are closed exactly once, before any message.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base64_encoding.h"
#include "core/percentage.h"
#include "download/download_worker.h"
#include "download/sha256_openssl.h"
#include "fuzz_check.h"
#include "recording_update_sink.h"
#include "scripted_http_layer.h"

namespace {

// Where the downloads of these tests put the update.
RecordingUpdateSink updateSink;

// Larger blocks would only test the allocator; lengths past 4 GiB are refused unallocated.
constexpr std::uint32_t kMaxAllocatedLength = 1 << 16;

const OpenSslSha256 kSha256;

struct Script {
    int failingStep = -1;  // 0..3: openSession, connect, openRequest, sendRequest
    std::uint32_t status = 200;
    std::string head;
    std::optional<std::uint64_t> announced;
    std::string body;
    std::vector<std::size_t> readSizes;  // how much each read places at most (cycled), 1..9
    std::optional<std::size_t> failingRead;
    bool wrongDigestClaimed = false;
    int windowGoneAtSend = -1;  // counting from 0
};

Script MakeScript(FuzzedDataProvider& in)
{
    Script s;
    // Integers come from the end of the input and read as 0 once it is used up, so 0
    // stands for the ordinary choice throughout: the rarer ones need bytes of their own.
    if (in.ConsumeIntegralInRange(0, 7) == 7) s.failingStep = in.ConsumeIntegralInRange(0, 3);
    const std::uint32_t statuses[] = {200, 500, 404, 302};
    s.status =
        in.ConsumeIntegralInRange(0, 7) != 7 ? in.PickValueInArray(statuses) : in.ConsumeIntegral<std::uint32_t>();

    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: s.announced = in.ConsumeIntegralInRange<std::uint64_t>(0, kMaxAllocatedLength); break;
    case 1: break;  // no Content-Length
    case 2: s.announced = in.ConsumeIntegralInRange<std::uint64_t>(0x100000000ull, ~0ull); break;
    default: s.announced = 0; break;
    }

    s.body = in.ConsumeRandomLengthString(kMaxAllocatedLength);
    if (s.announced && *s.announced <= kMaxAllocatedLength && !in.ConsumeBool()) {
        // Most bodies should be as long as announced, so that the success path is fuzzed too.
        s.body.resize(static_cast<std::size_t>(*s.announced), 'u');
    }

    // A head of random lines, and maybe a digest claim built from the body.
    s.head = "HTTP/1.1 " + std::to_string(s.status) + " X";
    s.head.push_back('\0');
    const int lines = in.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < lines; ++i) {
        s.head += in.ConsumeRandomLengthString(200);
        s.head.push_back('\0');
    }
    const int claim = in.ConsumeIntegralInRange(0, 2);  // none, right, wrong
    if (claim != 0) {
        Sha256Digest digest = kSha256.digest(reinterpret_cast<const std::uint8_t*>(s.body.data()), s.body.size());
        if (claim == 2) {
            digest[in.ConsumeIntegralInRange<std::size_t>(0, digest.size() - 1)] ^= 0x5a;
            s.wrongDigestClaimed = true;
        }
        s.head += in.ConsumeBool() ? "Repr-Digest: sha-256=:" + EncodeBase64(digest) + ":"
                                   : "digest: SHA-256=" + EncodeBase64(digest);
        s.head.push_back('\0');
    }
    s.head.push_back('\0');
    if (in.ConsumeBool()) {  // a head of any bytes instead
        s.head = in.ConsumeRandomLengthString(300);
        s.wrongDigestClaimed = false;
    }

    const int reads = in.ConsumeIntegralInRange(1, 8);
    for (int i = 0; i < reads; ++i) s.readSizes.push_back(in.ConsumeIntegralInRange<std::size_t>(1, 9));
    if (in.ConsumeIntegralInRange(0, 3) == 3) s.failingRead = in.ConsumeIntegralInRange<std::size_t>(0, 40000);
    if (in.ConsumeIntegralInRange(0, 3) == 3) s.windowGoneAtSend = in.ConsumeIntegralInRange(0, 110);
    return s;
}

// The HTTP layer that plays the script. Reads place at most the scripted size; the body
// ends where the script's body ends, which may be before or after the announced length.
void PlayScript(const Script& s, ScriptedHttpLayer& http)
{
    static const char* const kSteps[] = {"openSession", "connect", "openRequest", "sendRequest"};
    if (s.failingStep >= 0) {
        http.failingStep = kSteps[s.failingStep];
        http.stepFailure =
            HttpError{s.failingStep, s.failingStep == 3 ? texts::Message() : texts::Message::Outside("step failed")};
    }
    http.status = s.status;
    http.rawHeaderBlock = s.head;
    http.announcedLength = s.announced;
    http.body = s.body;
    http.arrivals = s.readSizes;
    if (s.failingRead) http.readCallFails = *s.failingRead;
    http.readFailure = HttpError{7, texts::Message::Outside("read failed")};
}

// The notice that a digest of the server's could not be checked: the one message a
// successful download may bring.
bool IsNotice(std::string_view text)
{
    return text.rfind("The update server's ", 0) == 0 &&
           text.find(", which this updater cannot check, so the update was not checked against it.") !=
               std::string_view::npos;
}

class CheckingWindow : public Notifier {
public:
    CheckingWindow(const Script& s, const ScriptedHttpLayer& http) : m_s(s), m_http(http) {}

    bool send(Notification n, std::uint32_t value) override
    {
        Check(!gone);
        Check(completes == 0);  // nothing after the completion
        if (sends++ == m_s.windowGoneAtSend) {
            gone = true;
            return false;
        }
        switch (n) {
        case Notification::DownloadBegin:
            Check(!begun && value == 0);
            Check(updateSink.blocksAsked.empty() && updateSink.takes == 0);
            begun = true;
            break;
        case Notification::DownloadProgress:
            Check(begun && value >= 1 && value <= 100 && static_cast<int>(value) > lastProgress);
            lastProgress = static_cast<int>(value);
            progress.push_back(lastProgress);
            break;
        case Notification::DownloadComplete:
            Check(value == 0 || value == 1);
            if (value == 0) Check(messages.size() == 1);
            if (value == 1)
                for (const std::string& message : messages) Check(IsNotice(message));
            Check(m_http.closeCalls == 1 || value == 1);
            Check(updateSink.takes == (value == 1 ? 1u : 0u));
            ++completes;
            success = value == 1;
            break;
        default: Check(false);
        }
        return true;
    }

    void showMessage(const texts::Message& text) override
    {
        Check(!gone && completes == 0 && !text.empty());
        Check(m_http.closeCalls == 1);
        messages.push_back(text.english());
    }

    int sends = 0;
    bool gone = false;
    bool begun = false;
    int lastProgress = 0;
    std::vector<int> progress;
    int completes = 0;
    std::vector<std::string> messages;
    bool success = false;

private:
    const Script& m_s;
    const ScriptedHttpLayer& m_http;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const Script script = MakeScript(in);
    updateSink.reset();

    ScriptedHttpLayer http;
    PlayScript(script, http);
    CheckingWindow window(script, http);
    DownloadWorker(http, "updates.example", window, updateSink, kSha256);

    Check(http.closeCalls == 1 && !http.usedAfterClose && !http.askedPastAnnouncedLength);
    if (!window.gone) Check(window.completes == 1);
    if (window.begun && *script.announced > 0) {
        // The old loop: reads of at most 4 bytes within each piece, the rule after each.
        std::vector<int> expected;
        const auto total = static_cast<std::uint32_t>(*script.announced);
        for (const auto& [from, to] : http.pieces) {
            for (std::size_t count = from; count < to;) {
                count = std::min<std::size_t>(count + 4, to);
                const int percentage = Percentage(static_cast<std::uint32_t>(count), total);
                if (percentage != (expected.empty() ? 0 : expected.back())) expected.push_back(percentage);
            }
        }
        // A window that went away heard the first of them only.
        if (window.gone) expected.resize(std::min(expected.size(), window.progress.size()));
        Check(window.progress == expected);
    }
    if (window.success) {
        // The body that arrived is what was placed up to the read that placed nothing.
        Check(script.announced && http.ended && http.placed == *script.announced);
        Check(updateSink.data() != nullptr && updateSink.size() == *script.announced);
        Check(std::memcmp(updateSink.data(), script.body.data(), http.placed) == 0);
        Check(!script.wrongDigestClaimed);
        Check(script.status == 200);
        Check(*script.announced == 0 || window.lastProgress == 100);
    }
    if (window.begun && http.readCalls > 0) {
        // The block was asked for before the first read, at the announced length.
        Check(updateSink.blocksAsked == std::vector<std::uint32_t>{static_cast<std::uint32_t>(*script.announced)});
    } else if (!window.begun) {
        Check(updateSink.blocksAsked.empty() && updateSink.takes == 0);
    }
    if (!window.success && !window.gone) Check(updateSink.takes == 0);
    updateSink.reset();
    return 0;
}
