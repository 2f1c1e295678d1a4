#include "download/server_setting.h"

#include <algorithm>
#include <cctype>

#include "core/ascii_text.h"
#include "core/texts.h"

namespace {

bool IsHostNameChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '-' || c == '.' || c == '_';
}

// An IPv4 address as the last part of an IPv6 one: four decimal numbers up to 255,
// without leading zeros.
bool IsDottedQuad(std::string_view text)
{
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (text.empty() || text.front() != '.') return false;
            text.remove_prefix(1);
        }
        std::size_t digits = 0;
        unsigned value = 0;
        while (digits < text.size() && digits < 4 && std::isdigit(static_cast<unsigned char>(text[digits])))
            value = value * 10 + static_cast<unsigned>(text[digits++] - '0');
        if (digits == 0 || digits > 3 || value > 255 || (digits > 1 && text.front() == '0')) return false;
        text.remove_prefix(digits);
    }
    return text.empty();
}

// An IPv6 address as written in brackets in a URL (RFC 4291, section 2.2): eight groups
// of one to four hexadecimal digits, a run of zero groups written "::" at most once, the
// last two groups optionally an IPv4 address. The network library refuses anything else
// between the brackets, so the setting does.
bool IsIpv6Address(std::string_view text)
{
    int groups = 0;
    bool compressed = false;
    if (text.starts_with("::")) {
        compressed = true;
        text.remove_prefix(2);
    }
    while (!text.empty()) {
        const auto colon = text.find(':');
        const std::string_view group = text.substr(0, colon);
        if (colon == std::string_view::npos && group.find('.') != std::string_view::npos) {
            if (!IsDottedQuad(group)) return false;
            groups += 2;
            break;
        }
        if (group.empty() || group.size() > 4 || !std::all_of(group.begin(), group.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c));
            }))
            return false;
        ++groups;
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
        if (text.starts_with(":")) {
            if (compressed) return false;
            compressed = true;
            text.remove_prefix(1);
        } else if (text.empty()) {
            return false;  // a single ':' at the end
        }
    }
    return compressed ? groups <= 7 : groups == 8;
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
        if (!IsIpv6Address(inner)) return std::nullopt;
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

texts::Message InvalidServerSettingText(std::string_view setting)
{
    return texts::Message(texts::kServerSettingInvalid, {setting});
}
