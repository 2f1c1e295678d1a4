#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/texts.h"
#include "download/http_layer.h"

// The HTTP layer on libcurl. A read places as much of the body as has arrived straight
// into the caller's destination (libcurl's write callback copies it there: one copy), and
// the body ends at its announced length whether or not the connection closes.
//
// One object serves one download: openSession .. close, in the order of HttpLayer.
// The request is HTTP/1.0 with the given user agent and no headers of the caller's;
// redirects are followed as redirect_rule.h says; proxies come from libcurl's environment variables
// (http_proxy, https_proxy, all_proxy, no_proxy). An https:// server must present a
// certificate for its host name from a trusted authority, or nothing is asked of it.
class CurlHttpLayer final : public HttpLayer {
public:
    struct Options {
        // How long making the connection (and a TLS handshake) may take.
        std::chrono::milliseconds connectTimeout{15000};
        // A transfer from which nothing arrives for stallTime (at least 1 s), counted from
        // the sending of the request or the last byte that arrived (of the head or the
        // body), fails: "The download was too slow: nothing arrived from the update server
        // for N seconds." A slow but steady trickle is no stall.
        std::chrono::seconds stallTime{30};
        // When given, the layer looks at it while it waits for the network and, once it
        // is true, ends the wait by throwing HttpError (within about pollInterval).
        const std::atomic<bool>* cancel = nullptr;
        std::chrono::milliseconds pollInterval{100};
        // For https:// servers: a PEM file of the authorities to trust instead of the
        // system's. Empty (the product's choice) means the system's store. Either way the
        // server's certificate and host name are always verified.
        std::string caFile;
    };

    CurlHttpLayer();
    explicit CurlHttpLayer(Options options);

    // Makes one layer per download with `options`, watching the given cancel flag.
    static std::function<std::unique_ptr<HttpLayer>(const std::atomic<bool>& cancel)> Factory(Options options);
    ~CurlHttpLayer() override;
    CurlHttpLayer(const CurlHttpLayer&) = delete;
    CurlHttpLayer& operator=(const CurlHttpLayer&) = delete;

    // Escapes everything but letters, digits and "-._~".
    std::string canonicalizeQueryComponent(const std::string& text) override;

    void openSession(const std::string& userAgent) override;
    // "host[:port]", "http://host[:port]" or "https://host[:port]"; anything else is
    // refused with an HttpError whose description names the setting.
    void connect(const std::string& server) override;
    void openRequest(const std::string& verb, const std::string& target) override;
    void sendRequest() override;

    std::uint32_t statusCode() override;
    std::string rawHeaders() override;
    std::optional<std::uint64_t> contentLength() override;

    std::size_t read(std::uint8_t* destination, std::size_t length) override;

    void close() noexcept override;

    // The description of a cancelled transfer.
    static constexpr texts::Text kCancelledText = texts::kCancelled;
    // How a refused server certificate begins its description; libcurl's reason follows.
    static constexpr char kUntrustedServerText[] =
        "The update server's certificate was not accepted, so nothing was downloaded";
    // How an answer that is not HTTP begins its description; libcurl's reason follows.
    static constexpr char kNotHttpText[] = "The answer from the update server is not HTTP";
    // How a proxy's refusal to open a tunnel to an https server begins; its status follows.
    static constexpr char kProxyRefusedText[] = "The proxy refused to connect to the update server";

private:
    struct Transfer;
    Options m_options;
    std::unique_ptr<Transfer> m_transfer;
};
