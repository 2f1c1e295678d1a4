#include "download/download_wininet.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <climits>
#include <cwctype>
#include <limits>

#include "core/wide_text_win32.h"
#include "download/server_setting.h"

namespace {

constexpr DWORD kContext = 1;
constexpr DWORD kDescriptionSize = 1024;  // characters, the terminating NUL included
constexpr DWORD kBodyPiece = 16 * 1024;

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

[[noreturn]] void ThrowInternetError(DWORD code)
{
    throw HttpError{static_cast<long>(code), DescribeInternetError(code)};
}

// The bytes WinINet decoded into `text`: it reads the head as bytes and widens it with the
// system's ANSI code page for the W functions. Encoded back with that code page they are
// the server's own bytes again, which are UTF-8 when the server's words are, and otherwise
// shown escaped (core/shown_text.h), rather than as letters of that code page.
std::string ServerBytes(std::wstring_view text)
{
    if (text.empty() || text.size() > INT_MAX) return {};
    const int length = static_cast<int>(text.size());
    const int needed = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), length, bytes.data(), needed, nullptr, nullptr);
    return bytes;
}

std::optional<std::uint64_t> ParseLength(std::wstring_view text)
{
    while (!text.empty() && std::iswspace(text.front())) text.remove_prefix(1);
    while (!text.empty() && std::iswspace(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t number = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - L'0');
        // A length too large to count is still a length: the worker refuses it as such.
        if (number > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::numeric_limits<std::uint64_t>::max();
        number = number * 10 + digit;
    }
    return number;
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

WinInetHttpLayer::WinInetHttpLayer(WinInetAbort* abort, const std::atomic<bool>* cancel)
    : m_abort(abort), m_cancel(cancel)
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
        ThrowInternetError(GetLastError());
    return Utf8FromWide(std::wstring_view(canonical, std::min<DWORD>(length, kDescriptionSize - 1)));
}

void WinInetHttpLayer::openSession(const std::string& userAgent)
{
    throwIfCancelled();
    const std::wstring agent = WideFromUtf8(userAgent);
    const HINTERNET session = InternetOpenW(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (session == nullptr) ThrowInternetError(GetLastError());
    adopt(m_session, session);
}

void WinInetHttpLayer::connect(const std::string& server)
{
    throwIfCancelled();
    const std::optional<ServerAddress> address = ParseServerSetting(server);
    if (!address) throw HttpError{static_cast<long>(ERROR_INTERNET_INVALID_URL), InvalidServerSettingText(server)};
    std::string host = address->host;
    if (host.size() > 2 && host.front() == '[') host = host.substr(1, host.size() - 2);  // an IPv6 address
    m_tls = address->tls;

    const std::wstring wideHost = WideFromUtf8(host);
    const HINTERNET connection = InternetConnectW(current(m_session), wideHost.c_str(), address->port, nullptr, nullptr,
                                                  INTERNET_SERVICE_HTTP, 0, kContext);
    if (connection == nullptr) ThrowInternetError(GetLastError());
    adopt(m_connection, connection);
}

void WinInetHttpLayer::openRequest(const std::string& verb, const std::string& target)
{
    throwIfCancelled();
    const std::wstring wideVerb = WideFromUtf8(verb);
    const std::wstring wideTarget = WideFromUtf8(target);
    DWORD flags = INTERNET_FLAG_EXISTING_CONNECT;
    if (m_tls) flags |= INTERNET_FLAG_SECURE;
    // No accept types, no referer; the version is given, so the request line says
    // HTTP/1.0 whatever WinINet's own default is.
    const HINTERNET request = HttpOpenRequestW(current(m_connection), wideVerb.c_str(), wideTarget.c_str(), L"HTTP/1.0",
                                               nullptr, nullptr, flags, kContext);
    if (request == nullptr) ThrowInternetError(GetLastError());
    adopt(m_request, request);
}

void WinInetHttpLayer::sendRequest()
{
    throwIfCancelled();
    if (!HttpSendRequestW(current(m_request), nullptr, 0, nullptr, 0)) {
        const DWORD error = GetLastError();
        throwIfCancelled();  // an abort ends the call with an error of its own
        ThrowInternetError(error);
    }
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
    const HINTERNET request = current(m_request);
    DWORD bytes = 0;
    HttpQueryInfoW(request, HTTP_QUERY_RAW_HEADERS, nullptr, &bytes, nullptr);
    if (bytes == 0) return {};
    std::wstring block(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = static_cast<DWORD>(block.size() * sizeof(wchar_t));
    if (!HttpQueryInfoW(request, HTTP_QUERY_RAW_HEADERS, block.data(), &size, nullptr)) return {};
    block.resize(std::min<std::size_t>(size / sizeof(wchar_t), block.size()));
    // Whatever WinINet counts in, the block handed on ends each line with one NUL and
    // the whole with one more.
    while (!block.empty() && block.back() == L'\0') block.pop_back();
    if (block.empty()) return {};
    block.append(2, L'\0');
    return ServerBytes(block);
}

std::optional<std::uint64_t> WinInetHttpLayer::contentLength()
{
    // Read as text: a number query would cut a length beyond 32 bits down to a wrong one.
    wchar_t text[64] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    if (!HttpQueryInfoW(current(m_request), HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) return std::nullopt;
    return ParseLength(std::wstring_view(text, size / sizeof(wchar_t)));
}

std::size_t WinInetHttpLayer::read(std::uint8_t* destination, std::size_t length)
{
    throwIfCancelled();
    if (length == 0) return 0;
    // Straight into the caller's block, at most one piece per call; WinINet ends the body
    // at its Content-Length by itself.
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(length, kBodyPiece));
    DWORD placed = 0;
    if (!InternetReadFile(current(m_request), destination, asked, &placed)) {
        const DWORD error = GetLastError();
        throwIfCancelled();
        ThrowInternetError(error);
    }
    return placed;  // 0 at the end of the body
}

void WinInetHttpLayer::close() noexcept
{
    closeHandles();
}
