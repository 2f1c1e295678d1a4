#include "download/redirect_rule.h"

#include <gtest/gtest.h>

namespace {

struct Row {
    unsigned status;
    const char* location;
    bool overTls;
    RedirectStep step;
};

TEST(RedirectRule, FollowsTheRedirectsOfTheWindowsBuildAndNoOthers)
{
    const Row rows[] = {
        {301, "/elsewhere", false, RedirectStep::Follow},
        {302, "http://mirror.example/update", false, RedirectStep::Follow},
        {303, "//mirror.example/update", false, RedirectStep::Follow},
        {307, "https://mirror.example/update", false, RedirectStep::Follow},
        {308, "update?version=2.0", false, RedirectStep::Follow},
        // Not redirects of the list, or nowhere to go: the answer as it stands.
        {300, "/choices", false, RedirectStep::Final},
        {304, "/elsewhere", false, RedirectStep::Final},
        {305, "http://proxy.example/", false, RedirectStep::Final},
        {306, "/elsewhere", false, RedirectStep::Final},
        {200, "/elsewhere", false, RedirectStep::Final},
        {302, "", false, RedirectStep::Final},
        {302, " \t", false, RedirectStep::Final},
        // From https: https or relative only.
        {302, "https://mirror.example/update", true, RedirectStep::Follow},
        {302, "/mirror/update", true, RedirectStep::Follow},
        {302, "//mirror.example/update", true, RedirectStep::Follow},
        {302, "http://mirror.example/update", true, RedirectStep::RefusePlainHttp},
        {301, "  HTTP://mirror.example/update", true, RedirectStep::RefusePlainHttp},
        // Other schemes, whatever the connection; a colon in a path is not a scheme.
        {302, "ftp://mirror.example/update", false, RedirectStep::RefuseNotHttp},
        {302, "file:///etc/passwd", true, RedirectStep::RefuseNotHttp},
        {302, "/mirror/update:2", false, RedirectStep::Follow},
        {302, "update:2.0", false, RedirectStep::RefuseNotHttp},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ClassifyResponse(row.status, row.location, row.overTls), row.step)
            << row.status << " " << row.location << (row.overTls ? " over https" : "");
}

TEST(RedirectRule, TextsNameTheRefusedAddressShortened)
{
    EXPECT_EQ(RedirectToPlainHttpText(" http://a.example/x ").english(),
              "The update server redirected the secure (https) download to an address without https "
              "(http://a.example/x), so it was stopped.");
    const std::string longLocation = "http://a.example/" + std::string(500, 'x');
    const std::string text = RedirectNotHttpText(longLocation).english();
    EXPECT_LT(text.size(), 320u);
    EXPECT_NE(text.find("xxx...), so it was stopped."), std::string::npos) << text;
}

TEST(RedirectRule, TextsQuoteTheAddressAsEveryHeaderValueIsQuoted)
{
    // The address is the server's: no byte of it reaches the text as anything but
    // printable ASCII, whatever the front end does with the text afterwards.
    const struct {
        const char* location;
        const char* shown;
    } rows[] = {
        {"ftp://a.example/\x1b]0;owned\x07", "ftp://a.example/?]0;owned?"},
        {"ftp://a.example/caf\xc3\xa9", "ftp://a.example/caf??"},
        {"ftp://a.example/\xe2\x80\xae" "evil", "ftp://a.example/???evil"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(RedirectNotHttpText(row.location).english(),
                  std::string("The update server redirected the download to an address that is not http or https (") +
                      row.shown + "), so it was stopped.")
            << row.location;
}

}  // namespace
