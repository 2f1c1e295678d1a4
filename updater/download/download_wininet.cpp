#include "download/download_wininet.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <climits>
#include <cwctype>

#include "core/texts.h"
#include "core/utf8_text.h"
#include "core/wide_text_win32.h"
#include "download/body_framing.h"
#include "download/redirect_rule.h"
#include "download/server_setting.h"

namespace {

constexpr DWORD kContext = 1;
constexpr DWORD kDescriptionSize = 1024;  // characters, the terminating NUL included
constexpr DWORD kBodyPiece = 16 * 1024;
// How much sooner than the stall time a time-out may end a wait, by the timers' grain.
constexpr DWORD kTimerSlackMs = 250;

std::wstring TrimTrailingSpace(std::wstring text)
{
    while (!text.empty() && std::iswspace(text.back())) text.pop_back();
    return text;
}

// WinINet's own words for an error; for an error the server explained (extended
// error), the server's words.
std::string DescribeInternetError(DWORD code)
{
    if (code == ERROR_INTERNET_EXTENDED_ERROR) {
        DWORD serverError = 0;
        DWORD length = 0;
        InternetGetLastResponseInfoW(&serverError, nullptr, &length);
        if (length > 0) {
            std::wstring text(length + 1, L'\0');
            DWORD size = static_cast<DWORD>(text.size());
            if (InternetGetLastResponseInfoW(&serverError, text.data(), &size)) {
                text.resize(std::min<std::size_t>(size, text.size()));
                return Utf8FromWide(TrimTrailingSpace(text));
            }
        }
    }
    wchar_t text[kDescriptionSize] = {};
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       GetModuleHandleW(L"wininet.dll"), code, 0, text, kDescriptionSize, nullptr);
    if (length == 0) return {};
    return Utf8FromWide(TrimTrailingSpace(std::wstring(text, length)));
}

// The errors of a server certificate that WinINet refused (Wine reports an authority it
// does not trust as a failed revocation check), with WinINet's names for them.
struct CertificateError {
    DWORD code;
    const char* name;
};
constexpr CertificateError kCertificateErrors[] = {
    {ERROR_INTERNET_SEC_CERT_DATE_INVALID, "ERROR_INTERNET_SEC_CERT_DATE_INVALID"},
    {ERROR_INTERNET_SEC_CERT_CN_INVALID, "ERROR_INTERNET_SEC_CERT_CN_INVALID"},
    {ERROR_INTERNET_INVALID_CA, "ERROR_INTERNET_INVALID_CA"},
    {ERROR_INTERNET_SEC_CERT_ERRORS, "ERROR_INTERNET_SEC_CERT_ERRORS"},
    {ERROR_INTERNET_SEC_CERT_NO_REV, "ERROR_INTERNET_SEC_CERT_NO_REV"},
    {ERROR_INTERNET_SEC_CERT_REV_FAILED, "ERROR_INTERNET_SEC_CERT_REV_FAILED"},
    {ERROR_INTERNET_SEC_INVALID_CERT, "ERROR_INTERNET_SEC_INVALID_CERT"},
    {ERROR_INTERNET_SEC_CERT_REVOKED, "ERROR_INTERNET_SEC_CERT_REVOKED"},
    {ERROR_INTERNET_SECURITY_CHANNEL_ERROR, "ERROR_INTERNET_SECURITY_CHANNEL_ERROR"},
};

std::string WithoutFinalStop(std::string text)
{
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
    return text;
}

// The text of an error: the stall rule's for a time-out, the certificate named as the
// reason for a refused one (WinINet's words after it, or its name for the error where it
// has none), WinINet's own words for the rest.
HttpError InternetError(DWORD code, std::chrono::seconds stallTime)
{
    if (code == ERROR_INTERNET_TIMEOUT) return HttpError{static_cast<long>(code), StalledText(stallTime)};
    for (const CertificateError& error : kCertificateErrors) {
        if (error.code != code) continue;
        std::string reason = WithoutFinalStop(DescribeInternetError(code));
        if (reason.empty()) reason = "WinINet error " + std::to_string(code) + " (" + error.name + ")";
        return HttpError{static_cast<long>(code), texts::Message(texts::kUntrustedServer, {reason})};
    }
    return HttpError{static_cast<long>(code), texts::Message::Outside(DescribeInternetError(code))};
}

// The error of a call that waited the stall time: WinINet's time-out, whichever way it
// reports it (Wine passes on the socket's WSAETIMEDOUT, or says the connection ended).
DWORD StallOr(DWORD error, bool waitedStallTime)
{
    constexpr DWORD kSocketTimedOut = 10060;  // WSAETIMEDOUT
    const bool timeout =
        error == ERROR_INTERNET_TIMEOUT || error == kSocketTimedOut || error == ERROR_INTERNET_CONNECTION_ABORTED;
    return waitedStallTime && timeout ? ERROR_INTERNET_TIMEOUT : error;
}

// The system's ANSI code page, the one a Windows server's words in a legacy code page were
// written in. Not GetACP(): the program's own code page is set by its manifest (below).
UINT SystemAnsiCodePage()
{
    DWORD codePage = 0;
    if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                       reinterpret_cast<LPWSTR>(&codePage), sizeof codePage / sizeof(wchar_t)) == 0 ||
        codePage == 0)
        return CP_ACP;
    return codePage;
}

// The head's bytes as the logic reads them: UTF-8 where they are UTF-8, and a run that is
// not, in the system's ANSI code page, each of its characters whole (a double-byte code
// page's second byte may be an ASCII one).
std::string HeadText(std::string_view bytes)
{
    static const UINT codePage = SystemAnsiCodePage();
    return ReadAsUtf8(
        bytes,
        [](std::string_view run) {
            if (run.size() > INT_MAX) return std::string();
            const int length = static_cast<int>(run.size());
            const int needed = MultiByteToWideChar(codePage, 0, run.data(), length, nullptr, 0);
            if (needed <= 0) return std::string();
            std::wstring wide(static_cast<std::size_t>(needed), L'\0');
            MultiByteToWideChar(codePage, 0, run.data(), length, wide.data(), needed);
            return Utf8FromWide(wide);
        },
        [](std::string_view rest) {
            const bool lead = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(rest.front()));
            return lead && rest.size() > 1 ? std::size_t{2} : std::size_t{1};
        });
}

// A query of the request's head in the head's own bytes, as the logic reads text; nullopt
// when absent. WinINet hands the head to the ANSI function in the program's ANSI code
// page. Where WinINet keeps the head as text of that code page (Wine does), a double-byte
// code page loses every pair that is not one of its characters (most of a UTF-8 text in
// Japanese, read in code page 932). So the program's manifest sets a code page in which
// each byte is a character of its own (1252, that of "en-US"): the head comes back byte
// for byte, and is read here as UTF-8 or in the system's code page.
std::optional<std::string> QueryText(HINTERNET request, DWORD query)
{
    DWORD bytes = 0;
    if (HttpQueryInfoA(request, query, nullptr, &bytes, nullptr) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
        bytes == 0)
        return std::nullopt;
    std::string text(bytes + 1, '\0');
    DWORD size = static_cast<DWORD>(text.size());
    if (!HttpQueryInfoA(request, query, text.data(), &size, nullptr)) return std::nullopt;
    text.resize(std::min<std::size_t>(size, text.size()));
    return HeadText(text);
}

}  // namespace

void WinInetAbort::abortAll()
{
    m_aborted.store(true);
    std::lock_guard lock(m_mutex);
    for (WinInetHttpLayer* layer : m_layers) layer->closeHandles();
}

void WinInetAbort::attach(WinInetHttpLayer* layer)
{
    std::lock_guard lock(m_mutex);
    m_layers.push_back(layer);
}

void WinInetAbort::detach(WinInetHttpLayer* layer)
{
    std::lock_guard lock(m_mutex);
    m_layers.erase(std::remove(m_layers.begin(), m_layers.end(), layer), m_layers.end());
}

WinInetHttpLayer::WinInetHttpLayer(WinInetAbort* abort, const std::atomic<bool>* cancel, std::chrono::seconds stallTime)
    : m_abort(abort), m_cancel(cancel), m_stallTime(std::max(stallTime, std::chrono::seconds(1)))
{
    if (m_abort != nullptr) m_abort->attach(this);
}

WinInetHttpLayer::~WinInetHttpLayer()
{
    // Detached first, so that an abort running now has finished with this object.
    if (m_abort != nullptr) m_abort->detach(this);
    closeHandles();
}

bool WinInetHttpLayer::cancelled() const
{
    return (m_abort != nullptr && m_abort->aborted()) || (m_cancel != nullptr && m_cancel->load());
}

void WinInetHttpLayer::throwIfCancelled() const
{
    if (cancelled()) throw HttpError{static_cast<long>(ERROR_INTERNET_OPERATION_CANCELLED), kCancelledText};
}

void WinInetHttpLayer::throwInternetError(unsigned long code) const
{
    throwIfCancelled();  // an abort ends the call that waits with an error of its own
    throw InternetError(code, m_stallTime);
}

void WinInetHttpLayer::adopt(Handle& slot, Handle handle)
{
    std::lock_guard lock(m_handleMutex);
    if (cancelled()) {
        InternetCloseHandle(handle);
        throw HttpError{static_cast<long>(ERROR_INTERNET_OPERATION_CANCELLED), kCancelledText};
    }
    slot = handle;
}

WinInetHttpLayer::Handle WinInetHttpLayer::current(const Handle& slot)
{
    std::lock_guard lock(m_handleMutex);
    return slot;
}

void WinInetHttpLayer::closeHandles() noexcept
{
    std::lock_guard lock(m_handleMutex);
    // The request, the connection, the session: the reverse of their opening.
    for (Handle* slot : {&m_request, &m_connection, &m_session}) {
        if (*slot != nullptr) InternetCloseHandle(*slot);
        *slot = nullptr;
    }
}

std::string WinInetHttpLayer::canonicalizeQueryComponent(const std::string& text)
{
    const std::wstring wide = WideFromUtf8(text);
    wchar_t canonical[kDescriptionSize] = {};
    DWORD length = kDescriptionSize;
    if (!InternetCanonicalizeUrlW(wide.c_str(), canonical, &length, ICU_BROWSER_MODE))
        throwInternetError(GetLastError());
    return Utf8FromWide(std::wstring_view(canonical, std::min<DWORD>(length, kDescriptionSize - 1)));
}

void WinInetHttpLayer::openSession(const std::string& userAgent)
{
    throwIfCancelled();
    const std::wstring agent = WideFromUtf8(userAgent);
    const HINTERNET session = InternetOpenW(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (session == nullptr) throwInternetError(GetLastError());
    adopt(m_session, session);
    setStallTime(session);
}

void WinInetHttpLayer::setStallTime(Handle handle)
{
    // The stall rule: every wait for the server's bytes (the head after the request, each
    // piece of the body) ends after the stall time without one. Set on the session, which
    // Windows hands down to its requests, and on each request, where Wine reads it.
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(m_stallTime).count();
    DWORD timeout = static_cast<DWORD>(std::min<long long>(milliseconds, MAXDWORD));
    InternetSetOptionW(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
    InternetSetOptionW(handle, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
}

void WinInetHttpLayer::connect(const std::string& server)
{
    throwIfCancelled();
    const std::optional<ServerAddress> address = ParseServerSetting(server);
    if (!address) throw HttpError{static_cast<long>(ERROR_INTERNET_INVALID_URL), InvalidServerSettingText(server)};
    std::string host = address->host;
    if (host.size() > 2 && host.front() == '[') host = host.substr(1, host.size() - 2);  // an IPv6 address
    m_host = WideFromUtf8(host);
    m_port = address->port;
    m_tls = address->tls;
    openConnection();
}

void WinInetHttpLayer::openConnection()
{
    const HINTERNET connection = InternetConnectW(current(m_session), m_host.c_str(), m_port, nullptr, nullptr,
                                                  INTERNET_SERVICE_HTTP, 0, kContext);
    if (connection == nullptr) throwInternetError(GetLastError());
    adopt(m_connection, connection);
}

void WinInetHttpLayer::openRequest(const std::string& verb, const std::string& target)
{
    throwIfCancelled();
    m_verb = verb;
    m_target = target;
    openRequestHandle();
}

void WinInetHttpLayer::openRequestHandle()
{
    const std::wstring wideVerb = WideFromUtf8(m_verb);
    const std::wstring wideTarget = WideFromUtf8(m_target);
    // Redirects are judged here, not followed by WinINet; the update is neither kept in
    // the system's web cache nor taken from it.
    DWORD flags = INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_CACHE_WRITE |
                  INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_UI;
    if (m_tls) flags |= INTERNET_FLAG_SECURE;
    // No accept types, no referer; the version is given, so the request line says
    // HTTP/1.0 whatever WinINet's own default is.
    const HINTERNET request = HttpOpenRequestW(current(m_connection), wideVerb.c_str(), wideTarget.c_str(), L"HTTP/1.0",
                                               nullptr, nullptr, flags, kContext);
    if (request == nullptr) throwInternetError(GetLastError());
    adopt(m_request, request);
    setStallTime(request);
}

bool WinInetHttpLayer::waitedStallTime(unsigned long since) const
{
    // GetTickCount, not its 64-bit form, which Windows XP lacks; the difference is right
    // across its wrap after 49 days.
    const DWORD waited = GetTickCount() - since;
    const auto stall = std::chrono::duration_cast<std::chrono::milliseconds>(m_stallTime).count();
    return waited + kTimerSlackMs >= stall;
}

std::string WinInetHttpLayer::currentUrl() const
{
    std::string host = Utf8FromWide(m_host);
    if (host.find(':') != std::string::npos) host = "[" + host + "]";  // an IPv6 address
    return std::string(m_tls ? "https://" : "http://") + host + ":" + std::to_string(m_port) + m_target;
}

void WinInetHttpLayer::sendRequest()
{
    for (;;) {
        throwIfCancelled();
        const DWORD sent = GetTickCount();
        if (!HttpSendRequestW(current(m_request), nullptr, 0, nullptr, 0))
            throwInternetError(StallOr(GetLastError(), waitedStallTime(sent)));
        // Wine may end the wait for a head that never comes as if an empty answer had come.
        if (statusCode() == 0 && waitedStallTime(sent)) throwInternetError(ERROR_INTERNET_TIMEOUT);
        const std::string location = QueryText(current(m_request), HTTP_QUERY_LOCATION).value_or(std::string());
        switch (ClassifyResponse(statusCode(), location, m_tls)) {
        case RedirectStep::Final: return;
        case RedirectStep::RefusePlainHttp:
            throw HttpError{static_cast<long>(ERROR_HTTP_REDIRECT_FAILED), RedirectToPlainHttpText(location)};
        case RedirectStep::RefuseNotHttp:
            throw HttpError{static_cast<long>(ERROR_HTTP_REDIRECT_FAILED), RedirectNotHttpText(location)};
        case RedirectStep::Follow:
            if (++m_redirects > kMaxRedirects)
                throw HttpError{static_cast<long>(ERROR_HTTP_REDIRECT_FAILED), TooManyRedirectsText()};
            follow(location);
            break;
        }
    }
}

void WinInetHttpLayer::follow(const std::string& location)
{
    const auto unreadable = [&location] {
        return HttpError{static_cast<long>(ERROR_INTERNET_INVALID_URL), RedirectUnreadableText(location)};
    };
    // The Location read against the address asked, with what may not stand in an address
    // (spaces, say) escaped.
    const std::wstring base = WideFromUtf8(currentUrl());
    const std::wstring relative = WideFromUtf8(location);
    std::wstring combined(INTERNET_MAX_URL_LENGTH + 1, L'\0');
    DWORD length = static_cast<DWORD>(combined.size());
    if (!InternetCombineUrlW(base.c_str(), relative.c_str(), combined.data(), &length, 0)) throw unreadable();
    combined.resize(std::min<std::size_t>(length, combined.size()));

    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = 1;
    parts.dwUrlPathLength = 1;
    parts.dwExtraInfoLength = 1;
    if (!InternetCrackUrlW(combined.c_str(), static_cast<DWORD>(combined.size()), 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) ||
        parts.dwHostNameLength == 0)
        throw unreadable();
    std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    if (host.size() > 2 && host.front() == L'[') host = host.substr(1, host.size() - 2);
    std::wstring target = parts.dwUrlPathLength > 0 ? std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) : L"/";
    if (parts.dwExtraInfoLength > 0) target.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    const auto hash = target.find(L'#');
    if (hash != std::wstring::npos) target.erase(hash);

    // Each redirect on a new connection: the redirect's body is never read, and a server
    // that keeps its connection open is not waited for.
    {
        std::lock_guard lock(m_handleMutex);
        for (Handle* slot : {&m_request, &m_connection}) {
            if (*slot != nullptr) InternetCloseHandle(*slot);
            *slot = nullptr;
        }
    }
    throwIfCancelled();
    m_host = host;
    m_port = parts.nPort;
    m_tls = parts.nScheme == INTERNET_SCHEME_HTTPS;
    m_target = Utf8FromWide(target);
    openConnection();
    openRequestHandle();
}

std::uint32_t WinInetHttpLayer::statusCode()
{
    DWORD status = 0;
    DWORD size = sizeof status;
    HttpQueryInfoW(current(m_request), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
    return status;
}

std::string WinInetHttpLayer::rawHeaders()
{
    std::string block = QueryText(current(m_request), HTTP_QUERY_RAW_HEADERS).value_or(std::string());
    // Whatever WinINet counts, the block handed on ends each line with one NUL and the
    // whole with one more.
    while (!block.empty() && block.back() == '\0') block.pop_back();
    if (block.empty()) return {};
    block.append(2, '\0');
    return block;
}

std::optional<std::uint64_t> WinInetHttpLayer::contentLength()
{
    // Read from the head as every layer reads it (a number query would also cut a length
    // beyond 32 bits down to a wrong one).
    return AnnouncedContentLength(rawHeaders());
}

std::size_t WinInetHttpLayer::read(std::uint8_t* destination, std::size_t length)
{
    throwIfCancelled();
    if (length == 0) return 0;
    // Straight into the caller's block, at most one piece per call; WinINet ends the body
    // at its Content-Length by itself.
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(length, kBodyPiece));
    DWORD placed = 0;
    const DWORD asking = GetTickCount();
    if (!InternetReadFile(current(m_request), destination, asked, &placed))
        throwInternetError(StallOr(GetLastError(), waitedStallTime(asking)));
    // Wine may end a wait that saw nothing for the stall time as if the body had ended there.
    if (placed == 0 && waitedStallTime(asking)) throwInternetError(ERROR_INTERNET_TIMEOUT);
    return placed;  // 0 at the end of the body
}

void WinInetHttpLayer::close() noexcept
{
    closeHandles();
}
