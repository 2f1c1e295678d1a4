#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// Progress as both workers compute it: count × 100 ÷ total in double precision,
// rounded to single precision and cut toward zero. The rounding to float is
// deliberate: it makes 100 appear at 199999996 of 200000000 bytes.
inline int Percentage(std::uint32_t count, std::uint32_t total)
{
    return static_cast<int>(static_cast<float>(count * 100.0 / total));
}

// Remembers the last percentage sent so that each value is sent at most once, and 0 never.
// The download asks for it after every read of a few bytes, so it remembers the count at
// which the percentage next changes and answers below it without computing anything.
class ProgressTracker {
public:
    // Returns the new percentage when it differs from the last one, else -1.
    int advance(std::uint32_t count, std::uint32_t total)
    {
        if (total == m_total && count < m_nextChange) return -1;
        m_total = total;
        const int percentage = Percentage(count, total);
        m_nextChange = FirstCountAbove(percentage, count, total);
        if (percentage == m_last) return -1;
        m_last = percentage;
        return percentage;
    }

    // The body reads of the download have always asked for this many bytes, so its
    // progress is what such reads show; the download now takes larger pieces.
    static constexpr std::uint32_t kReadSize = 4;

    // Sends (through `send`, which returns false to stop) every percentage that reads of
    // kReadSize bytes would have sent for the bytes from `from` to `to` handed over in
    // one piece: those reads end at from + 4, from + 8, ... and at `to`, never beyond it.
    // Only the reads at which the percentage can change are looked at, so a piece of
    // any size costs at most about a hundred steps. Returns false when `send` did.
    template <typename Send>
    bool arrived(std::uint32_t from, std::uint32_t to, std::uint32_t total, Send&& send)
    {
        std::uint64_t count = std::min<std::uint64_t>(std::uint64_t{from} + kReadSize, to);
        for (;;) {
            const int percentage = advance(static_cast<std::uint32_t>(count), total);
            if (percentage > 0 && !send(percentage)) return false;
            if (count >= to) return true;
            // The first read whose count reaches the next change: a whole number of reads
            // after `from`, or the last one.
            const std::uint64_t change = std::max(m_nextChange, count + 1);
            const std::uint64_t reads = (change - from + kReadSize - 1) / kReadSize;
            count = std::min<std::uint64_t>(std::uint64_t{from} + reads * kReadSize, to);
        }
    }

private:
    // The smallest count after `count` whose percentage exceeds `percentage` (the
    // percentage never falls as the count grows); past `total` when there is none.
    static std::uint64_t FirstCountAbove(int percentage, std::uint32_t count, std::uint32_t total)
    {
        std::uint64_t low = std::uint64_t{count} + 1;
        std::uint64_t high = std::uint64_t{total} + 1;  // a count that is never reached
        while (low < high) {
            const std::uint64_t middle = low + (high - low) / 2;
            if (Percentage(static_cast<std::uint32_t>(middle), total) > percentage) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        return low;
    }

    int m_last = 0;
    std::uint32_t m_total = 0;
    std::uint64_t m_nextChange = 0;
};
