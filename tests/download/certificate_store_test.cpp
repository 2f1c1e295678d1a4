#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "download/certificate_store_curl.h"
#include "download/http_layer.h"

namespace {

// A null file or folder means that no such place is set. With missing true a text is expected,
// otherwise an empty one.
struct StoreCase {
    const char* name;
    const char* file;
    const char* folder;
    bool missing;
};

class CertificateStoreTest : public testing::TestWithParam<StoreCase> {};

TEST_P(CertificateStoreTest, IsReportedOnlyWhenNothingOfItIsThere)
{
    const StoreCase& c = GetParam();
    const std::string text = MissingCertificateStoreText(c.file, c.folder).english();
    EXPECT_EQ(!text.empty(), c.missing) << text;
    if (c.missing) {
        // When both places are set and gone, the text has to name the file; the folder is looked
        // for only when there is no file.
        EXPECT_NE(text.find(c.file != nullptr ? c.file : c.folder), std::string::npos) << text;
        EXPECT_NE(text.find("ca-certificates"), std::string::npos) << text;
    }
}

// One place that exists is enough, so a missing file beside an existing folder is not reported,
// and neither is a store with no place set at all. Being there is what counts: /etc/passwd passes
// although it holds no certificates.
INSTANTIATE_TEST_SUITE_P(Stores, CertificateStoreTest,
                         testing::Values(StoreCase{"file_there", "/etc/passwd", nullptr, false},
                                         StoreCase{"folder_there", nullptr, "/etc", false},
                                         StoreCase{"file_gone_folder_there", "/nonexistent/ca.crt", "/etc", false},
                                         StoreCase{"file_gone", "/nonexistent/ca-certificates.crt", nullptr, true},
                                         StoreCase{"both_gone", "/nonexistent/ca.crt", "/nonexistent/certs", true},
                                         StoreCase{"folder_gone", nullptr, "/nonexistent/certs", true},
                                         StoreCase{"none_built_in", nullptr, nullptr, false}),
                         [](const testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

// A plain http:// server needs no store: the check passes the call on unchanged, and the
// layer underneath says what it says (here: nothing listens).
TEST(CertificateStoreCheck, PlainHttpIsNotChecked)
{
    bool connected = false;
    struct Layer : HttpLayer {
        // The flag belongs to the test and is held by reference, because the layer is gone by the
        // time the test looks at it.
        bool& connected;
        explicit Layer(bool& c) : connected(c) {}
        std::string canonicalizeQueryComponent(const std::string& t) override { return t; }
        void openSession(const std::string&) override {}
        void connect(const std::string&) override { connected = true; }
        void openRequest(const std::string&, const std::string&) override {}
        void sendRequest() override {}
        std::uint32_t statusCode() override { return 0; }
        std::string rawHeaders() override { return {}; }
        std::optional<std::uint64_t> contentLength() override { return std::nullopt; }
        std::size_t read(std::uint8_t*, std::size_t) override { return 0; }
        void close() noexcept override {}
    };
    // The return type is spelled out because the lambda makes a Layer but has to hand over a
    // pointer to HttpLayer.
    const auto factory =
        WithCertificateStoreCheck([&connected](const std::atomic<bool>&) -> std::unique_ptr<HttpLayer> {
            return std::make_unique<Layer>(connected);
        });
    const std::atomic<bool> cancel{false};
    // The layer made here is a temporary that is destroyed at the end of this statement.
    factory(cancel)->connect("http://127.0.0.1:9");
    EXPECT_TRUE(connected);
}

}  // namespace
