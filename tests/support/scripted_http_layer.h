#pragma once

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "download/http_layer.h"
#include "event_log.h"

// An HTTP layer that plays a scripted response. Given a log, it logs the calls that
// matter: "openSession AGENT", "connect SERVER", "openRequest VERB TARGET", "sendRequest",
// "close".
class ScriptedHttpLayer : public HttpLayer {
public:
    ScriptedHttpLayer() = default;
    explicit ScriptedHttpLayer(EventLog& log) : m_log(&log) {}

    // --- the script ---
    // The operation ("openSession", "connect", "openRequest", "sendRequest") that throws.
    std::string failingStep;
    HttpError stepFailure{12029, texts::Message::Outside("A connection with the server could not be established")};

    std::uint32_t status = 200;
    std::string rawHeaderBlock;
    std::optional<std::uint64_t> announcedLength;

    std::string body;  // what the reads place, in order
    // A body of this many bytes that the reads report as placed without writing them:
    // for runs about counts and percentages, where the bytes are never looked at.
    std::uint64_t unwrittenBodySize = 0;
    // How the body arrives: each read places at most the next of these sizes (cycled);
    // empty, as much as the read asks for.
    std::vector<std::size_t> arrivals;
    // The read that comes once this many bytes have been placed throws readFailure; so
    // does the read of this index (counting from 0).
    std::optional<std::uint64_t> readFailsAt;
    std::optional<std::uint64_t> readCallFails;
    HttpError readFailure{12030, texts::Message::Outside("The connection with the server was terminated abnormally")};

    // Wraps canonical forms, to show that the worker uses them.
    std::string canonicalPrefix;
    std::string canonicalSuffix;

    // --- what was observed ---
    std::vector<std::size_t> readRequests;  // the first 64 requested lengths
    std::uint64_t readCalls = 0;
    std::uint64_t placed = 0;
    bool askedPastAnnouncedLength = false;
    // A read placed nothing: the end of the body as the network delivered it. Later reads
    // place nothing either.
    bool ended = false;
    // The pieces of the announced body as the reads placed them: [from, to).
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pieces;
    int closeCalls = 0;
    bool usedAfterClose = false;

    std::string canonicalizeQueryComponent(const std::string& text) override
    {
        return canonicalPrefix + text + canonicalSuffix;
    }

    void openSession(const std::string& userAgent) override { step("openSession", "openSession " + userAgent); }
    void connect(const std::string& server) override { step("connect", "connect " + server); }
    void openRequest(const std::string& verb, const std::string& target) override
    {
        step("openRequest", "openRequest " + verb + " " + target);
    }
    void sendRequest() override { step("sendRequest", "sendRequest"); }

    std::uint32_t statusCode() override { return status; }
    std::string rawHeaders() override { return rawHeaderBlock; }
    std::optional<std::uint64_t> contentLength() override { return announcedLength; }

    std::size_t read(std::uint8_t* destination, std::size_t length) override
    {
        usedAfterClose = usedAfterClose || closeCalls > 0;
        ++readCalls;
        if (readRequests.size() < 64) readRequests.push_back(length);
        if (announcedLength && placed < *announcedLength && length > *announcedLength - placed)
            askedPastAnnouncedLength = true;
        if (readFailsAt && placed >= *readFailsAt) throw readFailure;
        if (readCallFails && readCalls - 1 == *readCallFails) throw readFailure;
        if (ended) return 0;

        const std::uint64_t total = body.empty() ? unwrittenBodySize : body.size();
        std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(length, total - placed));
        if (!arrivals.empty()) count = std::min(count, arrivals[(readCalls - 1) % arrivals.size()]);
        if (!body.empty()) std::memcpy(destination, body.data() + placed, count);
        if (announcedLength && placed < *announcedLength && count > 0) pieces.emplace_back(placed, placed + count);
        placed += count;
        ended = count == 0;
        return count;
    }

    void close() noexcept override
    {
        ++closeCalls;
        if (m_log != nullptr) m_log->add("close");
    }

private:
    void step(const std::string& name, std::string entry)
    {
        usedAfterClose = usedAfterClose || closeCalls > 0;
        if (m_log != nullptr) m_log->add(std::move(entry));
        if (failingStep == name) throw stepFailure;
    }

    EventLog* m_log = nullptr;
};
