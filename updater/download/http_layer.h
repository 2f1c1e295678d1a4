#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/message.h"

// An error of the HTTP layer: the layer's code and its description of it (which may be
// empty when the layer has none): a catalogue text, or the library's own reason as words.
struct HttpError {
    long code = 0;
    texts::Message description;
};

// The operations of the HTTP layer that the download uses, in calling order. Every
// operation but the queries reports failure by throwing HttpError.
class HttpLayer {
public:
    virtual ~HttpLayer() = default;

    // The canonical form of one query name or value (URL-unsafe characters escaped).
    virtual std::string canonicalizeQueryComponent(const std::string& text) = 0;

    virtual void openSession(const std::string& userAgent) = 0;
    // `server` is the update server setting: host[:port] (port 80 when absent).
    virtual void connect(const std::string& server) = 0;
    virtual void openRequest(const std::string& verb, const std::string& target) = 0;
    // Sends the request; returns once the response head has arrived, whatever its status.
    virtual void sendRequest() = 0;

    virtual std::uint32_t statusCode() = 0;
    // The response head: the status line and each header line, each followed by one NUL,
    // and one more NUL after the last line; no CR or LF. Empty when unavailable.
    virtual std::string rawHeaders() = 0;
    // The Content-Length as announced; nullopt when the header is absent or unreadable.
    virtual std::optional<std::uint64_t> contentLength() = 0;

    // Places up to `length` bytes of the body at `destination`; 0 at the end of the body.
    virtual std::size_t read(std::uint8_t* destination, std::size_t length) = 0;

    // Closes the request, the connection and the session, as far as they were opened.
    // Never throws.
    virtual void close() noexcept = 0;
};

// Makes the HTTP layer of one download; the flag asks a running download to stop.
using HttpLayerFactory = std::function<std::unique_ptr<HttpLayer>(const std::atomic<bool>& cancel)>;
