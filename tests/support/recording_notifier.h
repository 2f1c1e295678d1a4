#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/notifications.h"
#include "event_log.h"

// Records what a worker sends, and answers as a window that is there or has gone. Given
// a log, it also writes each delivered notification and message there: "BEGIN",
// "PROGRESS 40", "COMPLETE 1", "MESSAGE text".
class RecordingNotifier : public Notifier {
public:
    RecordingNotifier() = default;
    explicit RecordingNotifier(EventLog& log) : m_log(&log) {}

    // Every send, delivered or not.
    std::vector<std::pair<Notification, std::uint32_t>> sent;
    std::vector<std::string> messages;          // in English
    std::vector<texts::Message> shownMessages;  // as made: which catalogue text, which words
    // From this send on (counting from 1) the window is gone and send returns false.
    std::optional<std::size_t> goneFromSend;
    // Runs inside each delivered send, as the window's handler would, to look at the state then.
    std::function<void(Notification, std::uint32_t)> onSend;

    bool send(Notification notification, std::uint32_t value) override
    {
        sent.emplace_back(notification, value);
        if (goneFromSend && sent.size() >= *goneFromSend) return false;
        if (m_log != nullptr) m_log->add(LogEntry(notification, value));
        if (onSend) onSend(notification, value);
        return true;
    }

    void showMessage(const texts::Message& text) override
    {
        if (m_log != nullptr) m_log->add("MESSAGE " + text.english());
        messages.push_back(text.english());
        shownMessages.push_back(text);
    }

    std::vector<std::uint32_t> values(Notification kind) const
    {
        std::vector<std::uint32_t> found;
        for (const auto& [notification, value] : sent) {
            if (notification == kind) found.push_back(value);
        }
        return found;
    }

private:
    static std::string LogEntry(Notification notification, std::uint32_t value)
    {
        switch (notification) {
        case Notification::DownloadBegin: return "BEGIN";
        case Notification::DownloadProgress: return "PROGRESS " + std::to_string(value);
        case Notification::DownloadComplete: return "COMPLETE " + std::to_string(value);
        default: return "UNEXPECTED " + std::string(NotificationName(notification));
        }
    }

    EventLog* m_log = nullptr;
};
