// The download takes the body in pieces of whatever size has arrived, and the user must see
// exactly the percentages that reads of 4 bytes gave for the same bytes: value for value
// and in order. Reads of 4 bytes from a piece end at piece start + 4, + 8, ... and at the
// piece's end, since a read never reached past what had arrived.
//
// Two oracles stand beside the real worker: the old loop itself (one read of at most 4
// bytes at a time, the rule computed after each), for the sizes where that is quick; and
// a computation per percentage value, for every size up to 200,000,000 bytes: value p is
// sent exactly when some read ends at a count whose percentage is p, and the first read
// end at or after the first count of p is the only candidate (the percentage never falls
// as the count grows).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "core/percentage.h"
#include "download/download_worker.h"
#include "download/sha256_openssl.h"
#include "event_log.h"
#include "recording_notifier.h"
#include "recording_update_sink.h"
#include "scripted_http_layer.h"

namespace {

// Where the downloads of these tests put the update.
RecordingUpdateSink updateSink;

using Percentages = std::vector<int>;
using Pieces = std::vector<std::uint64_t>;  // sizes in which the body arrives, cycled

constexpr std::uint64_t kOldReadSize = 4;

// The pieces of a body of `total` bytes: where each ends. Only for the old loop's sizes.
template <typename Visit>
void ForEachPiece(std::uint64_t total, const Pieces& pattern, Visit visit)
{
    std::uint64_t from = 0;
    for (std::size_t i = 0; from < total; ++i) {
        const std::uint64_t size = pattern.empty() ? total : pattern[i % pattern.size()];
        const std::uint64_t to = std::min(total, from + size);
        visit(from, to);
        from = to;
    }
}

// The old download loop: reads of at most 4 bytes, each within the piece that has arrived,
// and the rule computed in full after each.
Percentages OldLoop(std::uint32_t total, const Pieces& pattern)
{
    Percentages sent;
    int last = 0;
    ForEachPiece(total, pattern, [&](std::uint64_t from, std::uint64_t to) {
        for (std::uint64_t count = from; count < to;) {
            count = std::min(count + kOldReadSize, to);
            const int percentage = Percentage(static_cast<std::uint32_t>(count), total);
            if (percentage != last) {
                sent.push_back(percentage);
                last = percentage;
            }
        }
    });
    return sent;
}

// The first count in 1..total whose percentage is at least p; total + 1 when there is none.
std::uint64_t FirstCountReaching(int p, std::uint32_t total)
{
    std::uint64_t low = 1;
    std::uint64_t high = std::uint64_t{total} + 1;
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (Percentage(static_cast<std::uint32_t>(middle), total) >= p) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

// The first count at or after `count` at which a 4-byte read ends, in arithmetic on the
// cycled pattern rather than by walking the pieces.
std::uint64_t FirstReadEndFrom(std::uint64_t count, std::uint32_t total, const Pieces& pattern)
{
    std::uint64_t from = 0;
    std::uint64_t to = total;
    if (!pattern.empty()) {
        // The pieces repeat every `cycle` bytes; the one that holds byte number `count`
        // (counting from 1) starts in the cycle that holds it.
        const std::uint64_t cycle = std::accumulate(pattern.begin(), pattern.end(), std::uint64_t{0});
        from = (count - 1) / cycle * cycle;
        std::size_t i = 0;
        while (from + pattern[i] < count) from += pattern[i++];
        to = std::min<std::uint64_t>(total, from + pattern[i]);
    }
    const std::uint64_t reads = (count - from + kOldReadSize - 1) / kOldReadSize;
    return std::min(from + reads * kOldReadSize, to);
}

Percentages PerValue(std::uint32_t total, const Pieces& pattern)
{
    Percentages sent;
    for (int p = 1; p <= 100; ++p) {
        const std::uint64_t first = FirstCountReaching(p, total);
        if (first > total) break;
        const std::uint64_t beyond = FirstCountReaching(p + 1, total);
        if (FirstReadEndFrom(first, total, pattern) < beyond) sent.push_back(p);
    }
    return sent;
}

// What the window sees from the real worker when the body arrives in `pattern`'s pieces.
Percentages Worker(std::uint32_t total, const Pieces& pattern)
{
    EventLog log;
    ScriptedHttpLayer http(log);
    RecordingNotifier notifier(log);
    http.rawHeaderBlock = "HTTP/1.1 200 OK\0Content-Length: " + std::to_string(total) + std::string(2, '\0');
    http.announcedLength = total;
    http.unwrittenBodySize = total;  // counts and percentages only: the bytes are not looked at
    for (const std::uint64_t size : pattern) http.arrivals.push_back(static_cast<std::size_t>(size));
    Percentages sent;
    bool completed = false;
    notifier.onSend = [&](Notification n, std::uint32_t value) {
        if (n == Notification::DownloadProgress) sent.push_back(static_cast<int>(value));
        if (n == Notification::DownloadComplete) completed = value == 1;
    };
    DownloadWorker(http, "updates.example", notifier, updateSink, OpenSslSha256{});
    updateSink.reset();
    EXPECT_TRUE(completed) << "total " << total;
    return sent;
}

struct Pattern {
    const char* name;
    Pieces pieces;
};

const std::vector<Pattern> kPatterns = {
    {"1 byte", {1}},
    {"3 bytes", {3}},
    {"6 bytes", {6}},
    {"odd chunks", {4093, 1, 7, 65521, 2, 5, 16381, 3}},
    {"the whole body at once", {}},
};

const std::vector<std::uint32_t> kTotals = {1,    3,    7,     99,      100,      101,      399,       1023,     1024,
                                            1025, 4096, 65537, 1048577, 10000001, 16777217, 100000007, 200000000};

// The old loop is run in full up to this size; the per-value oracle covers every size.
constexpr std::uint32_t kOldLoopLimit = 20000000;
// Pieces of a few bytes make the worker take a read per piece; beyond this size those runs
// would only repeat the smaller ones slowly.
constexpr std::uint32_t kSmallPieceLimit = 20000000;

TEST(ProgressEquivalence, WorkerSendsWhatFourByteReadsSentForEverySizeAndArrival)
{
    for (const std::uint32_t total : kTotals) {
        for (const Pattern& pattern : kPatterns) {
            const bool smallPieces = pattern.pieces.size() == 1 && pattern.pieces[0] < 16;
            if (smallPieces && total > kSmallPieceLimit) continue;
            SCOPED_TRACE(testing::Message() << total << " bytes in pieces of " << pattern.name);
            const Percentages expected = PerValue(total, pattern.pieces);
            if (total <= kOldLoopLimit) {
                ASSERT_EQ(OldLoop(total, pattern.pieces), expected);
            }
            ASSERT_EQ(Worker(total, pattern.pieces), expected);
        }
    }
}

// The cases that show why the pieces matter: a body too small for every percentage, and
// the rounding to single precision that sends 100 before the end.
TEST(ProgressEquivalence, OracleKnowsTheCasesWhereFourByteReadsSkipOrAnticipate)
{
    // 10 bytes in reads of 4, 4 and 2: 40, 80, 100; in single bytes every tenth.
    EXPECT_EQ(PerValue(10, {}), (Percentages{40, 80, 100}));
    EXPECT_EQ(PerValue(10, {1}), (Percentages{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    // 200,000,000 bytes: 100 arrives with the read that ends at 199,999,996, whatever the
    // pieces, and it is sent once.
    const Percentages all = PerValue(200000000, {});
    EXPECT_EQ(all.size(), 100u);
    const std::uint64_t first = FirstCountReaching(100, 200000000);
    EXPECT_EQ(first, 199999993u);
    EXPECT_EQ(FirstReadEndFrom(first, 200000000, {}), 199999996u);
    EXPECT_EQ(FirstReadEndFrom(first, 200000000, {1}), 199999993u);
}

}  // namespace
