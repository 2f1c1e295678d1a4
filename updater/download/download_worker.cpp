#include "download/download_worker.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/percentage.h"
#include "core/texts.h"
#include "core/update_buffer.h"
#include "download/body_digest.h"
#include "download/body_framing.h"
#include "download/header_map.h"
#include "download/known_sha256.h"
#include "download/request_target.h"
#include "download/update_answer.h"
#include "download/update_signature.h"

namespace {

// What a read after the end of the body asks for: any byte there is one too many.
constexpr std::size_t kBeyondReadSize = 4;

constexpr std::uint32_t kStatusOk = 200;
constexpr std::uint32_t kStatusServerError = 500;
constexpr char kServerErrorHeader[] = "X-Quarn-Error";

texts::Message StatusText(std::uint32_t status)
{
    return texts::Message(texts::kHttpStatus, {std::to_string(status)});
}

// The texts below stand in where the exchange itself gives the user nothing to read, or
// where the body does not match what the server announced.
texts::Message LayerErrorWithoutTextText(long code)
{
    return texts::Message(texts::kNetworkError, {std::to_string(code)});
}

texts::Message TooLargeText(std::uint64_t announced)
{
    return texts::Message(texts::kTooLarge,
                          {std::to_string(announced), std::to_string(std::numeric_limits<std::uint32_t>::max())});
}

texts::Message NoMemoryText(std::uint32_t length)
{
    return texts::Message(texts::kNoMemory, {std::to_string(length)});
}

texts::Message EndedEarlyText(std::uint32_t received, std::uint32_t announced)
{
    return texts::Message(texts::kEndedEarly, {std::to_string(received), std::to_string(announced)});
}

texts::Message TooLongText(std::uint32_t announced)
{
    return texts::Message(texts::kTooLong, {std::to_string(announced)});
}

// The server's text for a 500: the header spelled exactly "X-Quarn-Error" wins, as it
// always has (even when empty); without it, the same name in another letter case, as
// front ends that lower-case header names send it (the first such name in the map's
// order when several spellings appear). They are the server's words, shown as sent in
// every language.
texts::Message ServerErrorText(const HeaderMap& headers)
{
    if (headers.contains(kServerErrorHeader)) return texts::Message::Outside(headers.value(kServerErrorHeader));
    const auto others = headers.entriesIgnoringCase(kServerErrorHeader);
    return others.empty() ? texts::Message() : texts::Message::Outside(std::string(others.front().second));
}

// Closes the request, the connection and the session whichever way the run leaves the
// region that uses them, before any message box is shown.
class HttpObjectsGuard {
public:
    explicit HttpObjectsGuard(HttpLayer& http) : m_http(http) {}
    ~HttpObjectsGuard() { m_http.close(); }
    HttpObjectsGuard(const HttpObjectsGuard&) = delete;
    HttpObjectsGuard& operator=(const HttpObjectsGuard&) = delete;

private:
    HttpLayer& m_http;
};

enum class WindowState {
    Present,
    Gone
};

// What the head of a 200 answer says of its body, once the body may be the update.
struct BodyHead {
    ClaimedDigests claimed;
    std::string signatureText;  // with the maker's key set
    std::uint32_t length = 0;
};

// Why the answer whose head this is cannot be the update, judged before any of its body is
// taken; empty when it may be (`head` is then set). A body longer than `mostHeld` could
// never be held.
texts::Message ReadBodyHead(HttpLayer& http, const std::string& rawHeaders, const HeaderMap& headers,
                            const MakerSignature* signature, std::uint64_t mostHeld, BodyHead& head)
{
    const std::optional<std::uint64_t> announced = http.contentLength();
    // An answer that is plainly not an update is refused before anything else is asked of it.
    if (texts::Message problem = UpdateAnswerProblem(rawHeaders, announced); !problem.empty()) return problem;

    // A body encoded or framed two ways is refused before any of it is fetched.
    if (texts::Message problem = CheckBodyFraming(rawHeaders); !problem.empty()) return problem;

    // A digest header that cannot be read fails the download before any of it is fetched.
    head.claimed = ReadClaimedDigests(headers);
    if (!head.claimed.unreadable.empty()) return head.claimed.unreadable;

    // With the maker's key set, an answer whose signature cannot be one is refused before
    // any of it is fetched.
    if (signature != nullptr) {
        head.signatureText = SignatureHeaderText(headers);
        texts::Message problem = SignatureFormProblem(*signature->check, head.signatureText, kSignatureHeader);
        if (!problem.empty()) return problem;
    }
    if (!announced) return texts::kNoLength;
    if (*announced > std::numeric_limits<std::uint32_t>::max()) return TooLargeText(*announced);
    head.length = static_cast<std::uint32_t>(*announced);
    // A length this machine could never hold is refused now, before any room is made.
    if (head.length > mostHeld) return NoMemoryText(head.length);
    return {};
}

enum class BodyRead {
    Whole,    // every byte of the body, and nothing after it
    Failed,   // `failure` says why
    Stopped,  // the bytes' taker wanted no more: it knows why
    Gone,     // the window went away
};

// Reads the body's `length` bytes, each read into the room `room(received)` gives (where
// the bytes from `received` on go and how many fit; none when there is no room, with
// `failure` set), and tells `placed(from, received)` of each piece (false: take no more).
// The user sees the same percentages as ever (see ProgressTracker::arrived).
template <typename Room, typename Placed>
BodyRead ReadBody(HttpLayer& http, Notifier& notifier, std::uint32_t length, texts::Message& failure, Room room,
                  Placed placed)
{
    ProgressTracker progress;
    std::uint32_t received = 0;
    while (received < length) {
        const auto [destination, fits] = room(received);
        if (fits == 0) return BodyRead::Failed;
        const std::size_t count = http.read(destination, std::min<std::size_t>(fits, length - received));
        if (count == 0) break;
        const std::uint32_t from = received;
        received += static_cast<std::uint32_t>(count);
        if (!placed(from, received)) return BodyRead::Stopped;
        const bool windowPresent = progress.arrived(from, received, length, [&notifier](int percentage) {
            return notifier.send(Notification::DownloadProgress, static_cast<std::uint32_t>(percentage));
        });
        if (!windowPresent) return BodyRead::Gone;
    }
    if (received < length) {
        failure = EndedEarlyText(received, length);
        return BodyRead::Failed;
    }

    // A body that goes on past the announced length is not the update the server meant.
    std::uint8_t beyond[kBeyondReadSize];
    if (http.read(beyond, sizeof beyond) != 0) {
        failure = TooLongText(length);
        return BodyRead::Failed;
    }
    return BodyRead::Whole;
}

// What a body that passed every check still needs: the signature it was verified with,
// and a word for each digest that could not be checked before the success is sent.
WindowState Completed(Notifier& notifier, const BodyHead& head, const DigestChecks& checks, MakerSignature* signature,
                      std::vector<texts::Message>& notices)
{
    if (signature != nullptr) signature->verifiedText = head.signatureText;
    // A digest that could not be checked is said, never passed over in silence.
    notices = UncheckedDigestTexts(head.claimed, checks.sha512 != nullptr);
    if (!notices.empty()) return WindowState::Present;
    return notifier.send(Notification::DownloadComplete, 1) ? WindowState::Present : WindowState::Gone;
}

// Reads the body of a 200 response into a new block of `sink`'s, and hands it over as the
// update once it is whole and checked. Sets `failure` when the body cannot be taken as the
// update. A body that is the update is
// completed at once, unless there is something to say of it first: then `notices` holds
// it, and the run shows it and completes once the HTTP objects are closed.
WindowState DownloadBody(HttpLayer& http, Notifier& notifier, UpdateSink& sink, const std::string& rawHeaders,
                         const HeaderMap& headers, const DigestChecks& checks, texts::Message& failure,
                         std::vector<texts::Message>& notices, MakerSignature* signature)
{
    BodyHead head;
    failure = ReadBodyHead(http, rawHeaders, headers, signature, sink.mostHeld(), head);
    if (!failure.empty()) return WindowState::Present;
    const std::uint32_t length = head.length;

    if (!notifier.send(Notification::DownloadBegin, 0)) return WindowState::Gone;

    // Not cleared: every byte is written by the reads before the block counts as an update.
    // Its memory is taken as the body comes: an announced length alone costs nothing.
    std::unique_ptr<UpdateBlock> filled = sink.block(length);
    if (filled == nullptr) {
        failure = NoMemoryText(length);
        return WindowState::Present;
    }
    std::uint8_t* const block = filled->data();

    // Each read places as much of the body as has arrived, into the part of the block
    // that has memory.
    const BodyRead read = ReadBody(
        http, notifier, length, failure,
        [&](std::uint32_t received) -> std::pair<std::uint8_t*, std::size_t> {
            if (received == filled->reached() && !filled->reach(received + 1)) {
                failure = NoMemoryText(length);
                return {nullptr, 0};
            }
            return {block + received, filled->reached() - received};
        },
        [&sink](std::uint32_t, std::uint32_t received) {
            sink.arrived(received);
            return true;
        });
    if (read == BodyRead::Gone) return WindowState::Gone;
    if (read != BodyRead::Whole) return WindowState::Present;

    // Sealed before it is checked: the bytes checked are the bytes written, whoever else
    // can reach the memory.
    UpdateBuffer update(std::move(filled));
    if (!update.held()) {
        failure = texts::kUpdateNotSealed;
        return WindowState::Present;
    }
    // Hashed once, on the sealed bytes: the checks share the digest, and the history of the
    // write records it, so that the writer never hashes the update beside the write.
    const KnownSha256 sha256(checks.sha256, update.data(), length);
    update.setSha256(sha256.known());
    // Checked before the success below, which is what lets the device be written.
    failure = CheckDigests(head.claimed, {sha256, checks.sha512, checks.pinnedSha256}, update.data(), length);
    if (!failure.empty()) return WindowState::Present;
    if (signature != nullptr) {
        failure = UpdateSignatureProblem(*signature->check, sha256, head.signatureText, kSignatureHeader,
                                         update.data(), length);
        // Not the maker's update: it is not kept a moment longer than needed.
        if (!failure.empty()) return WindowState::Present;
    }
    // The whole update, checked: it is the update from now on, before anyone is told so.
    sink.take(std::move(update));
    return Completed(notifier, head, checks, signature, notices);
}

// Reads the body of a 200 response into `stream`, and checks the digests the stream made
// of it once it is whole. As DownloadBody otherwise.
WindowState StreamBody(HttpLayer& http, Notifier& notifier, BodyStream& stream, const std::string& rawHeaders,
                       const HeaderMap& headers, const DigestChecks& checks, texts::Message& failure,
                       std::vector<texts::Message>& notices, MakerSignature* signature)
{
    BodyHead head;
    // Nothing of the body is held: no length is too large for memory.
    failure = ReadBodyHead(http, rawHeaders, headers, signature, std::numeric_limits<std::uint64_t>::max(), head);
    if (!failure.empty()) return WindowState::Present;
    const std::uint32_t length = head.length;

    if (!notifier.send(Notification::DownloadBegin, 0)) return WindowState::Gone;
    const NeededDigests needed = DigestsToCheck(head.claimed, checks);
    // The signature is made over the body's SHA-256.
    const bool sha256Needed = needed.sha256 || signature != nullptr;
    if (!stream.begin(length, sha256Needed, needed.sha512)) return WindowState::Present;

    const BodyRead read = ReadBody(
        http, notifier, length, failure, [&stream](std::uint32_t) { return stream.room(); },
        [&stream](std::uint32_t from, std::uint32_t received) { return stream.placed(received - from); });
    if (read == BodyRead::Gone) return WindowState::Gone;
    if (read != BodyRead::Whole || !stream.end()) return WindowState::Present;

    std::optional<Sha256Digest> sha256;
    std::optional<Sha512Digest> sha512;
    if (sha256Needed) sha256 = stream.sha256();
    if (needed.sha512) sha512 = stream.sha512();
    failure = CheckDigests(head.claimed, checks, sha256, sha512);
    if (!failure.empty()) return WindowState::Present;
    if (signature != nullptr) {
        failure = UpdateSignatureProblem(*signature->check, head.signatureText, kSignatureHeader, *sha256);
        if (!failure.empty()) return WindowState::Present;
    }
    return Completed(notifier, head, checks, signature, notices);
}

// The request, its answer's status and the end of a download, whatever `body` does with
// the body of a 200: body(rawHeaders, headers, failure, notices) as DownloadBody.
template <typename Body>
void RunDownload(HttpLayer& http, const std::string& server, Notifier& notifier, Body body)
{
    texts::Message failure;
    std::vector<texts::Message> notices;
    WindowState window = WindowState::Present;
    try {
        HttpObjectsGuard guard(http);
        const std::string target = BuildRequestTarget(http);
        http.openSession(kUserAgent);
        http.connect(server);
        http.openRequest("GET", target);
        http.sendRequest();

        const std::uint32_t status = http.statusCode();
        const std::string rawHeaders = http.rawHeaders();
        const HeaderMap headers = ParseRawHeaders(rawHeaders);
        if (status == kStatusOk) {
            window = body(rawHeaders, headers, failure, notices);
        } else if (status == kStatusServerError) {
            failure = ServerErrorText(headers);
            if (failure.empty()) failure = texts::kServerErrorWithoutText;
        } else {
            failure = StatusText(status);
        }
    } catch (const HttpError& error) {
        failure = error.description.empty() ? LayerErrorWithoutTextText(error.code) : error.description;
    }

    // With the window gone nobody is left to read a message or a completion.
    if (window == WindowState::Gone) return;
    if (failure.empty() && !notices.empty()) {
        for (const texts::Message& notice : notices) notifier.showMessage(notice);
        notifier.send(Notification::DownloadComplete, 1);
        return;
    }
    if (failure.empty()) return;
    notifier.showMessage(failure);
    notifier.send(Notification::DownloadComplete, 0);
}

}  // namespace

void DownloadWorker(HttpLayer& http, const std::string& server, Notifier& notifier, UpdateSink& sink,
                    const Sha256& sha256, const DownloadChecks& checks)
{
    RunDownload(http, server, notifier, [&](const std::string& rawHeaders, const HeaderMap& headers,
                                            texts::Message& failure, std::vector<texts::Message>& notices) {
        return DownloadBody(http, notifier, sink, rawHeaders, headers, {sha256, checks.sha512, checks.pinnedSha256},
                            failure, notices, checks.signature);
    });
}

void StreamWorker(HttpLayer& http, const std::string& server, Notifier& notifier, BodyStream& stream,
                  const Sha256& sha256, const DownloadChecks& checks)
{
    RunDownload(http, server, notifier, [&](const std::string& rawHeaders, const HeaderMap& headers,
                                            texts::Message& failure, std::vector<texts::Message>& notices) {
        return StreamBody(http, notifier, stream, rawHeaders, headers,
                          {sha256, checks.sha512, checks.pinnedSha256}, failure, notices, checks.signature);
    });
}
