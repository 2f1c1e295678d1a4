#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/texts.h"
#include "download/http_layer.h"
#include "download/stall_rule.h"

class WinInetHttpLayer;

// Lets the user-interface thread stop downloads that wait in WinINet. WinINet calls are
// synchronous; closing a download's handles from another thread ends the call that
// waits on them with an error, which the download reports like any other.
class WinInetAbort {
public:
    // Closes the handles of every download running now; every later step of a download
    // fails at once. Any thread.
    void abortAll();
    bool aborted() const { return m_aborted.load(); }

private:
    friend class WinInetHttpLayer;
    void attach(WinInetHttpLayer* layer);
    void detach(WinInetHttpLayer* layer);

    std::atomic<bool> m_aborted{false};
    std::mutex m_mutex;
    std::vector<WinInetHttpLayer*> m_layers;
};

// The HTTP layer on WinINet: one session ("Quarn Updater", the system's proxy
// settings), one connection to the update server and one GET request over HTTP/1.0,
// all synchronous. One object serves one download: openSession .. close, in the order
// of HttpLayer. Errors carry WinINet's code and its own description of it.
//
// The rules are the libcurl layer's: redirects are followed here, by redirect_rule.h, each
// on a new connection (WinINet's own following knows no limit and goes from https to
// http); nothing is kept in or taken from the system's web cache; nothing arriving for the
// stall time fails the download with the stall text; a refused certificate is named as
// the reason. The head's bytes are read as UTF-8, and only a run that is not UTF-8 in the
// system's ANSI code page.
//
// A read places up to 16 KiB of the body straight into the caller's block with one
// InternetReadFile. WinINet ends the body at its Content-Length and shows nothing past
// it, so a body longer than announced is cut there, unseen by the worker.
class WinInetHttpLayer final : public HttpLayer {
public:
    // `abort` (optional) can stop this download from another thread; so can `cancel`
    // (optional), though only between WinINet calls.
    explicit WinInetHttpLayer(WinInetAbort* abort = nullptr, const std::atomic<bool>* cancel = nullptr,
                              std::chrono::seconds stallTime = std::chrono::seconds(kDefaultStallSeconds));
    ~WinInetHttpLayer() override;
    WinInetHttpLayer(const WinInetHttpLayer&) = delete;
    WinInetHttpLayer& operator=(const WinInetHttpLayer&) = delete;

    // InternetCanonicalizeUrlW in browser mode.
    std::string canonicalizeQueryComponent(const std::string& text) override;

    void openSession(const std::string& userAgent) override;
    // "host[:port]", optionally after "http://" or "https://"; anything else is refused
    // with an HttpError whose description names the setting.
    void connect(const std::string& server) override;
    void openRequest(const std::string& verb, const std::string& target) override;
    void sendRequest() override;

    std::uint32_t statusCode() override;
    std::string rawHeaders() override;
    std::optional<std::uint64_t> contentLength() override;

    std::size_t read(std::uint8_t* destination, std::size_t length) override;

    void close() noexcept override;

    // The description of a download stopped by its abort or cancel.
    static constexpr texts::Text kCancelledText = texts::kCancelled;

private:
    friend class WinInetAbort;
    using Handle = void*;  // HINTERNET

    bool cancelled() const;
    [[noreturn]] void throwInternetError(unsigned long code) const;
    void setStallTime(Handle handle);
    // Whether the stall time has passed since `since` (GetTickCount).
    bool waitedStallTime(unsigned long since) const;
    void openConnection();
    void openRequestHandle();
    // Follows a redirect to `location`: a new connection and request for its address.
    void follow(const std::string& location);
    std::string currentUrl() const;
    void throwIfCancelled() const;
    // Takes ownership of a handle just opened, unless the download was stopped meanwhile.
    void adopt(Handle& slot, Handle handle);
    Handle current(const Handle& slot);
    void closeHandles() noexcept;

    WinInetAbort* m_abort;
    const std::atomic<bool>* m_cancel;
    std::chrono::seconds m_stallTime;
    // Where the request goes now: the setting's server, or the last redirect's address.
    std::wstring m_host;
    unsigned short m_port = 0;
    bool m_tls = false;
    std::string m_verb;
    std::string m_target;
    int m_redirects = 0;
    std::mutex m_handleMutex;
    Handle m_session = nullptr;
    Handle m_connection = nullptr;
    Handle m_request = nullptr;
};
