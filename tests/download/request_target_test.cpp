#include "download/request_target.h"
#include "download/server_setting.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "event_log.h"
#include "scripted_http_layer.h"

namespace {

TEST(RequestTarget, IsBuiltFromTheCanonicalFormsOfNameAndValue)
{
    EventLog log;
    ScriptedHttpLayer http(log);
    EXPECT_EQ(BuildRequestTarget(http), "/device/update?version=2.0");

    http.canonicalPrefix = "<";
    http.canonicalSuffix = ">";
    EXPECT_EQ(BuildRequestTarget(http), "/device/update?<version>=<2.0>");
}

TEST(AppendQueryPair, CopiesNameAndValueVerbatimEvenWhenTheyLookLikeFormats)
{
    EXPECT_EQ(AppendQueryPair("/p", "?%s=%s", "a", "b"), "/p?a=b");
    EXPECT_EQ(AppendQueryPair("/p", "?%s=%s", "%s%n%d", "%%x"), "/p?%s%n%d=%%x");
    EXPECT_EQ(AppendQueryPair("/p", "?%s=%s&pct=100%%", "a", "b"), "/p?a=b&pct=100%");
}

TEST(AppendQueryPair, RefusesFormatsWithOtherFields)
{
    for (const char* format : {"?%s", "?%s=%s&%s", "?%s=%d", "?%s=%s%", "?%n%s=%s", ""})
        EXPECT_THROW(AppendQueryPair("/p", format, "a", "b"), std::invalid_argument) << format;
}

struct SettingCase {
    const char* setting;
    bool valid;
    bool tls = false;
    const char* host = "";
    int port = 0;
};

class ServerSettingTest : public testing::TestWithParam<SettingCase> {};

TEST_P(ServerSettingTest, IsAcceptedOnlyAsPlainHostAndPort)
{
    const SettingCase& c = GetParam();
    const auto address = ParseServerSetting(c.setting);
    ASSERT_EQ(address.has_value(), c.valid) << '"' << c.setting << '"';
    if (!address) return;
    EXPECT_EQ(address->tls, c.tls) << c.setting;
    EXPECT_EQ(address->host, c.host) << c.setting;
    EXPECT_EQ(address->port, c.port) << c.setting;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ServerSettingTest,
    testing::Values(
        SettingCase{"updates.quarn.example", true, false, "updates.quarn.example", 80},
        SettingCase{"updates.quarn.example:8080", true, false, "updates.quarn.example", 8080},
        SettingCase{"127.0.0.1:1", true, false, "127.0.0.1", 1},
        SettingCase{"[::1]:65535", true, false, "[::1]", 65535},
        SettingCase{"http://update_host", true, false, "update_host", 80},
        SettingCase{"HTTPS://secure.example", true, true, "secure.example", 443},
        SettingCase{"https://secure.example:8443", true, true, "secure.example", 8443}, SettingCase{"", false},
        SettingCase{"http://", false}, SettingCase{"host/evil?x=1", false}, SettingCase{"host:80/device/update", false},
        SettingCase{"http://host:8080/", true, false, "host", 8080}, SettingCase{"[::1]/", true, false, "[::1]", 80},
        SettingCase{"host//", false}, SettingCase{"http:///", false}, SettingCase{"host/device", false},
        SettingCase{"user@host", false}, SettingCase{"http://user:secret@host", false}, SettingCase{"host name", false},
        SettingCase{" host", false}, SettingCase{"host\r\nX-Injected: 1", false}, SettingCase{"host:", false},
        SettingCase{"host:0", false}, SettingCase{"host:65536", false}, SettingCase{"host:8o", false},
        SettingCase{"host:80:81", false}, SettingCase{"host#frag", false}, SettingCase{"ftp://host", false},
        SettingCase{"[::1", false}, SettingCase{"[::1]x", false}, SettingCase{"[fe80::1%eth0]", false},
        // Between brackets only an IPv6 address: the network library refuses anything else.
        SettingCase{"[::]", true, false, "[::]", 80},
        SettingCase{"[1:2:3:4:5:6:7:8]:9", true, false, "[1:2:3:4:5:6:7:8]", 9},
        SettingCase{"[1:2:3:4:5:6:7::]", true, false, "[1:2:3:4:5:6:7::]", 80},
        SettingCase{"[::ffff:127.0.0.1]:8", true, false, "[::ffff:127.0.0.1]", 8}, SettingCase{"[127.0.0.1]:8", false},
        SettingCase{"[1.2.3.4]", false}, SettingCase{"[]", false}, SettingCase{"[:::]", false},
        SettingCase{"[1::2::3]", false}, SettingCase{"[12345::]", false}, SettingCase{"[1:2:3:4:5:6:7:8:9]", false},
        SettingCase{"[1:2:3:4:5:6:7:8::]", false}, SettingCase{"[1:2]", false}, SettingCase{"[:1::]", false},
        SettingCase{"[1::2:]", false}, SettingCase{"[::1.2.3]", false}, SettingCase{"[::1.2.3.04]", false},
        SettingCase{"[::1.2.3.256]", false}));

TEST(ServerSetting, RefusalTextNamesTheSetting)
{
    const std::string text = InvalidServerSettingText("host/evil").english();
    EXPECT_NE(text.find("\"host/evil\""), std::string::npos) << text;
    EXPECT_NE(text.find("host[:port]"), std::string::npos) << text;
}

}  // namespace
