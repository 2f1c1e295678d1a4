/*
 * Builds a quoted JSON string literal from raw text, one byte at a time; bytes from 0x80 up, such
 * as UTF-8 sequences, pass through unchanged.
 */
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Minimal JSON text for the test programs' reports, read by the Python tests.
inline std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        // Where plain char is signed, a byte from 0x80 up would compare as below 0x20.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}
