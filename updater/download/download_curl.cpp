#include "download/download_curl.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <limits>
#include <mutex>
#include <string_view>
#include <vector>

#include "core/ascii_text.h"
#include "core/texts.h"
#include "download/body_framing.h"
#include "download/header_map.h"
#include "download/redirect_rule.h"
#include "download/server_setting.h"
#include "download/socket_arrivals_linux.h"
#include "download/stall_rule.h"

namespace {

// libcurl hands the body over in pieces of up to this size; larger pieces mean fewer
// round trips through the event loop for a large update.
constexpr long kReceiveBufferSize = 256 * 1024;
// While a plain-HTTP body of known length comes, its socket counts as readable only once this
// much has arrived (or the rest of the body, if less): a proxy that passes the body on in
// small sends otherwise wakes the transfer, and costs a poll and a receive, for each of them.
constexpr std::size_t kBodyWakeBytes = 128 * 1024;
// How many of the bytes past the announced length are kept to be handed out: any one of
// them tells the worker the body is too long.
constexpr std::size_t kExcessKept = 16;
// The most a response's head may hold, its interim heads included: libcurl's own limit of
// one header line, so that a head refused here and a line libcurl refuses (as being out of
// memory) are the same fault to the user.
constexpr std::size_t kMaxHeadBytes = CURL_MAX_HTTP_HEADER;

void InitialiseCurlOnce()
{
    static std::once_flag once;
    static CURLcode result = CURLE_OK;
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (result != CURLE_OK) throw HttpError{result, texts::Message::Outside(curl_easy_strerror(result))};
}

std::string_view StripLineEnd(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return line;
}

// The code of a status line "HTTP/x.y NNN ...", or 0.
unsigned StatusOfLine(std::string_view line)
{
    const auto space = line.find(' ');
    if (space == std::string_view::npos || line.size() < space + 4) return 0;
    unsigned code = 0;
    for (std::size_t i = space + 1; i < space + 4; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(line[i]))) return 0;
        code = code * 10 + static_cast<unsigned>(line[i] - '0');
    }
    return code;
}

texts::Message HeadTooLargeText()
{
    return texts::Message(texts::kHeadTooLarge, {std::to_string(kMaxHeadBytes)});
}

// A request target that cannot be misread on the request line: an absolute path with
// visible characters only, and no fragment.
bool IsPlainTarget(std::string_view target)
{
    return !target.empty() && target.front() == '/' &&
           std::all_of(target.begin(), target.end(), [](char c) { return c > 0x20 && c < 0x7f && c != '#'; });
}

}  // namespace

struct CurlHttpLayer::Transfer {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    bool added = false;

    std::string userAgent;
    std::optional<ServerAddress> server;
    char errorText[CURL_ERROR_SIZE] = {};

    // The head of the response being received; replaced when an interim (1xx) head is
    // followed by the final one.
    std::string head;
    unsigned headStatus = 0;
    bool headComplete = false;
    // The bytes of every head of this request so far, as they arrived.
    std::size_t headBytes = 0;
    // The first Location of that head once it is whole, and why a redirect was refused
    // (empty if none was).
    std::string headLocation;
    texts::Message refusal;
    // Where a followed redirect sends the request next (absolute), and how many were.
    std::string followTo;
    int redirects = 0;

    // Where libcurl's write callback puts the body: the caller's destination, during a
    // read. Outside a read there is no room, and a piece that arrives is left with
    // libcurl (the transfer pauses) until the next read.
    std::uint8_t* target = nullptr;
    std::size_t room = 0;
    std::size_t placed = 0;
    bool paused = false;
    // The part of a piece that did not fit a read that asked for less than the piece:
    // handed out first by the next read. Never more than one piece.
    std::vector<std::uint8_t> spill;
    std::size_t spillPosition = 0;

    // The body ends at its announced length, whether or not the connection closes then (a
    // keep-alive server or a proxy keeps it open); without a length, when it closes.
    std::optional<std::uint64_t> announced;
    std::uint64_t bodyReceived = 0;
    bool bodyEnded = false;
    // Bytes past the announced length that came with the body (the first few of them).
    std::vector<std::uint8_t> excess;
    std::size_t excessPosition = 0;

    bool done = false;
    CURLcode result = CURLE_OK;

    // When a byte of the response last arrived, or the current wait began, once the
    // connection is made; see checkStall.
    std::chrono::steady_clock::time_point lastArrival;
    bool connected = false;
    // The connection's socket and the bytes it had received at the last look: a byte
    // counts as an arrival before libcurl has a whole header line or piece to hand over.
    curl_socket_t socket = CURL_SOCKET_BAD;
    std::uint64_t socketReceived = 0;
    // Whether the socket's wake-up threshold follows the body (see wakeForRest), and the
    // threshold set last (the kernel's own is 1 byte).
    bool wakesInBulk = false;
    std::size_t wakeBytes = 1;

    static int onSocket(void* user, curl_socket_t socket, curlsocktype purpose)
    {
        if (purpose == CURLSOCKTYPE_IPCXN) static_cast<Transfer*>(user)->socket = socket;
        return CURL_SOCKOPT_OK;
    }

    ~Transfer()
    {
        if (added) curl_multi_remove_handle(multi, easy);
        if (easy != nullptr) curl_easy_cleanup(easy);
        if (multi != nullptr) curl_multi_cleanup(multi);
    }

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto& transfer = *static_cast<Transfer*>(user);
        const std::size_t length = size * count;
        transfer.lastArrival = std::chrono::steady_clock::now();
        if (transfer.headComplete) return length;  // trailers after the body
        transfer.headBytes += length;
        if (transfer.headBytes > kMaxHeadBytes) {
            transfer.refusal = HeadTooLargeText();
            return 0;
        }

        const std::string_view line = StripLineEnd(std::string_view(data, length));
        if (line.substr(0, 5) == "HTTP/") {
            transfer.head.clear();
            transfer.headLocation.clear();
            transfer.headStatus = StatusOfLine(line);
        }
        if (line.empty()) {
            if (transfer.headStatus >= 100 && transfer.headStatus < 200) {
                transfer.head.clear();
                return length;
            }
            return transfer.endOfHead() ? length : 0;
        }
        transfer.head.append(line);
        transfer.head.push_back('\0');
        return length;
    }

    bool overTls() const
    {
        char* scheme = nullptr;
        curl_easy_getinfo(easy, CURLINFO_SCHEME, &scheme);
        return scheme != nullptr && EqualIgnoringAsciiCase(scheme, "https");
    }

    // The head of a final (non-1xx) response has ended; this decides whether it is the
    // answer or a redirect to follow. A redirect is followed by the layer itself, on a new
    // connection (sendRequest): libcurl, following by itself, would read the redirect's
    // body to its end first, and the body is framed here, not by libcurl, so on a
    // connection kept alive (a proxy, a keep-alive server) that end never comes. False
    // stops this transfer at once (libcurl then reports a write error).
    bool endOfHead()
    {
        head.push_back('\0');  // the block's end: the head is whole
        headLocation = FirstFieldValue(head, "Location");
        switch (ClassifyResponse(headStatus, headLocation, overTls())) {
        case RedirectStep::Follow:
            followTo = ResolveLocation();
            if (followTo.empty()) refusal = RedirectUnreadableText(headLocation);
            return false;
        case RedirectStep::RefusePlainHttp: refusal = RedirectToPlainHttpText(headLocation); return false;
        case RedirectStep::RefuseNotHttp: refusal = RedirectNotHttpText(headLocation); return false;
        case RedirectStep::Final: break;
        }
        headComplete = true;
        announced = AnnouncedContentLength(head);
        bodyEnded = announced == 0u;
        // Over TLS the library may hold part of a record read ahead, so the bytes left on the
        // socket can be fewer than the body's rest: a threshold could then never be reached.
        wakesInBulk = announced.has_value() && socket != CURL_SOCKET_BAD && !overTls();
        wakeForRest();
        return true;
    }

    // Sets the socket's wake-up threshold for the rest of the body: never more than the bytes
    // still to come, so that the body's last piece wakes the transfer as promptly as ever;
    // back to a single byte once the body is whole, for whatever the connection carries next.
    void wakeForRest()
    {
        if (!wakesInBulk) return;
        std::size_t wanted = 1;
        if (!bodyEnded)
            wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kBodyWakeBytes, *announced - bodyReceived));
        if (wanted == wakeBytes) return;
        if (!WakeOnceArrived(socket, wanted)) {
            wakesInBulk = false;
            return;
        }
        wakeBytes = wanted;
    }

    void wakeForAnyByte()
    {
        if (!wakesInBulk || wakeBytes == 1) return;
        if (!WakeOnceArrived(socket, 1)) wakesInBulk = false;
        wakeBytes = 1;
    }

    // The absolute address of the head's Location, read against the address asked; empty
    // when it cannot be read as one.
    std::string ResolveLocation() const
    {
        char* asked = nullptr;
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &asked);
        CURLU* url = curl_url();
        if (url == nullptr) return {};
        std::string resolved;
        char* text = nullptr;
        if (asked != nullptr && curl_url_set(url, CURLUPART_URL, asked, 0) == CURLUE_OK &&
            curl_url_set(url, CURLUPART_URL, headLocation.c_str(), CURLU_URLENCODE | CURLU_ALLOW_SPACE) == CURLUE_OK &&
            curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK) {
            resolved = text;
            curl_free(text);
        }
        curl_url_cleanup(url);
        return resolved;
    }

    // Makes the transfer ask `url` afresh, as if nothing had been received yet.
    void restartAt(const std::string& url)
    {
        curl_multi_remove_handle(multi, easy);
        added = false;
        head.clear();
        headStatus = 0;
        headComplete = false;
        headBytes = 0;
        headLocation.clear();
        followTo.clear();
        announced.reset();
        bodyReceived = 0;
        bodyEnded = false;
        done = false;
        result = CURLE_OK;
        connected = false;
        socket = CURL_SOCKET_BAD;
        socketReceived = 0;
        wakesInBulk = false;
        wakeBytes = 1;
        errorText[0] = '\0';
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto& t = *static_cast<Transfer*>(user);
        const std::size_t length = size * count;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
        if (t.bodyEnded) {
            t.keepExcess(bytes, length);
            return length;
        }
        std::size_t body = length;
        if (t.announced)
            body = static_cast<std::size_t>(std::min<std::uint64_t>(length, *t.announced - t.bodyReceived));
        if (t.placed == t.room) {
            // libcurl keeps this piece and offers it again once the transfer resumes.
            t.paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        t.lastArrival = std::chrono::steady_clock::now();
        // The one copy of the body: from libcurl's buffer into the caller's block.
        const std::size_t fits = std::min(body, t.room - t.placed);
        std::memcpy(t.target + t.placed, bytes, fits);
        t.placed += fits;
        if (fits < body) {
            t.spill.assign(bytes + fits, bytes + body);
            t.spillPosition = 0;
        }
        t.bodyReceived += body;
        if (t.announced && t.bodyReceived == *t.announced) {
            t.bodyEnded = true;
            // Bytes past the announced length that come with the body are kept: the worker
            // refuses such a body rather than take its first part for the update.
            t.keepExcess(bytes + body, length - body);
        }
        t.wakeForRest();
        return length;
    }

    void keepExcess(const std::uint8_t* bytes, std::size_t length)
    {
        const std::size_t kept = std::min(length, kExcessKept - std::min(kExcessKept, excess.size()));
        excess.insert(excess.end(), bytes, bytes + kept);
    }

    // Hands out up to `length` bytes of `from`, starting at `position`.
    static std::size_t handOut(std::vector<std::uint8_t>& from, std::size_t& position, std::uint8_t* destination,
                               std::size_t length)
    {
        const std::size_t count = std::min(length, from.size() - position);
        if (count == 0) return 0;  // an empty vector may have no storage at all
        std::memcpy(destination, from.data() + position, count);
        position += count;
        if (position == from.size()) {
            from.clear();
            position = 0;
        }
        return count;
    }

    HttpError failure() const
    {
        if (!refusal.empty()) return HttpError{result, refusal};
        long proxyAnswer = 0;
        curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &proxyAnswer);
        if (proxyAnswer >= 300)
            return HttpError{result, texts::Message(texts::kProxyRefused, {std::to_string(proxyAnswer)})};
        // libcurl refuses a header line longer than its limit as being out of memory.
        if (result == CURLE_OUT_OF_MEMORY && !headComplete) return HttpError{result, HeadTooLargeText()};
        // libcurl's reason stays as libcurl wrote it, in every language.
        texts::Message reason =
            texts::Message::Outside(errorText[0] != '\0' ? errorText : curl_easy_strerror(result));
        // libcurl's own words ("unable to get local issuer certificate") do not tell the
        // user that the server, not the network, is what was refused.
        if (result == CURLE_PEER_FAILED_VERIFICATION) reason = texts::Message(texts::kUntrustedServer, {reason});
        // Nor does "Received HTTP/0.9 when not allowed" say that the server is not one.
        if (result == CURLE_UNSUPPORTED_PROTOCOL || result == CURLE_WEIRD_SERVER_REPLY)
            reason = texts::Message(texts::kNotHttp, {reason});
        return HttpError{result, std::move(reason)};
    }

    void collectResult()
    {
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                done = true;
                result = message->data.result;
            }
        }
    }

    // libcurl's own low-speed check averages over several seconds (so a burst holds off a
    // stall, and a byte every 2 s counts as too slow), and has words of its own. This
    // counts from the last byte that reached the socket, or from the start of the wait
    // (the time the worker spends elsewhere is not the server's), once the request is
    // sent: making the connection has its own time-out.
    void checkStall(const Options& options)
    {
        const auto now = std::chrono::steady_clock::now();
        if (!connected) {
            curl_off_t pretransfer = 0;
            curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
            connected = pretransfer > 0;
            lastArrival = now;
            return;
        }
        if (socket != CURL_SOCKET_BAD) {
            const std::optional<std::uint64_t> received = BytesReceivedOnSocket(socket);
            if (received && *received != socketReceived) {
                socketReceived = *received;
                lastArrival = now;
            }
        }
        const auto stallTime = std::max(options.stallTime, std::chrono::seconds(1));
        if (now - lastArrival >= stallTime) throw HttpError{CURLE_OPERATION_TIMEDOUT, StalledText(stallTime)};
    }

    // Runs the transfer until `ready` holds or it has ended, waiting at most
    // `pollInterval` at a time so that a cancel is seen promptly.
    template <typename Ready>
    void driveUntil(Ready ready, const Options& options)
    {
        lastArrival = std::chrono::steady_clock::now();
        while (!ready() && !done) {
            if (options.cancel != nullptr && options.cancel->load())
                throw HttpError{CURLE_ABORTED_BY_CALLBACK, kCancelledText};
            int running = 0;
            CURLMcode code = curl_multi_perform(multi, &running);
            if (code != CURLM_OK) throw HttpError{code, texts::Message::Outside(curl_multi_strerror(code))};
            collectResult();
            if (bodyEnded) {
                // Bytes past the end that are already here belong to the same answer: one
                // more look, without waiting, lets the worker see a body longer than
                // announced.
                code = curl_multi_perform(multi, &running);
                if (code != CURLM_OK) throw HttpError{code, texts::Message::Outside(curl_multi_strerror(code))};
                break;
            }
            if (ready() || done) break;
            int woken = 0;
            code = curl_multi_poll(multi, nullptr, 0, static_cast<int>(options.pollInterval.count()), &woken);
            if (code != CURLM_OK) throw HttpError{code, texts::Message::Outside(curl_multi_strerror(code))};
            checkStall(options);
            // A slow network may take long to fill the threshold: what has come by the end of
            // a wait is taken as it is, so the progress the user sees lags by one wait at most.
            if (woken == 0) wakeForAnyByte();
        }
    }
};

CurlHttpLayer::CurlHttpLayer() : CurlHttpLayer(Options{}) {}

CurlHttpLayer::CurlHttpLayer(Options options) : m_options(options) {}

CurlHttpLayer::~CurlHttpLayer() = default;

std::string CurlHttpLayer::canonicalizeQueryComponent(const std::string& text)
{
    InitialiseCurlOnce();
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (escaped == nullptr)
        throw HttpError{CURLE_OUT_OF_MEMORY, texts::Message::Outside(curl_easy_strerror(CURLE_OUT_OF_MEMORY))};
    std::string result(escaped);
    curl_free(escaped);
    return result;
}

void CurlHttpLayer::openSession(const std::string& userAgent)
{
    InitialiseCurlOnce();
    m_transfer = std::make_unique<Transfer>();
    m_transfer->multi = curl_multi_init();
    if (m_transfer->multi == nullptr) throw HttpError{CURLE_OUT_OF_MEMORY, texts::kSessionNotOpened};
    m_transfer->userAgent = userAgent;
}

void CurlHttpLayer::connect(const std::string& server)
{
    if (!m_transfer) throw HttpError{CURLE_BAD_FUNCTION_ARGUMENT, texts::kNoSession};
    m_transfer->server = ParseServerSetting(server);
    if (!m_transfer->server) throw HttpError{CURLE_URL_MALFORMAT, InvalidServerSettingText(server)};
}

void CurlHttpLayer::openRequest(const std::string& verb, const std::string& target)
{
    if (!m_transfer || !m_transfer->server)
        throw HttpError{CURLE_BAD_FUNCTION_ARGUMENT, texts::kNoConnection};
    if (verb != "GET") throw HttpError{CURLE_BAD_FUNCTION_ARGUMENT, texts::kOnlyGet};
    if (!IsPlainTarget(target))
        throw HttpError{CURLE_URL_MALFORMAT, texts::Message(texts::kTargetNotValid, {target})};

    Transfer& t = *m_transfer;
    t.easy = curl_easy_init();
    if (t.easy == nullptr) throw HttpError{CURLE_OUT_OF_MEMORY, texts::kRequestNotOpened};

    const ServerAddress& server = *t.server;
    const std::string url =
        std::string(server.tls ? "https://" : "http://") + server.host + ":" + std::to_string(server.port) + target;

    CURL* easy = t.easy;
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(easy, CURLOPT_HTTP09_ALLOWED, 0L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, t.userAgent.c_str());
    // Redirects as the WinINet build has them: Transfer::endOfHead picks the ones followed,
    // and sendRequest follows them.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    // libcurl's defaults already verify; they are set here so that no later change of
    // defaults or of options can quietly turn verification off.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_options.caFile.empty()) {
        // Only these authorities: the built-in folder of system certificates is left out too.
        curl_easy_setopt(easy, CURLOPT_CAINFO, m_options.caFile.c_str());
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_options.connectTimeout.count()));
    // No low-speed limit of libcurl's: the stall time is checked here (checkStall), with
    // one rule and one text for a silent server and a stalled body alike.
    // The layer ends the body at the announced length itself (see onBody), so that bytes
    // beyond it that arrive with the body reach the worker, which refuses such a body
    // instead of taking its first part for the update. libcurl would drop them unseen.
    curl_easy_setopt(easy, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &Transfer::onSocket);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, &t);
}

void CurlHttpLayer::sendRequest()
{
    if (!m_transfer || m_transfer->easy == nullptr) throw HttpError{CURLE_BAD_FUNCTION_ARGUMENT, texts::kNoRequest};
    Transfer& t = *m_transfer;
    for (;;) {
        const CURLMcode code = curl_multi_add_handle(t.multi, t.easy);
        if (code != CURLM_OK) throw HttpError{code, texts::Message::Outside(curl_multi_strerror(code))};
        t.added = true;

        t.driveUntil([&t] { return t.headComplete || !t.followTo.empty(); }, m_options);
        if (t.followTo.empty()) break;
        if (++t.redirects > kMaxRedirects) throw HttpError{CURLE_TOO_MANY_REDIRECTS, TooManyRedirectsText()};
        const std::string next = t.followTo;
        t.restartAt(next);
    }
    if (t.headComplete) return;
    if (t.result != CURLE_OK) throw t.failure();
    throw HttpError{CURLE_GOT_NOTHING, texts::kNoAnswer};
}

std::uint32_t CurlHttpLayer::statusCode()
{
    if (!m_transfer || m_transfer->easy == nullptr) return 0;
    long status = 0;
    curl_easy_getinfo(m_transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    return static_cast<std::uint32_t>(status);
}

std::string CurlHttpLayer::rawHeaders()
{
    if (!m_transfer || !m_transfer->headComplete) return {};
    return m_transfer->head;
}

std::optional<std::uint64_t> CurlHttpLayer::contentLength()
{
    if (!m_transfer || !m_transfer->headComplete) return std::nullopt;
    return AnnouncedContentLength(m_transfer->head);
}

std::function<std::unique_ptr<HttpLayer>(const std::atomic<bool>&)> CurlHttpLayer::Factory(Options options)
{
    return [options](const std::atomic<bool>& cancel) {
        Options run = options;
        run.cancel = &cancel;
        return std::unique_ptr<HttpLayer>(std::make_unique<CurlHttpLayer>(run));
    };
}

std::size_t CurlHttpLayer::read(std::uint8_t* destination, std::size_t length)
{
    if (!m_transfer || !m_transfer->added) throw HttpError{CURLE_BAD_FUNCTION_ARGUMENT, texts::kRequestNotSent};
    Transfer& t = *m_transfer;
    if (length == 0) return 0;
    if (!t.spill.empty()) return Transfer::handOut(t.spill, t.spillPosition, destination, length);
    if (t.bodyEnded) {
        return Transfer::handOut(t.excess, t.excessPosition, destination, length);
    }

    // The body goes straight into `destination` while this read lasts.
    struct Room {
        Transfer& t;
        Room(Transfer& transfer, std::uint8_t* destination, std::size_t length) : t(transfer)
        {
            t.target = destination;
            t.room = length;
            t.placed = 0;
        }
        ~Room()
        {
            t.target = nullptr;
            t.room = 0;
        }
    } room(t, destination, length);

    if (t.paused) {
        // Hands the piece libcurl kept to onBody at once.
        t.paused = false;
        const CURLcode resumed = curl_easy_pause(t.easy, CURLPAUSE_CONT);
        if (resumed != CURLE_OK) throw HttpError{resumed, texts::Message::Outside(curl_easy_strerror(resumed))};
    }
    // Once the body has ended nothing more is asked of the network: a connection kept
    // alive would never say so.
    if (t.placed == 0 && !t.bodyEnded) t.driveUntil([&t] { return t.placed > 0 || t.bodyEnded; }, m_options);
    if (t.placed > 0) return t.placed;
    if (t.bodyEnded) {
        return Transfer::handOut(t.excess, t.excessPosition, destination, length);
    }
    if (t.result == CURLE_OK) return 0;
    // Once the whole announced body is in, a failure in closing the connection (a TLS
    // peer without close_notify, a reset) loses nothing.
    if (t.announced && t.bodyReceived >= *t.announced) return 0;
    throw t.failure();
}

void CurlHttpLayer::close() noexcept
{
    m_transfer.reset();
}
