#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/message.h"

// Where the update server is, as the setting names it.
struct ServerAddress {
    bool tls = false;  // https://
    std::string host;  // a host name, an IPv4 address, or an IPv6 address in brackets
    std::uint16_t port = 80;
};

// Accepts "host", "host:port", and either of them after "http://" or "https://" (443 is
// then the default port), each optionally followed by one "/". Anything else (a path, a query, user info, white space,
// an empty host, a port outside 1..65535) is refused with nullopt, so that the setting can only choose the server and
// never what is asked of it.
std::optional<ServerAddress> ParseServerSetting(std::string_view setting);

// What the user is told when the setting is refused.
texts::Message InvalidServerSettingText(std::string_view setting);
