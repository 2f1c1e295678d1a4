#include "certificate_store_curl.h"

#include <curl/curl.h>
#include <unistd.h>

#include <memory>
#include <utility>

#include "core/texts.h"
#include "download/server_setting.h"

namespace {

// Passes every call on; only connect() looks at the certificate store first.
class CertificateStoreCheck : public HttpLayer {
public:
    explicit CertificateStoreCheck(std::unique_ptr<HttpLayer> layer) : m_layer(std::move(layer)) {}

    std::string canonicalizeQueryComponent(const std::string& text) override
    {
        return m_layer->canonicalizeQueryComponent(text);
    }
    void openSession(const std::string& userAgent) override { m_layer->openSession(userAgent); }
    void connect(const std::string& server) override
    {
        const auto address = ParseServerSetting(server);
        if (address && address->tls) {
            if (texts::Message missing = MissingCertificateStoreText(); !missing.empty())
                throw HttpError{CURLE_SSL_CACERT_BADFILE, std::move(missing)};
        }
        m_layer->connect(server);
    }
    void openRequest(const std::string& verb, const std::string& target) override
    {
        m_layer->openRequest(verb, target);
    }
    void sendRequest() override { m_layer->sendRequest(); }
    std::uint32_t statusCode() override { return m_layer->statusCode(); }
    std::string rawHeaders() override { return m_layer->rawHeaders(); }
    std::optional<std::uint64_t> contentLength() override { return m_layer->contentLength(); }
    std::size_t read(std::uint8_t* destination, std::size_t length) override
    {
        return m_layer->read(destination, length);
    }
    void close() noexcept override { m_layer->close(); }

private:
    std::unique_ptr<HttpLayer> m_layer;
};

}  // namespace

texts::Message MissingCertificateStoreText(const char* file, const char* folder)
{
    const bool fileThere = file != nullptr && ::access(file, R_OK) == 0;
    const bool folderThere = folder != nullptr && ::access(folder, R_OK | X_OK) == 0;
    if (fileThere || folderThere || (file == nullptr && folder == nullptr)) return {};
    return texts::Message(texts::kNoCertificateStore, {texts::Message::Outside(file != nullptr ? file : folder)});
}

texts::Message MissingCertificateStoreText()
{
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return MissingCertificateStoreText(info->cainfo, info->capath);
}

HttpLayerFactory WithCertificateStoreCheck(HttpLayerFactory factory)
{
    return [factory = std::move(factory)](const std::atomic<bool>& cancel) -> std::unique_ptr<HttpLayer> {
        return std::make_unique<CertificateStoreCheck>(factory(cancel));
    };
}
