#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/notifications.h"
#include "download/sha256.h"
#include "json_out.h"

// What the two download_check programs (Linux and Windows) print, one JSON event a line,
// so that one table of cases can judge both.

// Prints each notification and message the download sends to the window.
class PrintingNotifier : public Notifier {
public:
    bool send(Notification notification, std::uint32_t value) override
    {
        switch (notification) {
        case Notification::DownloadBegin: std::printf("{\"event\": \"begin\"}\n"); break;
        case Notification::DownloadProgress: std::printf("{\"event\": \"progress\", \"value\": %u}\n", value); break;
        case Notification::DownloadComplete: std::printf("{\"event\": \"complete\", \"value\": %u}\n", value); break;
        default: std::printf("{\"event\": \"unexpected\", \"value\": %u}\n", value); break;
        }
        return true;
    }
    void showMessage(const texts::Message& text) override
    {
        std::printf("{\"event\": \"message\", \"text\": %s}\n", JsonString(text.english()).c_str());
    }
};

// A digest in lowercase hex.
inline std::string Hex(const Sha256Digest& digest)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t byte : digest) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    return out;
}
