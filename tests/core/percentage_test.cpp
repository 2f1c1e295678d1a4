#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/percentage.h"

namespace {

// The tracker skips the computation between the counts where the percentage changes;
// it must send exactly what computing the rule after every count would send.
TEST(ProgressTracker, SendsWhatThePlainRuleSendsAfterEveryCount)
{
    const std::vector<std::uint32_t> totals = {1,    2,    3,    7,    10,   99,     100,     101,
                                               1000, 1023, 1025, 3072, 5000, 102399, 1049600, 16777217};
    const std::vector<std::uint32_t> steps = {1, 3, 4, 2048};
    for (std::uint32_t total : totals) {
        for (std::uint32_t step : steps) {
            SCOPED_TRACE(testing::Message() << "total " << total << " step " << step);
            ProgressTracker tracker;
            int last = 0;
            for (std::uint64_t c = step; c < std::uint64_t{total} + step; c += step) {
                const auto count = static_cast<std::uint32_t>(c > total ? total : c);
                const int percentage = Percentage(count, total);
                const int expected = percentage == last ? -1 : percentage;
                if (expected != -1) last = percentage;
                ASSERT_EQ(tracker.advance(count, total), expected) << "at " << count;
            }
        }
    }
}

TEST(ProgressTracker, ReachesHundredBeforeTheEndOfALargeBodyAndOnlyOnce)
{
    ProgressTracker tracker;
    std::vector<std::uint32_t> hundreds;
    for (std::uint32_t count = 4; count <= 200000000u; count += 4)
        if (tracker.advance(count, 200000000u) == 100) hundreds.push_back(count);
    EXPECT_EQ(hundreds, std::vector<std::uint32_t>{199999996u});
}

}  // namespace
