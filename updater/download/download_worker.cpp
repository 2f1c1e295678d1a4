#include "download/download_worker.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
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
    if (headers.contains(kServerErrorHeader)) return headers.value(kServerErrorHeader);
    const auto others = headers.entriesIgnoringCase(kServerErrorHeader);
    return others.empty() ? texts::Message() : texts::Message(others.front().second);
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

// Reads the body of a 200 response into a new block of `sink`'s, and hands it over as the
// update once it is whole and checked. Sets `failure` when the body cannot be taken as the
// update. A body that is the update is
// completed at once, unless there is something to say of it first: then `notices` holds
// it, and the run shows it and completes once the HTTP objects are closed.
WindowState DownloadBody(HttpLayer& http, Notifier& notifier, UpdateSink& sink, const std::string& rawHeaders,
                         const HeaderMap& headers, const DigestChecks& checks, texts::Message& failure,
                         std::vector<texts::Message>& notices, MakerSignature* signature)
{
    const std::optional<std::uint64_t> announced = http.contentLength();
    // An answer that is plainly not an update is refused before anything else is asked of it.
    failure = UpdateAnswerProblem(rawHeaders, announced);
    if (!failure.empty()) return WindowState::Present;

    // A body encoded or framed two ways is refused before any of it is fetched.
    failure = CheckBodyFraming(rawHeaders);
    if (!failure.empty()) return WindowState::Present;

    // A digest header that cannot be read fails the download before any of it is fetched.
    const ClaimedDigests claimed = ReadClaimedDigests(headers);
    if (!claimed.unreadable.empty()) {
        failure = claimed.unreadable;
        return WindowState::Present;
    }

    // With the maker's key set, an answer whose signature cannot be one is refused before
    // any of it is fetched.
    const std::string signatureText = signature != nullptr ? SignatureHeaderText(headers) : std::string();
    if (signature != nullptr) {
        failure = SignatureFormProblem(*signature->check, signatureText, kSignatureHeader);
        if (!failure.empty()) return WindowState::Present;
    }
    if (!announced) {
        failure = texts::kNoLength;
        return WindowState::Present;
    }
    if (*announced > std::numeric_limits<std::uint32_t>::max()) {
        failure = TooLargeText(*announced);
        return WindowState::Present;
    }
    const auto length = static_cast<std::uint32_t>(*announced);
    // A length this machine could never hold is refused now, before any room is made.
    if (length > sink.mostHeld()) {
        failure = NoMemoryText(length);
        return WindowState::Present;
    }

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
    // that has memory; the user sees the same percentages as ever (see
    // ProgressTracker::arrived).
    ProgressTracker progress;
    std::uint32_t received = 0;
    while (received < length) {
        if (received == filled->reached() && !filled->reach(received + 1)) {
            failure = NoMemoryText(length);
            return WindowState::Present;
        }
        const std::size_t placed = http.read(block + received, filled->reached() - received);
        if (placed == 0) break;
        const std::uint32_t from = received;
        received += static_cast<std::uint32_t>(placed);
        sink.arrived(received);
        const bool windowPresent = progress.arrived(from, received, length, [&notifier](int percentage) {
            return notifier.send(Notification::DownloadProgress, static_cast<std::uint32_t>(percentage));
        });
        if (!windowPresent) return WindowState::Gone;
    }
    if (received < length) {
        failure = EndedEarlyText(received, length);
        return WindowState::Present;
    }

    // A body that goes on past the announced length is not the update the server meant.
    std::uint8_t beyond[kBeyondReadSize];
    if (http.read(beyond, sizeof beyond) != 0) {
        failure = TooLongText(length);
        return WindowState::Present;
    }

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
    failure = CheckDigests(claimed, {sha256, checks.sha512, checks.pinnedSha256}, update.data(), length);
    if (!failure.empty()) return WindowState::Present;
    if (signature != nullptr) {
        failure = UpdateSignatureProblem(*signature->check, sha256, signatureText, kSignatureHeader, update.data(),
                                         length);
        // Not the maker's update: it is not kept a moment longer than needed.
        if (!failure.empty()) return WindowState::Present;
        signature->verifiedText = signatureText;
    }
    // The whole update, checked: it is the update from now on, before anyone is told so.
    sink.take(std::move(update));
    // A digest that could not be checked is said, never passed over in silence.
    notices = UncheckedDigestTexts(claimed, checks.sha512 != nullptr);
    if (!notices.empty()) return WindowState::Present;

    return notifier.send(Notification::DownloadComplete, 1) ? WindowState::Present : WindowState::Gone;
}

}  // namespace

void DownloadWorker(HttpLayer& http, const std::string& server, Notifier& notifier, UpdateSink& sink,
                    const Sha256& sha256, const DownloadChecks& checks)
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
            window = DownloadBody(http, notifier, sink, rawHeaders, headers,
                                  {sha256, checks.sha512, checks.pinnedSha256}, failure, notices, checks.signature);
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
