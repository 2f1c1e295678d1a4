#include "download/server_setting.h"

#include <algorithm>
#include <cctype>

#include "core/ascii_text.h"
#include "core/text_pattern.h"
#include "core/texts.h"

namespace {

bool IsHostNameChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '-' || c == '.' || c == '_';
}

bool IsIpv6Char(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
}

std::optional<std::uint16_t> ParsePort(std::string_view text)
{
    if (text.empty() || text.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

}  // namespace

std::optional<ServerAddress> ParseServerSetting(std::string_view setting)
{
    ServerAddress address;
    if (StartsWithIgnoringAsciiCase(setting, "https://")) {
        address.tls = true;
        address.port = 443;
        setting.remove_prefix(8);
    } else if (StartsWithIgnoringAsciiCase(setting, "http://")) {
        setting.remove_prefix(7);
    }
    // A browser shows the server's address with a "/" after it, and users paste it so: that
    // one "/" names no path and is taken as nothing. Any other path is still refused.
    if (!setting.empty() && setting.back() == '/') setting.remove_suffix(1);

    std::string_view host;
    std::string_view rest;
    if (!setting.empty() && setting.front() == '[') {
        const auto close = setting.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view inner = setting.substr(1, close - 1);
        if (inner.empty() || !std::all_of(inner.begin(), inner.end(), IsIpv6Char)) return std::nullopt;
        host = setting.substr(0, close + 1);
        rest = setting.substr(close + 1);
    } else {
        const auto colon = setting.find(':');
        host = setting.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : setting.substr(colon);
        if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostNameChar)) return std::nullopt;
    }

    if (!rest.empty()) {
        if (rest.front() != ':') return std::nullopt;
        const auto port = ParsePort(rest.substr(1));
        if (!port) return std::nullopt;
        address.port = *port;
    }
    address.host = std::string(host);
    return address;
}

std::string InvalidServerSettingText(std::string_view setting)
{
    return texts::Fill(texts::kServerSettingInvalid, {setting});
}
